#pragma once
// The check-out form's tests: the demo database on SQLite and PostgreSQL (baselib's database case:
// sqlca connected, operator 0001 signed in, boxes that nobody answers take their default), the
// workstation clock on 2025-01-02 from 10:30, and the form opened as the menu opens it, with its
// order look-up answered.
#include <array>
#include <optional>
#include <string>

#include "forms/core/ref.h"
#include "repairdesk/checkout/w_repair_check_jsd_mr.h"
#include "tests/repairdesk/order_form_fixture.h"

namespace checkout_test {

using form = w_repair_check_jsd_mr;

// The text of a failure injected with fail_next_statement or fail_next_commit.
inline constexpr const char* failure_text = "failure injected";
// The boxes of the save, "title|text".
inline const std::string saved_box = "正在存盘...|存盘成功!";
inline const std::string failed_box = "正在存盘...|存盘失败，请稍后再存!";
inline const std::string close_question = "正在关闭...|保存所做的改变吗?";
// What a save or posting shows when another workstation wrote the order since it was read.
inline const std::string changed_box = "提示|该单据已被其他用户修改，请重新查询后再操作!";

class form_case : public order_form_test::form_fixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Opens the form by its class name; the look-up it starts picks `number` (nullopt: cancelled).
  form& open_form(const std::optional<std::string>& number = std::nullopt,
                  const std::string& class_name = "w_repair_check_jsd_mr");
  // 查询单据 by its event, the look-up picking `number` (nullopt: cancelled).
  static void find(form& f, const std::optional<std::string>& number) {
    form_fixture::find(f, number, "w_wtd_repair_wtd_query_new_jsd");
  }
  // The toolbar: button number n (separators not counted) enabled; every item; a click.
  static bool enabled(form& f, long n);
  static std::string toolbar_state(form& f) { return baselib_test::toolbar_state(*f.dw_button); }
  static void press(form& f, const std::string& caption) { baselib_test::toolbar_press(*f.dw_button, caption); }
  // Saves as the posting does (abswitch 0: no success box): the result.
  static long save(form& f, long abswitch = 0);
  // edit, and posted events have run afterwards.
  static int type(forms::datawindow& dw, long row, const std::string& column, const std::string& text);

  // What the database holds of an order: header, items, parts, fees, remarks, claims rows, pictures.
  static std::array<long long, 7> stored(const std::string& number);
  static void exec(const std::string& sql) { baselib_test::exec(sql); }
  static long long count(const std::string& sql) { return baselib_test::count(sql); }

  forms::ref<form> w;  // the form the case opened first
};

}  // namespace checkout_test
