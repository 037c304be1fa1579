// The splash window and the sign-in window on the demo database: the hand-over, the operator list
// and its look-ups, every refusal with its message, the rights of fstatus, and the passwords
// stored as hashes (an old clear-text one is upgraded after its sign-in).
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "appcore/globals/globals.h"
#include "forms/core/message.h"
#include "forms/sql/transaction.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/application.h"
#include "repairdesk/frame/operator_password.h"
#include "repairdesk/frame/w_login_mr.h"
#include "repairdesk/frame/w_main_navig_mr.h"
#include "repairdesk/frame/w_splash_mr.h"
#include "tests/repairdesk/frame_fixture.h"

namespace {

using forms::testing::message_script;
using forms::testing::when_opened;
using frame_test::windows_of;

// Drives the splash and sign-in windows by raising their events and clicking their controls, then
// judges them by the controls' contents, the scripted message boxes, the gs_ globals and the rows
// of ac_operator. A when_opened hook has to be registered before forms::open, because that call
// comes back only after the window has closed. Sign-in tests go through with_login, which runs a
// callback inside such a hook; splash tests hook both windows, as one opens the other. Expected
// values rest on the demo operators 0001, 0002 and 0009, so a test that needs another state
// changes the table first.
class SignIn : public frame_test::demo_test {
 protected:
  // Opens the sign-in window and runs `f` on it while it is open; closes it afterwards if `f` left
  // it open. Returns what the window handed back (message's string parameter).
  std::string with_login(const std::function<void(w_login_mr&)>& f) {
    // The hook captures `f` by reference and is destroyed when with_login returns, so it cannot
    // outlive the callback. The cast holds because the hook is bound to this window's name.
    when_opened w("w_login_mr", [&](forms::window& x) {
      f(static_cast<w_login_mr&>(x));
      // An accepted sign-in has already closed the window; a refused one leaves it open, and it is
      // closed here so that the open below can return.
      if (x.is_open()) forms::close(&x);
    });
    forms::open<w_login_mr>();
    return forms::message().stringparm;
  }
  // Sets the code as text, so codes missing from the list, such as "0007", can be tried too. No
  // selectionchanged is raised here; a test that wants the name looked up raises it itself.
  static void try_sign_in(w_login_mr& w, const std::string& code, const std::string& password) {
    w.ddlb_1->set_text(code);
    w.sle_password->set_text(password);
    forms::testing::click(*w.cb_1);
  }
  // `p` stays empty unless the select fills it. Callers use value_or("") or compare it directly
  // with a string, which an empty optional never equals.
  static std::optional<std::string> stored_password(const std::string& code) {
    std::optional<std::string> p;
    forms::sqlca().select_into("SELECT fpassword FROM ac_operator WHERE foperid = :c", {{"c", forms::value(code)}}, {p});
    return p;
  }
};

TEST_F(SignIn, SplashHandsOverAfterItsTimerOnce) {
  int logins = 0;
  when_opened login("w_login_mr", [&](forms::window& w) {
    ++logins;
    forms::close(&w);
  }, true);
  when_opened splash("w_splash_mr", [](forms::window& w) {
    auto& s = static_cast<w_splash_mr&>(w);
    EXPECT_EQ(s.timer_interval(), 2);
    EXPECT_EQ(s.p_face->picturename(), "resvnpic\\win\\splash_mr.jpg");
    EXPECT_TRUE(s.p_face->has_image());
    EXPECT_EQ(s.windowtype(), forms::window_type::response);
    EXPECT_FALSE(s.titlebar());
    // The hand-over happens inside this call, so the splash is already closed when it returns. A
    // failed ASSERT leaves only this lambda, not the test.
    ASSERT_TRUE(forms::testing::fire_timer(s));
    EXPECT_FALSE(s.is_open());
    EXPECT_FALSE(forms::testing::fire_timer(s));  // closing stopped it
  });
  forms::open<w_splash_mr>();  // modal: returns once the splash and the sign-in have closed
  EXPECT_EQ(logins, 1);
  EXPECT_TRUE(forms::open_windows().empty());
}

TEST_F(SignIn, AClickOnThePictureHandsOverAtOnceAndWithoutThePictureFileTheTimerStillRuns) {
  std::filesystem::remove(dir / "resvnpic" / "win" / "splash_mr.jpg");
  int logins = 0;
  when_opened login("w_login_mr", [&](forms::window& w) {
    ++logins;
    forms::close(&w);
  }, true);
  when_opened splash("w_splash_mr", [](forms::window& w) {
    auto& s = static_cast<w_splash_mr&>(w);
    EXPECT_FALSE(s.p_face->has_image());
    EXPECT_EQ(s.timer_interval(), 2);
    // The timer is not fired in this test, so the one sign-in counted below comes from the click.
    forms::testing::click(*s.p_face);
  });
  forms::open<w_splash_mr>();
  EXPECT_EQ(logins, 1);
  EXPECT_TRUE(forms::open_windows().empty());  // cancelled: no frame, the program would end
}

TEST_F(SignIn, ListsTheCodesInOrderAndShowsTheFirstName) {
  with_login([](w_login_mr& w) {
    ASSERT_EQ(w.ddlb_1->totalitems(), 3);
    EXPECT_EQ(w.ddlb_1->text(1), "0001");
    EXPECT_EQ(w.ddlb_1->text(2), "0002");
    EXPECT_EQ(w.ddlb_1->text(3), "0009");
    EXPECT_EQ(w.ddlb_1->text(), "0001");
    EXPECT_EQ(w.sle_opername->text(), "演示员");
    EXPECT_TRUE(w.sle_opername->displayonly());
    EXPECT_TRUE(w.sle_password->has_focus());
    // The array counts from 0 while the list box counts from 1: list item 2 is istr_czylist[1].
    ASSERT_EQ(w.istr_czylist.size(), 3u);
    EXPECT_EQ(w.istr_czylist[1].czyid, "0002");
    EXPECT_EQ(w.istr_czylist[1].czykl, "收银员");
  });
}

TEST_F(SignIn, ChoosingACodeShowsItsNameAndAVanishedCodeIsRefusedOnLeaving) {
  message_script boxes;
  with_login([&](w_login_mr& w) {
    // The window opens with the focus on the password, so the list must get it first; otherwise
    // the setfocus further down would not leave the list.
    w.ddlb_1->setfocus();
    w.ddlb_1->selectitem(2);
    w.ddlb_1->trigger_event("selectionchanged", {forms::value(2)});
    EXPECT_EQ(w.sle_opername->text(), "收银员");

    // Deleted after the list was filled: the list still offers 0009 as item 3, but the look-up no
    // longer finds its row.
    frame_test::exec("DELETE FROM ac_operator WHERE foperid = '0009'");
    w.ddlb_1->selectitem(3);
    w.ddlb_1->trigger_event("selectionchanged", {forms::value(3)});
    EXPECT_EQ(w.sle_opername->text(), "");
    // Choosing the vanished code only empties the name; the refusal waits until the focus leaves
    // the list.
    EXPECT_TRUE(boxes.shown().empty());

    w.sle_password->setfocus();  // leaving the list
    EXPECT_EQ(boxes.summary(), (std::vector<std::string>{"提醒|您输入的操作员编号不存在,请您重新输入!"}));
    EXPECT_EQ(w.ddlb_1->text(), "");
    EXPECT_TRUE(w.ddlb_1->has_focus());
  });
}

TEST_F(SignIn, RefusalsShowTheirMessagesAndChangeNothing) {
  // 0002 can sign in with its demo data, so it is this empty status that turns it into a refusal.
  frame_test::exec("UPDATE ac_operator SET fstatus = '' WHERE foperid = '0002'");
  struct refusal {
    const char* code;
    const char* password;
    const char* box;  // title|text
  };
  // A wrong password (0001) and an unknown code (0007) give the same message, so the user is not
  // told which of the two was wrong. 0009 and 0002 are stopped by their status instead.
  const refusal cases[] = {
      {"0001", "654321", "睿岱川汽车美容管理系统V8.0|操作员代码或操作员密码错误，请核实!"},
      {"0007", "123456", "睿岱川汽车美容管理系统V8.0|操作员代码或操作员密码错误，请核实!"},
      {"0009", "123456", "警告|此用户不具备计算机使用权限，请与管理员联系"},
      {"0002", "123456", "警告|此用户不具备计算机使用权限，请与管理员联系"},  // "" is no right either
  };
  for (const refusal& c : cases) {
    SCOPED_TRACE(c.code);
    message_script boxes;
    with_login([&](w_login_mr& w) {
      try_sign_in(w, c.code, c.password);
      EXPECT_TRUE(w.is_open());
      EXPECT_TRUE(w.ddlb_1->has_focus());
      EXPECT_EQ(w.sle_password->text(), c.password);  // not cleared
    });
    ASSERT_FALSE(boxes.shown().empty());
    EXPECT_EQ(boxes.summary().front(), c.box);
    // The title picks out the two rows refused for lack of rights; the stop icon is expected of
    // those.
    if (std::string(c.box).starts_with("警告")) {
      EXPECT_EQ(boxes.shown().front().box_icon, forms::icon::stop);
    }
    EXPECT_TRUE(gs_operid.empty());
    EXPECT_TRUE(windows_of("w_main_navig_mr").empty());
  }
}

TEST_F(SignIn, AnEmptyPasswordIsRefusedBeforeTheDatabaseIsAsked) {
  message_script boxes;
  with_login([&](w_login_mr& w) {
    // Set inside the callback, after the operator list has been read, so that opening the window
    // does not use the failure up. Had the sign-in run a statement, the count below would succeed
    // instead of returning -1.
    forms::sqlca().fail_next_statement("not to be reached");
    try_sign_in(w, "0001", "");
    EXPECT_TRUE(w.sle_password->has_focus());
    long n = 0;
    EXPECT_EQ(forms::sqlca().select_into("SELECT count(*) FROM ac_operator", {n}), -1);  // the failure is still due
  });
  EXPECT_EQ(boxes.summary(), (std::vector<std::string>{"提醒|用户密码不能为空!"}));
}

TEST_F(SignIn, AnOperatorWithoutAStatusSignsInAndTheFrameOpens) {
  message_script boxes({2});  // the frame's exit question, should anything close it
  const std::string result = with_login([](w_login_mr& w) {
    w.ddlb_1->setfocus();
    w.ddlb_1->selectitem(2);
    w.ddlb_1->trigger_event("selectionchanged", {forms::value(2)});
    try_sign_in(w, "0002", "123456");
    EXPECT_FALSE(w.is_open());
  });
  // The window closed itself during the callback, so this "1" was handed back by the sign-in and
  // not by with_login's own close.
  EXPECT_EQ(result, "1");
  EXPECT_EQ(gs_operid, "0002");
  EXPECT_EQ(gs_employee_no, "0002");
  EXPECT_EQ(gs_opername, "收银员");
  EXPECT_EQ(windows_of("w_main_navig_mr").size(), 1u);
  EXPECT_TRUE(windows_of("w_login_mr").empty());
  // The stored hash is left as it is.
  EXPECT_TRUE(repairdesk::is_password_hash(stored_password("0002").value_or("")));
}

TEST_F(SignIn, AnOldClearPasswordSignsInOnceAndIsStoredAsItsHash) {
  frame_test::exec("UPDATE ac_operator SET fpassword = 'old-pass' WHERE foperid = '0001'");
  message_script boxes;
  with_login([](w_login_mr& w) { try_sign_in(w, "0001", "old-pass"); });
  ASSERT_EQ(gs_operid, "0001");
  const std::string stored = stored_password("0001").value_or("");
  EXPECT_TRUE(repairdesk::is_password_hash(stored)) << stored;
  EXPECT_TRUE(repairdesk::password_matches(stored, "old-pass"));
  // Differs from the right password only in the case of its last letter, so the comparison must
  // respect case.
  EXPECT_FALSE(repairdesk::password_matches(stored, "old-pasS"));
  EXPECT_FALSE(forms::sqlca().in_unit_of_work());

  // A clear value that does not match is refused like any wrong password.
  forms::testing::close_all_windows();
  // Still holds "0001" from the first sign-in; without clearing it the check for an empty value
  // below would fail whatever the second attempt did.
  gs_operid.clear();
  frame_test::exec("UPDATE ac_operator SET fpassword = 'plain' WHERE foperid = '0002'");
  // "plain2" starts with the stored "plain", so comparing only the beginning would wrongly accept
  // it. The stored value must stay as it is, since only a match replaces it with a hash.
  with_login([](w_login_mr& w) { try_sign_in(w, "0002", "plain2"); });
  EXPECT_TRUE(gs_operid.empty());
  EXPECT_EQ(stored_password("0002"), "plain");
}

TEST_F(SignIn, ADatabaseErrorWhileListingEndsTheProgram) {
  message_script boxes;
  // Set before the open, so it hits the first statement the window runs. No hook is needed, as the
  // window does not stay open.
  forms::sqlca().fail_next_statement("the database went away");
  forms::open<w_login_mr>();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.summary().front(), "提示|数据库连接错误，请连系统软件供应商!");
  EXPECT_EQ(boxes.shown().front().box_icon, forms::icon::stop);
  EXPECT_TRUE(forms::halting());
  EXPECT_TRUE(forms::open_windows().empty());
}

}  // namespace
