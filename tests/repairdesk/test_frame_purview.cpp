// The permission walk of the frames on a menu bar of its own: empty, blank, granted and ungranted
// codes, codes of nested submenus, the operator "0000" under both policies, and a grant fetch
// that fails (every coded item ends disabled whatever the operator answers).
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "appcore/globals/globals.h"
#include "baselib/uo_comctl_statusbar.h"
#include "forms/sql/transaction.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/menu.h"
#include "forms/ui/messagebox.h"
#include "forms/ui/window.h"
#include "repairdesk/frame/frame_close.h"
#include "repairdesk/frame/menu_purview.h"
#include "tests/repairdesk/frame_fixture.h"

namespace {

using forms::testing::message_script;

// A bar with every kind of tag: entry 1 holds a1 "0107", a2 "", a3 blanks, a4 " 0107", a5 "0999"
// (granted to nobody), a6 a submenu without a code holding n1 "0108", n2 (no code, created
// disabled) and n3 "0126"; entry 2 holds b1 "0801" (created disabled) and b2 "" (created disabled).
class m_walk : public forms::menu {
  FORMS_CLASS(m_walk, forms::menu)

 public:
  void on_create() override {
    super::on_create();
    auto* e1 = create_item("e1");
    e1->set_text("一");
    auto add = [](forms::menu* parent, const char* name, const char* tag, bool enabled = true) {
      forms::menu* m = parent->add_item(name, name);
      m->set_tag(tag);
      m->set_enabled(enabled);
      return m;
    };
    add(e1, "a1", "0107");
    add(e1, "a2", "");
    add(e1, "a3", "   ");
    add(e1, "a4", " 0107");
    add(e1, "a5", "0999");
    forms::menu* a6 = add(e1, "a6", "");
    add(a6, "n1", "0108");
    add(a6, "n2", "", false);
    add(a6, "n3", "0126");
    append(e1);
    auto* e2 = create_item("e2");
    e2->set_text("二");
    e2->set_tag("0801");  // an entry's code is never looked at
    add(e2, "b1", "0801", false);
    add(e2, "b2", "", false);
    append(e2);
  }
};
FORMS_REGISTER(m_walk, menu);

// A frame that closes through its exit question unless the walk bypasses it.
class w_walk_frame : public forms::window {
  FORMS_CLASS(w_walk_frame, forms::window)

 public:
  uo_comctl_statusbar* uo_statusbar;
  w_walk_frame() {
    set_windowtype(forms::window_type::mdi);
    set_menuname("m_walk");
    resize(3000, 2000);
    uo_statusbar = add<uo_comctl_statusbar>("uo_statusbar");
  }
  void on_open() override { uo_statusbar->of_setparts({380, 490, 590, -1}); }
  long on_closequery() override {
    if (repairdesk::frame_close_reason(*this) != repairdesk::frame_close_kind::none) return 0;
    return forms::messagebox("关闭系统", "退出?", forms::icon::question, forms::buttons::yes_no) == 2 ? 1 : 0;
  }
};
FORMS_REGISTER(w_walk_frame, window);

using states = std::map<std::string, bool>;

const char* const items[] = {"e1", "a1", "a2", "a3", "a4", "a5", "a6", "n1", "n2", "n3", "e2", "b1", "b2"};

class Walk : public frame_test::demo_test {
 protected:
  void SetUp() override {
    demo_test::SetUp();
    if (HasFatalFailure()) return;
    frame_test::exec("INSERT INTO ac_operator (foperid, fopername, fpassword, fstatus) VALUES ('0500', '测试员', '', '1')");
    frame = forms::open<w_walk_frame>();
    ASSERT_TRUE(frame.valid());
  }
  void grant(std::initializer_list<const char*> codes) {
    for (const char* c : codes)
      frame_test::exec(std::string("INSERT INTO sys_oper_purview (vch_operID, ch_purviewno) VALUES ('0500', '") + c + "')");
  }
  void walk(bool enables_all = false, bool bypass = false) {
    repairdesk::ue_purview(*frame, frame->menuid(), frame->uo_statusbar, {enables_all, bypass});
  }
  states now() const {
    states s;
    for (const char* n : items) s[n] = frame->menuid()->find_item(n)->enabled();
    return s;
  }
  static states expect(std::initializer_list<const char*> off) {
    states s;
    for (const char* n : items) s[n] = true;
    for (const char* n : off) s[n] = false;
    return s;
  }
  forms::ref<w_walk_frame> frame;
};

TEST_F(Walk, EachSecondLevelItemByItsCodeAndNestedCodesToo) {
  struct walk_case {
    const char* name;
    const char* operid;
    std::initializer_list<const char*> grants;
    states expected;
  };
  const walk_case cases[] = {
      // a blank tag counts as empty; " 0107" is searched with its blank; n2 keeps its created state
      {"granted", "0500", {"0107", "0108", "0801", "0777"}, expect({"a4", "a5", "n2", "n3"})},
      {"no grants", "0500", {}, expect({"a1", "a4", "a5", "n1", "n2", "n3", "b1"})},
      {"0000 only after trimming is an ordinary operator", "0000 ", {}, expect({"a1", "a4", "a5", "n1", "n2", "n3", "b1"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    frame_test::exec("DELETE FROM sys_oper_purview WHERE vch_operID = '0500'");
    grant(c.grants);
    gs_operid = c.operid;
    gs_opername = "测试员";
    walk();
    EXPECT_EQ(now(), c.expected);
  }
}

TEST_F(Walk, Operator0000ReadsNoGrantsAndFollowsThePolicy) {
  gs_operid = "0000";
  gs_opername = " 管理员 ";
  forms::sqlca().fail_next_statement("no statement may run");
  walk(false);
  EXPECT_EQ(now(), expect({"a1", "a2", "a3", "a4", "a5", "a6", "n1", "n2", "n3", "b1", "b2"}));
  EXPECT_EQ(frame->uo_statusbar->part_text(2), "管理员(0000)");
  walk(true);
  EXPECT_EQ(now(), expect({"n2"}));  // the frame that gives 0000 every right; n2 has no code
  long n = 0;
  EXPECT_EQ(forms::sqlca().select_into("SELECT count(*) FROM sys_oper_purview", {n}), -1);  // still due
}

TEST_F(Walk, StatusTextIsTheTrimmedNameAndCode) {
  gs_operid = " 0500 ";
  gs_opername = "  测试员 ";
  walk();
  EXPECT_EQ(frame->uo_statusbar->part_text(2), "测试员(0500)");
}

TEST_F(Walk, AFailedGrantFetchClosesEveryCodedItemAndAsksToClose) {
  grant({"0107", "0108", "0126", "0801", "0999"});
  gs_operid = "0500";
  message_script boxes({1, 2});  // OK, then No to the exit question: the frame stays
  forms::sqlca().fail_next_statement("no such table: sys_oper_purview");
  walk();
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[0].title, "睿岱川汽车美容管理系统V8.0");
  EXPECT_TRUE(boxes.shown()[0].text.starts_with("数据异常,提取权限失败!SyntaxFromSQL: "));
  EXPECT_NE(boxes.shown()[0].text.find("no such table: sys_oper_purview"), std::string::npos);
  EXPECT_EQ(boxes.shown()[1].title, "关闭系统");
  ASSERT_TRUE(frame.valid());
  // Items without a code keep their state; n2 and b2 were created disabled.
  EXPECT_EQ(now(), expect({"a1", "a4", "a5", "n1", "n2", "n3", "b1", "b2"}));
}

TEST_F(Walk, AFailedGrantFetchBypassesTheExitCheckWhenThePolicySaysSo) {
  gs_operid = "0500";
  message_script boxes;
  forms::sqlca().fail_next_statement("the database went away");
  walk(false, true);
  ASSERT_EQ(boxes.shown().size(), 1u);  // no exit question
  EXPECT_FALSE(frame.valid());
}

}  // namespace
