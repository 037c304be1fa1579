// MDI frames: the menu bar, sheets in their arrangements, the active sheet, the window list, and
// closing a frame with its sheets.
#include <gtest/gtest.h>

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <string>
#include <vector>

#include "forms/testing/ui_testing.h"
#include "forms/ui/ui.h"

namespace {

// Opens small windows and a menu bar in an MDI frame and checks which sheet is active, how the
// sheets are stacked and placed, and in which order events run. The events append to g_trace,
// which SetUp clears; TearDown closes the windows a test leaves open. The frame's open event opens
// a home sheet, so a frame starts with one sheet before a test adds its own. The handles that the
// open functions return turn false once their window is closed, and the tests use that to see what
// survived.
std::vector<std::string> g_trace;
void trace(std::string s) { g_trace.push_back(std::move(s)); }

class m_test_bar : public forms::menu {
  FORMS_CLASS(m_test_bar, forms::menu)
 public:
  // Appending fixes the positions the tests use, counted from one: m_system is item 1 of the bar,
  // m_window item 2, and m_s_exit is item 1 of m_system.
  void on_create() override {
    super::on_create();
    trace("bar.create");
    auto* m_system = create_item("m_system");
    m_system->set_text("系统管理(&S)");
    auto* m_s_exit = m_system->create_item("m_s_exit");
    m_s_exit->set_text("退出系统\tAlt+F4");
    m_s_exit->set_shortcut(627);
    // The owning window is looked up at the click, not when the item is built, so the item closes
    // whichever frame the bar belongs to by then.
    m_s_exit->script("clicked", [m_s_exit] {
      trace("exit.clicked");
      forms::close(m_s_exit->parentwindow());
    });
    m_system->append(m_s_exit);
    auto* m_window = create_item("m_window");
    m_window->set_text("窗口(&W)");
    m_window->add_item("m_cascade", "层叠");
    append(m_system);
    append(m_window);
  }
  void on_destroy() override {
    trace("bar.destroy");
    super::on_destroy();
  }
};
FORMS_REGISTER(m_test_bar, menu);

class w_home : public forms::window {
  FORMS_CLASS(w_home, forms::window)
 public:
  w_home() { set_title("首页"); }
  // Clearing bringtotop inside the activate event keeps this sheet at the bottom from its first
  // activation on, so a later setfocus makes it active without raising it over the work sheets.
  void on_activate() override {
    trace("home.activate");
    set_bringtotop(false);
  }
};
FORMS_REGISTER(w_home, window);

class w_work : public forms::window {
  FORMS_CLASS(w_work, forms::window)
 public:
  // Returned by closequery: 0 lets the sheet close, 1 refuses and so keeps its frame open as well.
  long keep = 0;
  w_work() {
    set_title("维修单");
    move(100, 80);
    resize(1600, 1000);
  }
  void on_activate() override { trace("work.activate"); }
  long on_closequery() override { return keep; }
  void on_close() override { trace("work.close"); }
};
FORMS_REGISTER(w_work, window);

class w_frame : public forms::window {
  FORMS_CLASS(w_frame, forms::window)
 public:
  forms::mdiclient* mdi_1;
  w_frame() {
    set_windowtype(forms::window_type::mdi);
    set_title("睿岱川汽车美容快修管理系统V8.0");
    set_menuname("m_test_bar");
    resize(2533, 1408);
    mdi_1 = add<forms::mdiclient>("mdi_1");
  }
  // The home sheet is opened before the trace line, so "home.activate" comes ahead of "frame.open"
  // in the expected traces.
  void on_open() override {
    set_windowstate(forms::window_state::maximized);
    forms::open_sheet<w_home>(*this, 20, forms::arrange_open::layered);
    trace("frame.open");
  }
  // Keeps the client area as large as the frame's inside. The layered home sheet fills that area,
  // so its expected geometry depends on this.
  long on_resize(unsigned long, int newwidth, int newheight) override {
    mdi_1->move(0, 0);
    mdi_1->resize(newwidth, newheight);
    return 0;
  }
  void on_close() override { trace("frame.close"); }
};

class MdiTest : public ::testing::Test {
 protected:
  void SetUp() override { g_trace.clear(); }
  void TearDown() override { forms::testing::close_all_windows(); }
  // Qt lists the sub-windows from bottom to top, so the last entry is the topmost sheet. Each is
  // matched to its sheet by widget pointer, as Qt knows nothing of forms::window.
  static std::vector<forms::window*> stacking(forms::window& frame) {
    std::vector<forms::window*> r;
    for (QMdiSubWindow* s : frame.mdi_client()->area()->subWindowList(QMdiArea::StackingOrder)) {
      for (forms::window* w : frame.sheets()) {
        if (w->widget() == s) r.push_back(w);
      }
    }
    return r;
  }
};

TEST_F(MdiTest, TheLayeredHomeSheetStaysBehindTheWorkSheets) {
  auto frame = forms::open<w_frame>();
  ASSERT_TRUE(frame);
  // The frame's open event keeps no handle to the home sheet, so the test fetches it by its class.
  auto home = forms::last_instance<w_home>();
  ASSERT_TRUE(home);
  EXPECT_TRUE(home->is_sheet());
  EXPECT_EQ(home->parentwindow(), frame.get());
  EXPECT_EQ(home->widget()->geometry(), frame->mdi_client()->area()->viewport()->rect());
  EXPECT_EQ(frame->getactivesheet(), home.get());

  auto work = forms::open_sheet<w_work>(*frame, 8, forms::arrange_open::original);
  ASSERT_TRUE(work);
  EXPECT_EQ(frame->getactivesheet(), work.get());
  // The original arrangement keeps the sheet's own place and size, converted from units to pixels.
  // 1600 units wide become 350 pixels, or 7/32 each, so x = 100 gives 21.875, cut to 21. 1000
  // units high become 250, a quarter each, so y = 80 gives 20.
  EXPECT_EQ(work->widget()->geometry(), QRect(21, 20, 350, 250));
  EXPECT_EQ(stacking(*frame), (std::vector<forms::window*>{home.get(), work.get()}));

  // Activated, the home sheet stays behind.
  home->setfocus();
  // Active and topmost differ here: the home sheet has the focus while the work sheet still lies
  // above it.
  EXPECT_EQ(frame->getactivesheet(), home.get());
  EXPECT_EQ(stacking(*frame), (std::vector<forms::window*>{home.get(), work.get()}));
  EXPECT_EQ(g_trace, (std::vector<std::string>{"bar.create", "home.activate", "frame.open", "work.activate",
                                               "home.activate"}));

  // Closing the work sheet leaves the home sheet active.
  work->setfocus();
  forms::close(work);
  EXPECT_EQ(frame->getactivesheet(), home.get());
  EXPECT_EQ(frame->sheets(), (std::vector<forms::window*>{home.get()}));
}

TEST_F(MdiTest, TheMenuBarBelongsToTheFrameAndListsItsSheets) {
  auto frame = forms::open<w_frame>();
  forms::menu* bar = frame->menuid();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->classname(), "m_test_bar");
  EXPECT_EQ(bar->item(1)->item(1)->parentwindow(), frame.get());
  EXPECT_EQ(bar->item(1)->item(1)->action()->shortcut(), QKeySequence(Qt::AltModifier | Qt::Key_F4));
  auto work = forms::open_sheet<w_work>(*frame, 8, forms::arrange_open::original);
  // Both list positions lie beyond the two items of the bar: the last item lists the sheets.
  QStringList listed;
  // Only checkable entries are sheets; the filter drops separators and the bar's own m_cascade.
  // The star added to a checked entry marks the active sheet.
  for (QAction* a : bar->item(2)->submenu()->actions()) {
    if (!a->isSeparator() && a->isCheckable()) listed << a->text() + (a->isChecked() ? "*" : "");
  }
  EXPECT_EQ(listed, (QStringList{"&1 首页", "&2 维修单*"}));
  // The exit item closes the frame that owns the menu: sheets first, then the frame; the menu
  // is destroyed with it.
  g_trace.clear();
  forms::testing::click(*bar->item(1)->item(1));
  EXPECT_FALSE(frame);
  // The home sheet closes too, but w_home traces no close event, so only the work sheet shows up
  // before the frame.
  EXPECT_EQ(g_trace, (std::vector<std::string>{"exit.clicked", "work.close", "frame.close", "bar.destroy"}));
  EXPECT_TRUE(forms::open_windows().empty());
}

TEST_F(MdiTest, ASheetThatRefusesToCloseKeepsTheFrameOpen) {
  auto frame = forms::open<w_frame>();
  auto work = forms::open_sheet<w_work>(*frame, 8, forms::arrange_open::original);
  work->keep = 1;
  // A refused close returns -1 and leaves frame and sheet usable; once keep is 0 the same call
  // returns 1.
  EXPECT_EQ(forms::close(frame), -1);
  EXPECT_TRUE(frame);
  EXPECT_TRUE(work);
  work->keep = 0;
  EXPECT_EQ(forms::close(frame), 1);
  EXPECT_FALSE(work);
}

TEST_F(MdiTest, ASheetNeedsAnOpenFrameAndAnUnknownClassIsAnError) {
  forms::testing::message_script boxes;
  // w_work is opened here as a plain window. It has no MDI client, so it can't hold a sheet and
  // the open throws.
  auto plain = forms::open<w_work>();
  EXPECT_THROW(forms::open_sheet<w_home>(*plain), forms::runtime_error);
  auto frame = forms::open<w_frame>();
  EXPECT_THROW(forms::open_sheet("w_nothing", *frame, 8), forms::runtime_error);
  auto by_name = forms::open_sheet_with_parm("w_work", forms::value("J0001"), *frame, 3, forms::arrange_open::cascaded);
  ASSERT_TRUE(by_name);
  EXPECT_EQ(by_name->parentwindow(), frame.get());
}

class w_late : public forms::window {
  FORMS_CLASS(w_late, forms::window)
 public:
  w_late() { set_title("迟到的工作表"); }
};
FORMS_REGISTER(w_late, window);

// A sheet's close event that opens another sheet while its frame closes: the open fails, and no
// sheet outlives the frame (its parent window would be gone).
TEST_F(MdiTest, NoSheetOpensIntoAFrameThatIsClosing) {
  struct case_ {
    const char* name;
    bool by_menu;  // the frame closed from its menu's clicked, else outside any event
  };
  // Both ways of closing must end alike. In the second, the close starts inside the clicked event
  // of a menu item that the frame itself owns.
  for (const case_ c : {case_{"closed outside any event", false}, case_{"closed from a clicked event", true}}) {
    SCOPED_TRACE(c.name);
    forms::testing::message_script boxes;
    auto frame = forms::open<w_frame>();
    auto work = forms::open_sheet<w_work>(*frame, 8, forms::arrange_open::original);
    // A plain reference is enough for the script, because the sheet's close event runs while the
    // frame is still closing and so still exists.
    forms::window& f = *frame;
    work->script("close", [&f] { forms::open_sheet<w_late>(f, 8); });
    if (c.by_menu) {
      forms::testing::click(*frame->menuid()->item(1)->item(1));
    } else {
      EXPECT_EQ(forms::close(frame), 1);
    }
    EXPECT_FALSE(frame);
    EXPECT_FALSE(work);
    EXPECT_TRUE(forms::open_windows().empty());
    // The failed open may or may not leave a w_late object behind. If one is left, it must be
    // neither open nor tied to the frame that is gone.
    if (auto late = forms::last_instance<w_late>()) {
      EXPECT_FALSE(late->is_open());
      EXPECT_EQ(late->parentwindow(), nullptr);
    }
    // The error thrown inside the close script doesn't stop the close; it ends up as a single
    // message box. The count is asserted first because the next check reads entry 0.
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_NE(boxes.shown()[0].text.find("不能打开工作表 w_late：框架窗口 w_frame 正在关闭"), std::string::npos)
        << boxes.shown()[0].text;
  }
}

TEST_F(MdiTest, OpeningAClassByItsNameReusesTheWindowItsGlobalReferenceHolds) {
  auto frame = forms::open<w_frame>();
  // Class names are matched without regard to case: "W_WORK" and "w_work" lead to the same window.
  auto sheet = forms::open_class_sheet("W_WORK", *frame, 8, 2);
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->parentwindow(), frame.get());
  EXPECT_EQ(forms::open_class_sheet("w_work", *frame, 8, forms::arrange_open::original), sheet) << "not a second";
  EXPECT_EQ(forms::open_class("w_work"), sheet) << "Open(w_work) brings the open one to the top";
  EXPECT_EQ(frame->sheets().size(), 2u);  // the home sheet and the one work sheet
  // Closing empties the reference held for the class, so the next open_class creates a new window,
  // and without a frame that is no sheet.
  forms::close(sheet);
  auto window = forms::open_class("w_work");
  ASSERT_TRUE(window);
  EXPECT_FALSE(window->is_sheet()) << "none is open now: a new window";
  EXPECT_THROW(forms::open_class("w_nothing"), forms::runtime_error);
}

}  // namespace

namespace {

class w_bad_menu : public forms::window {
  FORMS_CLASS(w_bad_menu, forms::window)
 public:
  w_bad_menu() { set_menuname("m_no_such_menu"); }
};

TEST_F(MdiTest, AMenuNameThatNamesNoMenuFailsTheOpen) {
  // The open must throw and also leave nothing behind, so no window without its menu stays in the
  // list of open ones.
  EXPECT_THROW(forms::open<w_bad_menu>(), forms::runtime_error);
  EXPECT_TRUE(forms::open_windows().empty());
}

}  // namespace
