#pragma once
// The reception form's tests: the schema and the demo data on SQLite and PostgreSQL (baselib's
// database case, operator 0001 signed in, boxes nobody answers take their default), the
// workstation clock on 2025-01-05 (a day without stored orders) from 10:30. The form is a response
// window: each case drives it from inside its own event loop.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "forms/core/datetime.h"
#include "forms/core/value.h"
#include "repairdesk/reception/w_repair_check_mr.h"
#include "tests/repairdesk/order_form_fixture.h"

namespace reception_test {

using form = w_repair_check_mr;

inline constexpr const char* failure_text = "failure injected";
inline const std::string nothing_changed = "操作提示|没有修改数据，不能保存！";
inline const std::string failed_box = "正在存盘...|存盘失败，请稍后再存!";
inline const std::string customer_question = "提示信息|新增加客户自动添加到客户信息中吗?";
inline const std::string print_question =
    "正在存盘...|存盘成功!是否立即打印受理登记?\n选择<是>--该单据将会立即打印;\n"
    "选择<否>--当前单据仅保存！\n在下次打开该的单据时，您可以进行打印！";
inline const std::string saved_box = "提示|存盘成功!";
// The demo quotation and the demo orders.
inline const std::string quotation = "BJ202501030001";
inline const std::string finished_order = "W202501020001";

// How many windows of the class are open.
std::size_t windows_of(const std::string& class_name);

class form_case : public order_form_test::form_fixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Opens the form (by `class_name`), without a parameter or with a quotation number, and runs
  // `drive` on it once it is open; the form is closed afterwards when still open.
  static void with_form(const std::function<void(form&)>& drive, const std::optional<std::string>& parm = {},
                        const std::string& class_name = "w_repair_check_mr");
  // The blank order of `w` made an order: plate, model 大众朗逸, owner 王五 and phone, category;
  // an item 精致洗车 30.00, a fee 拖车费 100.00, a remark.
  static void fill_order(form& w, const std::string& plate);
  // The order of the demo customer's plate 川A12345 (no customer question) stored without a
  // question; its number.
  static std::string saved_order(form& w);
  static std::string number(form& w);  // jsd_id of the current header row
  static long save(form& w, forms::value abswitch = forms::value::integer(0));
  // Removes every order stored on the test's day (2025-01-05) with its lines, claims and pictures.
  static void forget_day();
  static void pick(forms::window& list, const std::vector<std::string>& texts) { baselib_test::pick(list, texts); }
};

}  // namespace reception_test
