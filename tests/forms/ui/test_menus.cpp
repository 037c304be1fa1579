// Menus: building and destroying the item tree, item properties, clicked (also posted), and the
// synchronous pop-up that runs no posted call while it is open.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <string>
#include <vector>

#include "forms/testing/ui_testing.h"
#include "forms/ui/ui.h"

namespace {

// Builds menus in code, chooses items by simulated clicks or pop-ups and compares the recorded
// order of events with the expected one. The tests share g_trace, which the fixture clears before
// each of them; events_only hides the menus' create and destroy lines where only the handlers
// matter. m_tree is the common sample menu: its commands post events to the window it belongs to,
// so what they do depends on whether it has one. A posted call waits until the running event,
// pop-up included, has ended.
std::vector<std::string> g_trace;
void trace(std::string s) { g_trace.push_back(std::move(s)); }
// The trace without the menus' own create and destroy lines.
std::vector<std::string> events_only() {
  std::vector<std::string> r;
  for (const auto& s : g_trace) {
    // With start position 0, rfind can match only at the beginning, so this is a prefix test.
    if (s.rfind("create ", 0) != 0 && s.rfind("destroy ", 0) != 0) r.push_back(s);
  }
  return r;
}

// Traces its own name, which is already set when on_create runs; that makes the life of the single
// items visible.
class m_item_traced : public forms::menu {
  FORMS_CLASS(m_item_traced, forms::menu)
 public:
  void on_create() override { trace("create " + name()); }
  void on_destroy() override { trace("destroy " + name()); }
};

class m_tree : public forms::menu {
  FORMS_CLASS(m_tree, forms::menu)
 public:
  // Creating an item doesn't place it. The five children are made first, and the append loop then
  // gives them positions 1 to 5, from m_i to m_d.
  void on_create() override {
    trace("create root");
    auto* m_file = create_item<m_item_traced>("m_file");
    m_file->set_text("文件");
    auto* m_i = m_file->create_item<m_item_traced>("m_i");
    auto* m_sep = m_file->create_item<m_item_traced>("m_-1");
    auto* m_hidden = m_file->create_item<m_item_traced>("m_hidden");
    auto* m_sep2 = m_file->create_item<m_item_traced>("m_-2");
    auto* m_d = m_file->create_item<m_item_traced>("m_d");
    m_i->set_text("新增(&I)");
    m_sep->set_text("-");
    m_hidden->set_text("隐藏");
    // Hidden on purpose between two separators: it must still count as position 3, and the lines
    // around it must not merge.
    m_hidden->set_visible(false);
    m_sep2->set_text("-");
    m_d->set_text("删除(&D)");
    for (forms::menu* m : std::initializer_list<forms::menu*>{m_i, m_sep, m_hidden, m_sep2, m_d})
      m_file->append(m);
    // The window is looked up when the item is clicked. The menu is built before it has one, and
    // gets it from the pop-up.
    m_i->script("clicked", [this] { parentwindow()->post_event("ue_insertpop"); });
    m_d->script("clicked", [this] { parentwindow()->post_event("ue_delete"); });
    append(m_file);
  }
  void on_destroy() override { trace("destroy root"); }
};

class w_list : public forms::window {
  FORMS_CLASS(w_list, forms::window)
 public:
  forms::statictext* st_1;
  w_list() {
    resize(2000, 1200);
    st_1 = add<forms::statictext>("st_1", 10, 10, 600, 200);
    // Binds the event name to the member function, so the post_event("ue_delete") of m_d arrives
    // here.
    event("ue_delete", &w_list::ue_delete);
  }
  void ue_delete() { trace("ue_delete"); }
};

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override { g_trace.clear(); }
  void TearDown() override { forms::testing::close_all_windows(); }
};

TEST_F(MenuTest, ItemsAreCreatedBeforeTheyAreAppendedAndDestroyedAfterTheirOwner) {
  {
    // Lives only in this inner block, so its destruction is already in g_trace when the whole
    // trace is compared below.
    auto m = forms::create<m_tree>();
    forms::menu* file = m->item(1);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->upper_bound(), 5);
    EXPECT_EQ(file->item(3)->text(), "隐藏") << "a hidden item keeps its place";
    EXPECT_FALSE(file->item(3)->visible());
    EXPECT_TRUE(file->item(2)->is_separator());
    // One past the upper bound of 5 gives null instead of an error.
    EXPECT_EQ(file->item(6), nullptr);
    // Searches below the top level and ignores case: "M_D" finds m_d inside m_file.
    EXPECT_EQ(m->find_item("M_D"), file->item(5));
    // Two separators around a hidden item both stay.
    QMenu* q = file->submenu();
    EXPECT_FALSE(q->separatorsCollapsible());
    EXPECT_EQ(q->actions().size(), 5);
    EXPECT_EQ(m->parentwindow(), nullptr);
    EXPECT_EQ(file->item(5)->qualified_name(), "m_tree.m_file.m_d");
  }
  // Destroying runs from the owner to its items, in the same order as creating: root, then m_file,
  // then its five children.
  EXPECT_EQ(g_trace,
            (std::vector<std::string>{"create root", "create m_file", "create m_i", "create m_-1", "create m_hidden",
                                      "create m_-2", "create m_d", "destroy root", "destroy m_file", "destroy m_i",
                                      "destroy m_-1", "destroy m_hidden", "destroy m_-2", "destroy m_d"}));
}

TEST_F(MenuTest, ASeparatorIsDrawnAsALineWithoutItsText) {
  auto m = forms::create<m_tree>();
  forms::menu* file = m->item(1);
  QMenu* q = file->submenu();
  QAction* sep = file->item(2)->action();
  EXPECT_EQ(file->item(2)->text(), "-");
  EXPECT_TRUE(sep->isSeparator());
  EXPECT_TRUE(sep->text().isEmpty());
  // Nothing as dark as text is painted in the separator's row.
  q->adjustSize();
  const QImage img = q->grab().toImage();
  const QRect row = q->actionGeometry(sep);
  // An empty row would make the pixel loops run zero times and the check for dark pixels pass
  // without testing anything.
  ASSERT_FALSE(row.isEmpty());
  // qGray runs from 0, black, to 255, white. Values below 96 count as dark enough to be text; the
  // separator's own line has to stay lighter than that.
  int dark = 0;
  for (int y = row.top(); y <= row.bottom(); ++y)
    for (int x = row.left(); x <= row.right(); ++x)
      if (qGray(img.pixel(x, y)) < 96) ++dark;
  EXPECT_EQ(dark, 0);
  // The items around it still show their captions.
  EXPECT_EQ(file->item(1)->action()->text(), "新增(&I)");
}

TEST_F(MenuTest, ShortcutCodesAreVirtualKeysWithModifiers) {
  struct row {
    int code;
    QKeySequence keys;
  };
  // The low byte is the virtual key, the bits above it the modifiers. 627 is 0x273: 0x73 for F4
  // plus 0x200 for Alt. 1136 is 0x470: 0x70 for F1 plus 0x400 for Shift. 0x153 is 0x53 for S plus
  // 0x100 for Ctrl. Code 0 clears the shortcut.
  const row rows[] = {{627, QKeySequence(Qt::AltModifier | Qt::Key_F4)},
                      {1136, QKeySequence(Qt::ShiftModifier | Qt::Key_F1)},
                      {0x0153, QKeySequence(Qt::ControlModifier | Qt::Key_S)},
                      {0, QKeySequence()}};
  forms::menu m;
  for (const row& r : rows) {
    m.set_shortcut(r.code);
    EXPECT_EQ(m.action()->shortcut(), r.keys) << r.code;
  }
  m.set_text("退出系统\tAlt+F4");
  EXPECT_EQ(m.action()->text(), "退出系统\tAlt+F4");
}

TEST_F(MenuTest, APostedClickedRunsAfterTheEventThatPostedIt) {
  auto w = forms::open<w_list>();
  forms::menu item;
  item.script("clicked", [] { trace("clicked"); });
  w->st_1->script("clicked", [&] {
    // Only queues the call, so "event ends" is traced first. The click helper returns after the
    // queue has run, and the trace is complete by then.
    item.post_event("clicked");
    trace("event ends");
  });
  forms::testing::click(*w->st_1);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"event ends", "clicked"}));
  // A disabled item is not chosen by a click.
  g_trace.clear();
  item.set_enabled(false);
  forms::testing::click(item);
  EXPECT_TRUE(g_trace.empty());
}

TEST_F(MenuTest, APopupReturnsAfterTheChosenClickedAndRunsNoPostedCallWhileOpen) {
  auto w = forms::open<w_list>();
  bool posted_ran_while_open = false;
  w->script("ue_posted", [] { trace("posted"); });
  w->st_1->script("clicked", [&] {
    auto menu = forms::create<m_tree>();
    forms::menu* file = menu->item(1);
    file->item(1)->script("clicked", [] { trace("insert clicked"); });
    // Posted before the pop-up opens, so it is waiting the whole time the menu is shown. It may
    // run only after this handler has returned.
    w->post_event("ue_posted");
    // The user picks the first entry a moment after the pop-up appears.
    QTimer::singleShot(0, [&] {
      // popmenu blocks, so the choice has to come from a timer that fires in its event loop. The
      // extra 20 ms let the pop-up appear first. The captured locals are still alive then, as the
      // handler hasn't returned.
      QTimer::singleShot(20, [&] {
        posted_ran_while_open = std::find(g_trace.begin(), g_trace.end(), "posted") != g_trace.end();
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(popup, nullptr);
        // Selects the entry and presses Return, so the choice goes through Qt's own menu handling
        // and not through a direct call of the script.
        popup->setActiveAction(popup->actions().at(0));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(popup, &enter);
      });
    });
    // Returns 1 after the chosen item's clicked has run, hence "insert clicked" before "popmenu
    // returned".
    EXPECT_EQ(file->popmenu(100, 120), 1);
    trace("popmenu returned");
    EXPECT_EQ(file->parentwindow(), w.get()) << "a pop-up takes the window it was shown over";
  });
  forms::testing::click(*w->st_1);
  EXPECT_FALSE(posted_ran_while_open);
  EXPECT_EQ(events_only(), (std::vector<std::string>{"insert clicked", "popmenu returned", "posted"}));
}

TEST_F(MenuTest, AMenuMadeOnEveryRightClickPostsToItsWindowAndGoesWithTheClick) {
  auto w = forms::open<w_list>();
  // Answers each pop-up with item 5, which is m_d, so no timer or key press is needed here.
  forms::testing::popup_script pick([](forms::menu& popup) { return popup.item(5); });
  std::vector<forms::ref<forms::menu>> made;
  w->st_1->script("rbuttondown", [&](unsigned long, int xpos, int ypos) {
    auto m = forms::create<m_tree>();
    // The reference doesn't keep the menu alive: m owns it, and the entry turns false when the
    // handler ends.
    made.emplace_back(m.get());
    // The event gives the position relative to the label, while popmenu expects it relative to the
    // window, so the label's own position is added.
    m->item(1)->popmenu(w->st_1->x() + xpos, w->st_1->y() + ypos);
    trace("handler ends");
  });
  for (int i = 0; i < 3; ++i) {
    QWidget* label = w->st_1->widget();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 5), label->mapToGlobal(QPointF(10, 5)), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(label, &press);
  }
  ASSERT_EQ(made.size(), 3u);
  for (const auto& m : made) EXPECT_FALSE(m) << "each menu is freed once its click is over";
  ASSERT_EQ(pick.shown().size(), 3u);
  EXPECT_EQ(pick.shown()[0].text, "文件");
  // The label starts at 10 units and the press is 10 pixels into it, so only the second part needs
  // converting.
  EXPECT_EQ(pick.shown()[0].x, 10 + forms::pixel_to_unit_x(10));
  EXPECT_EQ(pick.shown()[0].y, 10 + forms::pixel_to_unit_y(5));
  // What the chosen item posts runs after the right click's event, as posted by it.
  EXPECT_EQ(events_only(), (std::vector<std::string>{"handler ends", "ue_delete", "handler ends", "ue_delete",
                                                    "handler ends", "ue_delete"}));
}

TEST_F(MenuTest, AMenuWithoutAWindowCannotPopUp) {
  // A pop-up takes the window it is shown over, so none may be open if popmenu is to fail with -1.
  forms::testing::close_all_windows();
  auto m = forms::create<m_tree>();
  EXPECT_EQ(m->item(1)->popmenu(0, 0), -1);
}

}  // namespace

namespace {

TEST_F(MenuTest, ACommandOfAMenuWithoutAWindowIsTheNullObjectError) {
  forms::testing::message_script boxes;
  auto m = forms::create<m_tree>();
  // m_d finds no parent window to post to. The error doesn't reach the test as an exception; it is
  // shown in one box that names the item by its full path.
  forms::testing::click(*m->item(1)->item(5));
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_NE(boxes.shown()[0].text.find("空对象引用"), std::string::npos);
  EXPECT_NE(boxes.shown()[0].text.find("m_tree.m_file.m_d"), std::string::npos);
}

}  // namespace
