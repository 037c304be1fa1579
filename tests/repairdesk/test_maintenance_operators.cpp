// 操作员设置 on SQLite and PostgreSQL: a new operator needs a password, which is stored as its hash
// only and never shown or exported; the operator "0000" and the operator signed in are neither
// deleted nor disabled; a deleted operator's grants go in the same save; and only an operator who
// holds the function opens the operators' and the grants' windows.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "baselib/w_dw_export.h"
#include "forms/testing/testing.h"
#include "forms/testing/ui_testing.h"
#include "repairdesk/frame/operator_password.h"
#include "repairdesk/maintenance/w_sys_user_list.h"
#include "tests/repairdesk/maintenance_fixture.h"

namespace {

using baselib_test::count;
using baselib_test::exec;
using forms::testing::message_script;
using forms::testing::pump;
using forms::testing::when_opened;
using forms::value;
using namespace maintenance_test;

// Title of the message box an operator without the function gets; message_script's summary puts
// the title before the "|", so the last test joins this to the text.
const std::string appname = "睿岱川汽车美容管理系统V8.0";

// Opens the operators' window afresh for each test and keeps it in w. Tests drive it through its
// buttons and cells, then compare the grid with what the database holds.
class Operators : public editor_case {
 protected:
  void SetUp() override {
    editor_case::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that call, so without this check
    // the window would be opened on a fixture that is not ready.
    if (IsSkipped() || HasFatalFailure()) return;
    w = &open_as<w_sys_user_list>("w_sys_user_list");
  }
  // Tests look the row up by code each time instead of keeping a number, since retrieving or
  // deleting can move rows.
  long row_of(const std::string& code) {
    return w->dw_1->engine().find_value("foperid", value(code), 1, w->dw_1->row_count());
  }
  // 设置密码 for the current row, typing the two texts and pressing 确定 (then 取消 if it stays).
  std::vector<std::string> set_password(const std::string& typed, const std::string& again) {
    // The dialog's operator line goes in first and the boxes' texts after it, so callers find the
    // operator at [0] and a refusal, if there is one, at [1].
    std::vector<std::string> shown;
    message_script boxes;
    // Registered before the button is pressed, because the dialog is filled in and closed while
    // that press is still running.
    when_opened on("w_sys_user_password", [&](forms::window& dialog) {
      auto& d = static_cast<w_sys_user_password&>(dialog);
      shown.push_back(d.st_oper->text());
      baselib_test::type_into(*d.sle_new, typed);
      baselib_test::type_into(*d.sle_confirm, again);
      forms::testing::click(*d.cb_ok);
      if (d.is_open()) forms::testing::click(*d.cb_cancel);
    });
    press_button(*w, "设置密码");
    for (const std::string& s : boxes.summary()) shown.push_back(s);
    return shown;
  }
  w_sys_user_list* w = nullptr;
};

TEST_P(Operators, ANewOperatorIsStoredOnlyWithAPasswordAndOnlyItsHash) {
  EXPECT_EQ(button_captions(*w), (std::vector<std::string>{"新增", "删除", "保存", "刷新", "导出", "设置密码", "关闭"}));
  press_button(*w, "新增");
  const long r = w->dw_1->get_row();
  EXPECT_EQ(w->dw_1->get_item_string(r, "fstatus"), "1") << "a new operator is enabled";
  type_cell(*w->dw_1, r, "foperid", "0101");
  type_cell(*w->dw_1, r, "fopername", "测试员");
  {
    // Scoped so that this script is gone before set_password sets up its own. The message says row
    // 4 because the demo data has three operators: 0001, 0002 and 0009.
    message_script boxes;
    press_button(*w, "保存");
    EXPECT_EQ(boxes.summary(),
              std::vector<std::string>{"提示|第4行的新操作员“0101”还没有设置密码，请先点“设置密码”。"});
    EXPECT_EQ(count("SELECT count(*) FROM ac_operator WHERE foperid = '0101'"), 0);
  }
  struct password_case {
    const char* typed;
    const char* again;
    const char* refusal;  // nullptr: taken
  } cases[] = {
      {"", "", "提示|密码不能为空！"},
      {"654321", "654312", "提示|两次输入的密码不一致，请重新输入！"},
      {"654321", "654321", nullptr},
  };
  // The accepted pair has to come last: the refused cases expect fpassword to be still null, and
  // the checks after the loop read the hash that the last case leaves in row r.
  for (const password_case& c : cases) {
    SCOPED_TRACE(c.typed);
    const auto shown = set_password(c.typed, c.again);
    ASSERT_GE(shown.size(), 1u);
    EXPECT_EQ(shown[0], "操作员：0101  测试员");
    if (c.refusal) {
      ASSERT_EQ(shown.size(), 2u);
      EXPECT_EQ(shown[1], c.refusal);
      EXPECT_TRUE(w->dw_1->get_item(r, "fpassword").is_null());
    } else {
      EXPECT_EQ(shown.size(), 1u);
    }
  }
  const std::string hash = w->dw_1->get_item_string(r, "fpassword").value_or("");
  EXPECT_TRUE(repairdesk::is_password_hash(hash));
  EXPECT_EQ(w->st_status->text(), "已为操作员“0101”设置新密码，保存后生效。");
  // The hash is no column of the grid's: not shown, not exported.
  EXPECT_EQ(w->dw_1->describe("fpassword.visible"), "0");
  const auto file = forms::testing::install_dir() / "operators.csv";
  ASSERT_EQ(w_dw_export::write_file(*w->dw_1, file, w_dw_export::format::csv_utf8, nullptr), 1);
  const std::string exported = forms::testing::read_file(file);
  // Finding the new code proves the row was exported, so the missing hash below cannot be the
  // result of an empty file. "$argon2" is how an encoded Argon2 hash begins.
  EXPECT_NE(exported.find("0101"), std::string::npos);
  EXPECT_EQ(exported.find("$argon2"), std::string::npos);

  message_script boxes;
  press_button(*w, "保存");
  // The streamed text is evaluated only when the expectation fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(boxes.shown().empty()) << boxes.summary().front();
  std::string stored;
  ASSERT_EQ(forms::sqlca().select_into("SELECT fpassword FROM ac_operator WHERE foperid = '0101'", {forms::into(stored)}), 0);
  EXPECT_TRUE(repairdesk::is_password_hash(stored));
  EXPECT_TRUE(repairdesk::password_matches(stored, "654321"));
  // The same digits with the last two swapped must not match.
  EXPECT_FALSE(repairdesk::password_matches(stored, "654312"));
  EXPECT_EQ(rows("SELECT fopername, fstatus FROM ac_operator WHERE foperid = '0101'"), std::vector<std::string>{"测试员|1"});
}

TEST_P(Operators, TheBuiltInAndTheSignedInOperatorAreNeitherDeletedNorDisabled) {
  exec("INSERT INTO ac_operator (foperid, fopername, fpassword, fstatus) VALUES ('0000', '系统', '', '1')");
  // The row was inserted after SetUp had opened the window, so the grid has to read again before
  // row_of can find "0000".
  w->ue_retrieve();
  struct guard_case {
    const char* code;
    const char* delete_refusal;
    const char* disable_refusal;
  } cases[] = {
      {"0000", "提示|操作员“0000”不能删除。", "提示|操作员“0000”不能停用。"},
      {"0001", "提示|不能删除当前登录的操作员“0001”。", "提示|不能停用当前登录的操作员“0001”。"},
  };
  for (const guard_case& c : cases) {
    SCOPED_TRACE(c.code);
    // The 1 would say yes to a delete question. The summary must hold just the two refusals, so
    // the guard has to act before any such question is asked.
    message_script boxes({1});
    w->dw_1->set_row(row_of(c.code));
    press_button(*w, "删除");
    pick_cell(*w->dw_1, row_of(c.code), "fstatus", "停用");
    EXPECT_EQ(boxes.summary(), (std::vector<std::string>{c.delete_refusal, c.disable_refusal}));
    EXPECT_EQ(w->dw_1->get_item_string(row_of(c.code), "fstatus"), "1");
    EXPECT_EQ(w->dw_1->deleted_count(), 0);
  }
  // Another operator is disabled and stored so.
  pick_cell(*w->dw_1, row_of("0002"), "fstatus", "停用");
  press_button(*w, "保存");
  // Only 0002 differs from before: 0009 was already disabled, and the two guarded operators keep
  // 1.
  EXPECT_EQ(rows("SELECT foperid, fstatus FROM ac_operator ORDER BY foperid"),
            (std::vector<std::string>{"0000|1", "0001|1", "0002|0", "0009|0"}));
}

// Deleting an operator deletes its grants with it, all or nothing: a failure at any statement or
// at the COMMIT leaves both as they were.
TEST_P(Operators, ADeletedOperatorsGrantsGoInTheSameSave) {
  const long grants = count("SELECT count(*) FROM sys_oper_purview WHERE vch_operID = '0002'");
  // With no grants to begin with, the zero expected after the save would prove nothing.
  ASSERT_GT(grants, 0);
  {
    // Confirming only marks the row as deleted in the grid; both tables keep their rows until 保存.
    message_script yes({1});
    w->dw_1->set_row(row_of("0002"));
    press_button(*w, "删除");
  }
  // Run after each failed save. The pending delete must survive too, or the next attempt would
  // have nothing left to send.
  auto unchanged = [&] {
    EXPECT_EQ(count("SELECT count(*) FROM ac_operator WHERE foperid = '0002'"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM sys_oper_purview WHERE vch_operID = '0002'"), grants);
    EXPECT_EQ(w->dw_1->deleted_count(), 1);
    EXPECT_FALSE(forms::sqlca().in_unit_of_work());
  };
  // The helper returns once a save has gone through, so the counts below see the finished
  // deletion.
  EXPECT_GE(save_failing_at_each_statement(*w, unchanged), 2) << "the operator's DELETE and its grants' DELETE";
  EXPECT_EQ(count("SELECT count(*) FROM ac_operator WHERE foperid = '0002'"), 0);
  EXPECT_EQ(count("SELECT count(*) FROM sys_oper_purview WHERE vch_operID = '0002'"), 0);
  // Shows that the grants' DELETE is limited to the deleted operator.
  EXPECT_GT(count("SELECT count(*) FROM sys_oper_purview WHERE vch_operID = '0001'"), 0);
}

// 0002 has no status, which the sign-in admits: it shows as 启用 and stays without one until its
// status is changed. A failure at either statement of that change, or at its COMMIT, stores nothing.
TEST_P(Operators, AnOperatorWithoutAStatusShowsEnabledUntilItIsChanged) {
  forms::dw_engine& e = w->dw_1->engine();
  EXPECT_EQ(e.display_text(row_of("0002"), e.column_number("fstatus")), "启用");
  // Reads the table again at each call; rows() writes a NULL as ∅.
  auto stored = [&] { return rows("SELECT fopername, fstatus FROM ac_operator WHERE foperid = '0002'"); };
  // Only the name is edited, so the save must not write the displayed 启用 into the empty status.
  type_cell(*w->dw_1, row_of("0002"), "fopername", "收银甲");
  press_button(*w, "保存");
  EXPECT_EQ(stored(), std::vector<std::string>{"收银甲|∅"});

  pick_cell(*w->dw_1, row_of("0002"), "fstatus", "停用");
  EXPECT_EQ(save_failing_at_each_statement(*w,
                                           [&] {
                                             EXPECT_EQ(stored(), std::vector<std::string>{"收银甲|∅"});
                                             // The picked status stays in the grid after a
                                             // failure, so the next attempt sends the same change.
                                             EXPECT_EQ(w->dw_1->get_item_string(row_of("0002"), "fstatus"), "0");
                                           }),
            2)
      << "the status filled in, then changed";
  EXPECT_EQ(stored(), std::vector<std::string>{"收银甲|0"});
}

TEST_P(Operators, ACommitThatFailsStoresNeitherTheOperatorNorItsPassword) {
  press_button(*w, "新增");
  const long r = w->dw_1->get_row();
  type_cell(*w->dw_1, r, "foperid", "0102");
  type_cell(*w->dw_1, r, "fopername", "收银二");
  set_password("111111", "111111");
  message_script boxes;
  // Armed just before 保存 so that it hits this save's COMMIT. It works once, which is why the
  // second 保存 below succeeds without a reset.
  forms::sqlca().fail_next_commit("injected commit failure");
  press_button(*w, "保存");
  EXPECT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(count("SELECT count(*) FROM ac_operator WHERE foperid = '0102'"), 0);
  EXPECT_TRUE(repairdesk::is_password_hash(w->dw_1->get_item_string(r, "fpassword").value_or("")))
      << "the password set stays in the row for the next 保存";
  press_button(*w, "保存");
  // Exactly one row: the failed attempt left nothing behind for the second to collide with.
  EXPECT_EQ(count("SELECT count(*) FROM ac_operator WHERE foperid = '0102'"), 1);
}

// Opened by class name by an operator who lacks the function: refused before anything is read.
TEST_P(Operators, OnlyAnOperatorHoldingTheFunctionOpensTheOperatorsOrTheGrants) {
  // Closes the window SetUp opened under another operator; w must not be used after this.
  forms::testing::close_all_windows();
  struct access_case {
    const char* window;
    const char* code;
  } cases[] = {{"w_sys_user_list", "0802"}, {"w_s_purview2", "0803"}};
  for (const access_case& c : cases) {
    SCOPED_TRACE(c.window);
    baselib_test::sign_in("0002", "收银员");
    message_script boxes;
    forms::ref<forms::window> refused = forms::open(c.window);
    pump();
    // Either a null reference or a window that is already closed counts as refused.
    EXPECT_FALSE(refused && refused->is_open());
    EXPECT_EQ(boxes.summary(), std::vector<std::string>{appname + "|您没有权限，不能打开!"});
    // Granted without signing in again: the next open is expected to go by the grants as stored
    // now. Each window needs its own code, so the 0802 given in the first round does not open the
    // second window.
    exec(std::string("INSERT INTO sys_oper_purview (vch_operID, ch_purviewno) VALUES ('0002', '") + c.code + "')");
    forms::ref<forms::window> opened = forms::open(c.window);
    pump();
    EXPECT_TRUE(opened && opened->is_open());
    // Still the one box from the refusal, so the second open showed none.
    EXPECT_EQ(boxes.shown().size(), 1u);
    forms::testing::close_all_windows();
  }
}

// TEST_P bodies run only once the suite is instantiated; this does so for the databases under
// test.
FORMS_DATABASE_TEST_SUITE(Operators);

}  // namespace
