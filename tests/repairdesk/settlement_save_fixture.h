#pragma once
// The settlement form's save, approval, posting and printing tests: the schema and the demo data on
// SQLite and PostgreSQL (baselib's database case, operator 0001 signed in, boxes that nobody
// answers take their default), the workstation clock on 2025-01-02 from 10:30 (on SQLite the
// server's too), and the form open with its blank new order.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

#include "forms/core/datetime.h"
#include "forms/core/value.h"
#include "forms/ui/window.h"
#include "repairdesk/settlement/w_repair_check_kx_hyjsd_jsd.h"
#include "tests/repairdesk/order_form_fixture.h"

namespace settlement_test {

using form = w_repair_check_kx_hyjsd_jsd;

// The text of a failure injected with fail_next_statement or fail_next_commit.
inline constexpr const char* failure_text = "failure injected";
// The boxes of the saves and the approval, "title|text".
inline const std::string saved_box = "正在存盘...|存盘成功!";
inline const std::string failed_box = "正在存盘...|存盘失败，请稍后再存!";
inline const std::string approval_question =
    "正在存盘...|存盘成功!是否立即审核会员刷卡消费?\n选择<是>--该单据将会立即审核;\n选择<否>--当前单据仅保存！\n"
    "在下次打开该的单据时，您可以进行审核！";
inline const std::string approved_box = "提示！|已审核成功";
inline const std::string follow_up_question = "询问|是否将本次维修信息纳入售后跟踪回访？";

// What a shell command writes to its standard output.
std::string command_output(const std::string& cmd);

class save_case : public order_form_test::form_fixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A settlement form, open with its blank order (the test's own form, or another workstation's).
  form& open_form();
  // A walk-in's order on the blank order of `w`: the plate and model, the owner and his phone, the
  // repair category 美容 and the settlement time, an item (精致洗车 30.00), a fee (拖车费 100.00, cost
  // 20.00) and a remark.
  static void fill_order(form& w, const std::string& plate);
  // The order of the demo customer 川A12345 (its code set) on the form's blank order, stored by the
  // toolbar's save; its number. approved_order also approves it (no follow-up).
  static std::string saved_order(form& w);
  static std::string approved_order(form& w);
  // The number of the form's order.
  static std::string number(form& w);
  // Saves as the toolbar's 保存 with abswitch 0 (no question): the result.
  static long save(form& w);
  static long long customers();
  // The order's receivable rows in the ledger, and its follow-up rows.
  static long long ledger_rows(const std::string& number);
  static long long follow_ups(const std::string& number);
  // The code the next walk-in of the operator gets today ("QXKH-" + the server's yymmdd + …).
  static std::string next_code();
  // Whether the toolbar button of that caption is enabled.
  static bool enabled(form& w, const std::string& caption);

  form* w = nullptr;  // the form the case opened first
};

}  // namespace settlement_test
