#pragma once
// The quick-repair form's tests: the schema and the demo data on SQLite and PostgreSQL (baselib's
// database case, operator 0001 signed in, boxes that nobody answers take their default), the
// workstation clock on 2025-01-05 (a day without stored orders) from 10:30, and the form open with
// its blank new order.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "forms/core/datetime.h"
#include "forms/core/value.h"
#include "repairdesk/quickrepair/w_repair_check_mrkx.h"
#include "tests/repairdesk/order_form_fixture.h"

namespace quickrepair_test {

using form = w_repair_check_mrkx;

// The text of a failure injected with fail_next_statement or fail_next_commit.
inline constexpr const char* failure_text = "failure injected";
// The form's boxes, "title|text".
inline const std::string nothing_changed = "操作提示|没有修改数据，不能保存！";
inline const std::string failed_box = "正在存盘...|存盘失败，请稍后再存!";
inline const std::string customer_question = "提示信息|新增加客户自动添加到客户信息中吗?";
inline const std::string approval_question =
    "正在存盘...|存盘成功!是否立即审核快速修车?\n选择<是>--该单据将会立即生效;\n"
    "选择<否>--只保存当前单据但不生效，只到审核后，该单据才会生效！\n在下次打开未审核的单据时，您可以进行审核！";
inline const std::string saved_box = "提示|存盘成功!";
inline const std::string audited_box = "提示|单据审核成功，您可以进行入账操作了";
inline const std::string audit_failed = "提示|单据审核失败";
inline const std::string follow_up_question = "询问|是否导入维修跟踪信息？";

class form_case : public order_form_test::form_fixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A quick-repair form by its class name (a new window each time, as another workstation's),
  // without a parameter or with the order number as its string parameter.
  static form& open_form(const std::optional<std::string>& number = std::nullopt);
  // An order on the blank order of `w`: plate, model 大众朗逸, owner 王五 and phone, category 美容
  // and the settlement time; an item 精致洗车 30.00, a fee 拖车费 100.00 (cost 20.00), a remark.
  static void fill_order(form& w, const std::string& plate);
  // The order of the demo customer's plate 川A12345 (no customer question) filled and stored by a
  // save without question; its number.
  static std::string saved_order(form& w);
  // jsd_id of the form's current header row.
  static std::string number(form& w);
  // ue_save(0): the result.
  static long save(form& w);
  // Whether the toolbar button of that number (1 新单 … 9 退出) is enabled; all nine as "111111111".
  static bool enabled(form& w, int button);
  static std::string buttons(form& w);

  form* w = nullptr;  // the form the case opened first
};

}  // namespace quickrepair_test
