// The list windows' pop-up menu: each command posts its event to the window it was shown over, a
// window without the event gets nothing, and a menu without a window is the null-object error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appcore/app/m_popmenu.h"
#include "forms/core/object.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/window.h"

namespace {

using forms::testing::message_script;
using forms::testing::pump;

class w_list : public forms::window {
  FORMS_CLASS(w_list, forms::window)

 public:
  std::vector<std::string> calls;
  w_list() {
    set_title("list");
    resize(2000, 1200);
    for (const char* e : {"ue_insertpop", "ue_delete", "ue_modify"}) event(e, [this, e] { calls.push_back(e); });
  }
};

class w_plain : public forms::window {
  FORMS_CLASS(w_plain, forms::window)

 public:
  w_plain() { resize(2000, 1200); }
};

class Popmenu : public ::testing::Test {
 protected:
  void TearDown() override {
    forms::testing::close_all_windows();
    pump();
  }
};

TEST_F(Popmenu, HoldsFileWithItsThreeCommands) {
  auto m = forms::create<m_popmenu>();
  ASSERT_EQ(m->upper_bound(), 1);
  EXPECT_EQ(m->item(1), m->m_file);
  EXPECT_EQ(m->m_file->text(), "文件");
  std::vector<std::string> captions;
  for (forms::menu* i : m->m_file->item()) captions.push_back(i->text());
  EXPECT_EQ(captions, (std::vector<std::string>{"新增(&I)", "删除(&D)", "编辑(&E)"}));
  for (forms::menu* i : m->m_file->item()) {
    EXPECT_TRUE(i->enabled());
    EXPECT_TRUE(i->visible());
    EXPECT_EQ(i->shortcut(), 0);
  }
}

TEST_F(Popmenu, EachCommandPostsItsEventToTheWindow) {
  const std::pair<const char*, const char*> cases[] = {
      {"m_i", "ue_insertpop"}, {"m_d", "ue_delete"}, {"m_e", "ue_modify"}};
  for (const auto& [item, event_name] : cases) {
    SCOPED_TRACE(item);
    forms::ref<w_list> w = forms::open<w_list>();
    std::vector<std::string> at_return;
    forms::testing::popup_script choose([item = item](forms::menu& m) { return m.find_item(item); });
    auto menu = forms::create<m_popmenu>();
    forms::dispatch([&] {
      EXPECT_EQ(menu->m_file->popmenu(200, 300), 1);
      at_return = w->calls;  // posted: not yet run when the menu has closed
    });
    pump();
    EXPECT_TRUE(at_return.empty());
    EXPECT_EQ(w->calls, std::vector<std::string>{event_name});
    EXPECT_EQ(menu->m_file->parentwindow().get(), w.get());
    forms::close(w);
  }
}

TEST_F(Popmenu, AWindowWithoutTheEventsGetsNothing) {
  forms::ref<w_plain> w = forms::open<w_plain>();
  message_script boxes;
  for (const char* item : {"m_i", "m_d", "m_e"}) {
    forms::testing::popup_script choose([item](forms::menu& m) { return m.find_item(item); });
    auto menu = forms::create<m_popmenu>();
    forms::dispatch([&] { menu->m_file->popmenu(10, 10); });
    pump();
  }
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_TRUE(w->is_open());
}

TEST_F(Popmenu, WithoutAParentWindowAChoiceIsTheNullObjectError) {
  message_script boxes;
  auto menu = forms::create<m_popmenu>();
  ASSERT_FALSE(menu->m_d->parentwindow().valid());
  menu->m_d->click();
  pump();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].title, "系统错误");
  EXPECT_NE(boxes.shown()[0].text.find("空对象引用"), std::string::npos) << boxes.shown()[0].text;
  EXPECT_EQ(boxes.shown()[0].box_icon, forms::icon::stop);
}

}  // namespace
