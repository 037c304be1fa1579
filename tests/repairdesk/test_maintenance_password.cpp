// 修改密码 on SQLite and PostgreSQL: the old password checked against the stored hash or an old
// clear value; a wrong old password, an empty new one and two new ones that differ refused; the
// new one stored as its hash by one UPDATE, or not at all when that UPDATE or its COMMIT fails;
// and no password in the log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/testing/ui_testing.h"
#include "repairdesk/frame/operator_password.h"
#include "repairdesk/maintenance/w_change_password2.h"
#include "tests/repairdesk/maintenance_fixture.h"

namespace {

using baselib_test::exec;
using forms::testing::message_script;
using forms::testing::pump;
using namespace maintenance_test;

class PasswordChange : public editor_case {
 protected:
  std::string stored() {
    std::string s;
    EXPECT_EQ(forms::sqlca().select_into("SELECT fpassword FROM ac_operator WHERE foperid = '0001'", {forms::into(s)}), 0);
    return s;
  }
  // Opens the window, types the three fields and presses 确定: the boxes shown, and whether the
  // window is still open.
  std::pair<std::vector<std::string>, bool> change(const std::string& old_pw, const std::string& new_pw,
                                                   const std::string& again) {
    auto& w = open_as<w_change_password2>("w_change_password2");
    EXPECT_EQ(w.st_oper->text(), "操作员：0001  演示员");
    baselib_test::type_into(*w.sle_old, old_pw);
    baselib_test::type_into(*w.sle_new, new_pw);
    baselib_test::type_into(*w.sle_confirm, again);
    message_script boxes;
    forms::ref<forms::window> open(&w);
    forms::testing::click(*w.cb_ok);
    pump();
    const bool stays = open && open->is_open();
    if (stays) forms::close(&w);
    return {boxes.summary(), stays};
  }
};

TEST_P(PasswordChange, RefusedUnlessTheOldOneIsRightAndTheNewOneTypedTwice) {
  struct refusal_case {
    const char* old_pw;
    const char* new_pw;
    const char* again;
    const char* message;
  } cases[] = {
      {"000000", "654321", "654321", "提示|原密码不正确，请重新输入！"},
      {"", "654321", "654321", "提示|原密码不正确，请重新输入！"},
      {"123456", "", "", "提示|新密码不能为空！"},
      {"123456", "654321", "654322", "提示|两次输入的新密码不一致，请重新输入！"},
  };
  const std::string before = stored();
  for (const refusal_case& c : cases) {
    SCOPED_TRACE(std::string(c.old_pw) + "/" + c.new_pw + "/" + c.again);
    const auto [boxes, stays] = change(c.old_pw, c.new_pw, c.again);
    EXPECT_EQ(boxes, std::vector<std::string>{c.message});
    EXPECT_TRUE(stays);
    EXPECT_EQ(stored(), before);
  }
}

TEST_P(PasswordChange, TheNewPasswordIsStoredAsItsHash) {
  struct stored_case {
    const char* what;
    const char* stored_before;  // nullptr: the demo's hash of 123456
    const char* old_pw;
  } cases[] = {{"a hash", nullptr, "123456"}, {"an old clear value", "abc", "abc"}};
  for (const stored_case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.stored_before) exec(std::string("UPDATE ac_operator SET fpassword = '") + c.stored_before + "' WHERE foperid = '0001'");
    forms::testing::log_capture log;
    const auto [boxes, stays] = change(c.old_pw, "n3w-Pass", "n3w-Pass");
    EXPECT_EQ(boxes, std::vector<std::string>{"提示|密码修改成功！下次登录请使用新密码。"});
    EXPECT_FALSE(stays);
    const std::string now = stored();
    EXPECT_TRUE(repairdesk::is_password_hash(now));
    EXPECT_TRUE(repairdesk::password_matches(now, "n3w-Pass"));
    EXPECT_FALSE(repairdesk::password_matches(now, c.old_pw));
    EXPECT_FALSE(forms::sqlca().in_unit_of_work());
    for (const auto& line : log.lines())
      for (const std::string& field : line) {
        EXPECT_EQ(field.find("n3w-Pass"), std::string::npos) << field;
        EXPECT_EQ(field.find(now), std::string::npos) << "the hash is not logged either";
      }
    exec("UPDATE ac_operator SET fpassword = '123456' WHERE foperid = '0001'");
  }
}

// The UPDATE or its COMMIT fails: the old password stays, the window stays open.
TEST_P(PasswordChange, AFailedUpdateOrCommitKeepsTheOldPassword) {
  const std::string before = stored();
  for (int step = 0; step < 2; ++step) {
    SCOPED_TRACE(step);
    if (step == 0) forms::sqlca().fail_next_statement("injected failure", 1);  // the read runs first
    else forms::sqlca().fail_next_commit("injected failure");
    const auto [boxes, stays] = change("123456", "654321", "654321");
    forms::sqlca().fail_next_statement("", 1000000);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("错误|密码修改失败：", 0), 0u) << boxes[0];
    EXPECT_NE(boxes[0].find("injected failure"), std::string::npos);
    EXPECT_TRUE(stays);
    EXPECT_EQ(stored(), before);
    EXPECT_FALSE(forms::sqlca().in_unit_of_work());
  }
}

FORMS_DATABASE_TEST_SUITE(PasswordChange);

}  // namespace
