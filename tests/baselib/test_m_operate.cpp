// The line grids' pop-up menu: its four submenus, the events their commands trigger on the window
// the menu was shown over, and nothing for a window that lacks the event.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "baselib/m_operate.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/window.h"
#include "tests/baselib/baselib_fixture.h"

namespace {

using forms::testing::pump;

class w_t_lines : public forms::window {
  FORMS_CLASS(w_t_lines, forms::window)

 public:
  std::vector<std::string> calls;
  w_t_lines() {
    resize(2000, 1200);
    // The lambdas copy the pointer e, which stays valid after the loop because it points to a
    // string literal.
    for (const char* e : {"ue_insertdw2", "ue_insertdw3", "ue_insertdw4"})
      event(e, [this, e](forms::value abswitch) {
        // Null is written apart from false, so a command that passes no value cannot be taken for
        // one that passes false.
        calls.push_back(std::string(e) + "(" + (abswitch.is_null() ? "null" : abswitch.as_bool() ? "true" : "false") + ")");
      });
    // These events take no argument, so only their name is recorded.
    for (const char* e : {"ue_deletedw2", "ue_deletedw3", "ue_deletedw4", "ue_wxpjadd"})
      event(e, [this, e] { calls.push_back(e); });
  }
};

class w_t_bare : public forms::window {
  FORMS_CLASS(w_t_bare, forms::window)

 public:
  w_t_bare() { resize(2000, 1200); }
};

class Operate : public baselib_test::ui_case {
 protected:
  // Pops up one submenu over `w` and picks its item `item`.
  static void pick(forms::window& w, forms::menu* m_operate::*sub, const char* item) {
    // The choice is set up before the menu appears, because popmenu waits for one. It is found by
    // item name, as several submenus share the same captions.
    forms::testing::popup_script choose([item](forms::menu& m) { return m.find_item(item); });
    auto m = forms::create<m_operate>();
    forms::ref<forms::window> rw(&w);
    // The submenu is reached through a pointer to member, which lets the table of cases name it.
    // popmenu must return 1.
    forms::dispatch([&] { EXPECT_EQ(((*m).*sub)->popmenu(100, 160), 1); });
    // Events still queued by the command are delivered here, while the menu object exists and
    // before the caller reads the window's calls.
    pump();
  }
};

TEST_F(Operate, SubmenusHoldTheirCommands) {
  auto m = forms::create<m_operate>();
  ASSERT_EQ(m->upper_bound(), 4);
  auto captions = [](forms::menu* s) {
    std::vector<std::string> out;
    for (forms::menu* i : s->item()) out.push_back(i->text());
    return out;
  };
  // Items count from 1, so this fixes m_repair_wxxm as the first submenu.
  EXPECT_EQ(m->item(1), m->m_repair_wxxm);
  EXPECT_EQ(captions(m->m_repair_wxxm), (std::vector<std::string>{"添加(&A)", "删除(&D)"}));
  EXPECT_EQ(captions(m->m_kx), (std::vector<std::string>{"选择配件(&S)", "添加(&A)", "删除(&D)"}));
  EXPECT_EQ(captions(m->m_repair_wxpj), (std::vector<std::string>{"选择配件(&S)", "添加(&A)", "删除(&D)"}));
  EXPECT_EQ(captions(m->m_repair_qtfy), (std::vector<std::string>{"添加(&A)", "删除(&D)"}));
}

TEST_F(Operate, EachCommandTriggersItsEventOnTheWindow) {
  // m_kx and m_repair_wxpj trigger the same three events, so a window cannot tell from the event
  // which of the two menus was used. All the insert commands pass false.
  struct command_case {
    forms::menu* m_operate::*sub;
    const char* item;
    const char* call;
  } cases[] = {
      {&m_operate::m_repair_wxxm, "m_wxxm_add", "ue_insertdw2(false)"},
      {&m_operate::m_repair_wxxm, "m_wxxm_del", "ue_deletedw2"},
      {&m_operate::m_kx, "m_kx_select", "ue_wxpjadd"},
      {&m_operate::m_kx, "m_kx_add", "ue_insertdw3(false)"},
      {&m_operate::m_kx, "m_kx_del", "ue_deletedw3"},
      {&m_operate::m_repair_wxpj, "m_wxpj_select", "ue_wxpjadd"},
      {&m_operate::m_repair_wxpj, "m_wxpj_add", "ue_insertdw3(false)"},
      {&m_operate::m_repair_wxpj, "m_wxpj_del", "ue_deletedw3"},
      {&m_operate::m_repair_qtfy, "m_qtfy_add", "ue_insertdw4(false)"},
      {&m_operate::m_repair_qtfy, "m_qtfy_del", "ue_deletedw4"},
  };
  for (const command_case& c : cases) {
    SCOPED_TRACE(c.item);
    // A new window for each case starts with an empty list, so the comparison also catches a
    // command that triggers a second event.
    forms::ref<w_t_lines> w = forms::open<w_t_lines>();
    pick(*w, c.sub, c.item);
    EXPECT_EQ(w->calls, std::vector<std::string>{c.call});
    forms::close(w);
  }
}

TEST_F(Operate, AWindowWithoutTheEventGetsNothing) {
  forms::ref<w_t_bare> w = forms::open<w_t_bare>();
  forms::testing::message_script boxes;
  // Both kinds of event are tried on the bare window: the insert with its argument, then the
  // delete and the select without one.
  for (const char* item : {"m_wxxm_add", "m_wxxm_del"}) pick(*w, &m_operate::m_repair_wxxm, item);
  pick(*w, &m_operate::m_kx, "m_kx_select");
  EXPECT_TRUE(w->is_open());
  EXPECT_TRUE(boxes.shown().empty());  // no runtime error box
}

}  // namespace
