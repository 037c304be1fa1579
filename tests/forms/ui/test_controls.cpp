// The standard controls: what their scripts read and write, and the events the user raises.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QFocusEvent>
#include <QFont>
#include <QFontInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <string>
#include <vector>

#include "forms/core/text.h"
#include "forms/testing/testing.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/ui.h"

namespace {

// Filled by the scripts of w_form and by those the tests attach. ControlTest empties it before
// each case, so a test sees just the events raised since its form was opened.
std::vector<std::string> g_trace;
void trace(std::string s) { g_trace.push_back(std::move(s)); }

class w_form : public forms::window {
  FORMS_CLASS(w_form, forms::window)
 public:
  forms::dropdownlistbox* ddlb_1;
  forms::singlelineedit* sle_1;
  forms::multilineedit* mle_text;
  forms::groupbox* gb_1;
  forms::radiobutton *rb_1, *rb_2, *rb_3, *rb_4;
  forms::picture* p_1;
  forms::tab* tab_1;
  forms::tabpage *tabpage_1, *tabpage_2;
  forms::statictext* st_in_page;
  w_form() {
    resize(3000, 2000);
    ddlb_1 = add<forms::dropdownlistbox>("ddlb_1", 10, 10, 763, 404);
    sle_1 = add<forms::singlelineedit>("sle_1", 10, 500, 763, 84);
    mle_text = add<forms::multilineedit>("mle_text", 10, 600, 763, 300);
    gb_1 = add<forms::groupbox>("gb_1", 1000, 10, 800, 400);
    gb_1->set_text("付款方式");
    gb_1->set_textcolor(forms::colour::red);
    // The place of the buttons matters. The group box covers x 1000 to 1800 and y 10 to 410, so
    // rb_1 and rb_2 at x 1020 lie inside it, while rb_3 and rb_4 at x 2000 lie outside. All four
    // are added to the window itself, not to the box.
    rb_1 = add<forms::radiobutton>("rb_1", 1020, 100, 300, 60);
    rb_2 = add<forms::radiobutton>("rb_2", 1020, 200, 300, 60);
    rb_3 = add<forms::radiobutton>("rb_3", 2000, 100, 300, 60);
    rb_4 = add<forms::radiobutton>("rb_4", 2000, 200, 300, 60);
    p_1 = add<forms::picture>("p_1", 10, 1000, 400, 400);
    tab_1 = add<forms::tab>("tab_1", 1000, 1000, 1800, 900);
    tabpage_1 = tab_1->add_page("tabpage_1", "维修项目");
    tabpage_2 = tab_1->add_page("tabpage_2", "配件");
    // The control's name is "st_1", unlike the member, and it is that name which ends the path
    // tab_1.tabpage_2.st_1.
    st_in_page = tabpage_2->add<forms::statictext>("st_1", 10, 10, 300, 60);
    tab_1->script("selectionchanged", [](int oldindex, int newindex) {
      trace("tab " + std::to_string(oldindex) + "->" + std::to_string(newindex));
    });
    ddlb_1->script("selectionchanged", [](int index) { trace("selectionchanged " + std::to_string(index)); });
    ddlb_1->script("modified", [this] { trace("modified " + ddlb_1->text()); });
  }
};

class ControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_trace.clear();
    w = forms::open<w_form>();
    // A fatal failure in SetUp keeps the test body from running, so the bodies can use w without
    // checking it.
    ASSERT_TRUE(w);
  }
  void TearDown() override { forms::testing::close_all_windows(); }
  forms::ref<w_form> w;
};

// A control with a text colour of its own still shows when it is disabled: its text greys as the
// desktop's does.
TEST_F(ControlTest, ADisabledControlGreysItsTextWhateverItsColour) {
  forms::statictext& st = *w->st_in_page;
  st.set_textcolor(forms::colour::red);
  // The application's palette for this kind of widget, without the red just set on the widget
  // itself. That makes it the reference for the grey of disabled text.
  const QPalette desktop = QApplication::palette(st.widget());
  const QColor red = st.widget()->palette().color(QPalette::Active, QPalette::WindowText);
  EXPECT_EQ(red, QColor(255, 0, 0));
  st.set_enabled(false);
  const QPalette p = st.widget()->palette();
  EXPECT_EQ(p.color(QPalette::Disabled, QPalette::WindowText), desktop.color(QPalette::Disabled, QPalette::WindowText));
  EXPECT_NE(p.color(QPalette::Disabled, QPalette::WindowText), red);
  // The red stays in the active colours while the control is disabled, so it is not lost by
  // greying the text.
  EXPECT_EQ(p.color(QPalette::Active, QPalette::WindowText), red);
}

// Items count from 1, and the search begins after the start index without wrapping round. "000" is
// found at 1 from 0, at 2 from 1, and not at all from 3. A start of -5 works like 0, and 9, past
// the end, finds nothing. The text has to begin the item: "李" stands inside item 2 and gives -1.
TEST_F(ControlTest, TheDropDownListFindsItemsByTheirFirstBytes) {
  forms::dropdownlistbox& d = *w->ddlb_1;
  for (const char* item : {"0001&张三", "0002&李四", "0010&王五", "张三丰"}) d.additem(item);
  struct row {
    const char* text;
    int start;
    int found;
  };
  const row rows[] = {{"0001", 0, 1}, {"000", 0, 1},  {"000", 1, 2}, {"000", 3, -1}, {"001", 0, 3},
                      {"张三", 0, 4}, {"张", 1, 4},    {"李", 0, -1}, {"", 2, 3},     {"0002&李四", 0, 2},
                      {"0001", -5, 1}, {"0001", 9, -1}};
  for (const row& r : rows) EXPECT_EQ(d.finditem(r.text, r.start), r.found) << r.text << " after " << r.start;
  EXPECT_EQ(d.text(2), "0002&李四");
  EXPECT_EQ(d.text(5), "");
  EXPECT_EQ(d.totalitems(), 4);
  EXPECT_EQ(d.selectitem("0010", 0), 3);
  EXPECT_EQ(d.text(), "0010&王五");
  // An index past the last item is refused with -1, just as text(5) above gives an empty text for
  // an item that does not exist.
  EXPECT_EQ(d.selectitem(9), -1);
  EXPECT_TRUE(g_trace.empty()) << "a script's selection raises no event";
}

// The shown text and the chosen item are kept apart. A text that is not in the list is still
// shown, with 0 as the selected index; a text equal to an item also selects it, so "0001" gives 1.
TEST_F(ControlTest, TheDropDownListKeepsAnyTextTheScriptSets) {
  forms::dropdownlistbox& d = *w->ddlb_1;
  d.additem("0001");
  d.additem("0002");
  d.selectitem(2);
  d.set_text("");
  EXPECT_EQ(d.text(), "");
  EXPECT_EQ(d.selected_index(), 0);
  d.set_text("9999");
  EXPECT_EQ(d.text(), "9999");
  EXPECT_EQ(d.selecttext(1, 2), -1) << "a pick-only box has no text to select";
  d.set_text("0001");
  EXPECT_EQ(d.selected_index(), 1);
  d.reset();
  EXPECT_EQ(d.totalitems(), 0);
  EXPECT_EQ(d.text(), "");

  // From here the box can be typed into, so selecttext works on the Qt line edit inside it, where
  // it returned -1 before.
  d.set_allowedit(true);
  d.additem("0001&张三");
  d.set_text("0001&张三");
  // Byte positions: "0001&" is 5 bytes, each Chinese character 2.
  EXPECT_EQ(d.selecttext(6, 4), 4);
  EXPECT_EQ(static_cast<QComboBox*>(d.widget())->lineEdit()->selectedText().toStdString(), "张三");
  // Three bytes from position 6 hold one whole character and half of the next. The half is dropped
  // and the result is the 2 bytes really selected.
  EXPECT_EQ(d.selecttext(6, 3), 2) << "a character is never split";
  d.set_text("不在列表里");
  EXPECT_EQ(d.text(), "不在列表里");
}

// The earlier selectitem raises nothing, so both entries come from the key press, which moves from
// item 1 to item 2. The new text is already in place when "modified" runs.
TEST_F(ControlTest, PickingAnItemRaisesSelectionChangedThenModified) {
  forms::dropdownlistbox& d = *w->ddlb_1;
  d.additem("0001");
  d.additem("0002");
  d.selectitem(1);
  d.setfocus();
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QApplication::sendEvent(d.widget(), &down);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"selectionchanged 2", "modified 0002"}));
}

// The widget holds bare line feeds, and text() turns each into CR LF. The input mixes both kinds,
// which shows that an existing CR LF is not doubled.
TEST_F(ControlTest, TheMultiLineEditGivesLineBreaksAsCrLf) {
  w->mle_text->set_text("第一行\n第二行\r\n第三行");
  EXPECT_EQ(w->mle_text->text(), "第一行\r\n第二行\r\n第三行");
  EXPECT_EQ(static_cast<QPlainTextEdit*>(w->mle_text->widget())->toPlainText().toStdString(),
            "第一行\n第二行\n第三行");
  w->mle_text->set_text("");
  EXPECT_EQ(w->mle_text->text(), "");
}

TEST_F(ControlTest, TheSingleLineEditLimitsTypingInBytesAndHidesPasswords) {
  forms::singlelineedit& e = *w->sle_1;
  e.set_limit(8);
  e.setfocus();
  // One event per character, as in typing; the edit takes the character from the event's text, not
  // from its key code. Chinese characters count 2 bytes each towards the limit, so the four make 2
  // + 2 + 2 + 1 = 7 of 8.
  for (const char* ch : {"张", "三", "丰", "x"}) {
    QKeyEvent k(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8(ch));
    QApplication::sendEvent(e.widget(), &k);
  }
  EXPECT_EQ(e.text(), "张三丰x");  // 7 bytes
  QKeyEvent k(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8("四"));
  QApplication::sendEvent(e.widget(), &k);
  EXPECT_EQ(e.text(), "张三丰x") << "two more bytes would pass the limit";
  e.set_text("");
  e.set_password(true);
  EXPECT_EQ(static_cast<QLineEdit*>(e.widget())->echoMode(), QLineEdit::Password);
  e.set_displayonly(true);
  EXPECT_TRUE(static_cast<QLineEdit*>(e.widget())->isReadOnly());
}

// A click clears the other buttons of the same group only. Setting the state from a script does
// the same: checking rb_4 clears rb_3 and leaves rb_2 in the box alone.
TEST_F(ControlTest, RadioButtonsGroupByParentAndGroupBox) {
  forms::testing::click(*w->rb_1);
  forms::testing::click(*w->rb_3);
  EXPECT_TRUE(w->rb_1->checked()) << "rb_1 lies in the group box, rb_3 outside it";
  EXPECT_TRUE(w->rb_3->checked());
  forms::testing::click(*w->rb_2);
  EXPECT_FALSE(w->rb_1->checked());
  EXPECT_TRUE(w->rb_2->checked());
  w->rb_4->set_checked(true);
  EXPECT_FALSE(w->rb_3->checked());
  EXPECT_TRUE(w->rb_2->checked());
}

// The files are saved as Login_MR.bmp and in the folder win, then asked for as login_mr.bmp and
// under WIN with backslashes. The lookup must ignore case and translate the separators even where
// the file system does neither. Relative names start at the install directory.
TEST_F(ControlTest, APictureShowsItsFileAndAMissingFileShowsNothing) {
  QImage img(40, 24, QImage::Format_RGB32);
  img.fill(QColor(10, 200, 30));
  std::filesystem::create_directories(forms::testing::install_dir() / "resvnpic" / "win");
  ASSERT_TRUE(img.save(QString::fromStdString((forms::testing::install_dir() / "resvnpic/win/Login_MR.bmp").string())));
  ASSERT_TRUE(img.save(QString::fromStdString((forms::testing::install_dir() / "resvnpic/win/splash.jpg").string())));
  forms::picture& p = *w->p_1;
  p.set_picturename("resvnpic\\win\\nothing.gif");
  EXPECT_FALSE(p.has_image());
  p.set_picturename("resvnpic\\win\\login_mr.bmp");
  EXPECT_TRUE(p.has_image());
  EXPECT_EQ(p.width(), 400) << "the picture fills the control";
  p.set_originalsize(true);
  // Measured on the Qt widget because the image size is in pixels, while width() answers in the
  // runtime's own units.
  EXPECT_EQ(p.widget()->size(), QSize(40, 24));
  p.set_picturename(".\\resvnpic\\WIN\\splash.jpg");
  EXPECT_TRUE(p.has_image());
  // A disabled picture still shows its picture but takes no clicks.
  int clicks = 0;
  p.script("clicked", [&] { ++clicks; });
  forms::testing::click(p);
  p.set_enabled(false);
  forms::testing::click(p);
  EXPECT_EQ(clicks, 1);
  // The Qt widget stays enabled, so it is the control that must refuse the click, not Qt.
  EXPECT_TRUE(p.widget()->isEnabled());
}

// Pages count from 1 in the runtime and from 0 in Qt, so page 1 is isTabVisible(0) and page 2 is
// tabText(1). Page 2 is selected before page 1 is hidden, so the hiding leaves the current page
// alone. Unlike the drop-down list, a tab raises its event for a script's selection too; the
// refused selecttab(1) raises none.
TEST_F(ControlTest, TabPagesAreReachedByPathAndRaiseSelectionChanged) {
  EXPECT_EQ(w->find_control("tab_1.tabpage_2.st_1"), w->st_in_page);
  EXPECT_EQ(w->find_control("TAB_1.TabPage_2.ST_1"), w->st_in_page);
  EXPECT_EQ(w->find_control("tab_1.tabpage_3.st_1"), nullptr);
  EXPECT_EQ(w->st_in_page->parent(), w->tabpage_2);
  EXPECT_EQ(w->tabpage_2->parent(), w->tab_1);
  EXPECT_EQ(w->tab_1->parent(), w.get());
  EXPECT_EQ(w->st_in_page->parent_window(), w.get());
  EXPECT_EQ(w->tab_1->selectedtab(), 1);
  EXPECT_EQ(w->tab_1->selecttab(2), 1);
  EXPECT_EQ(w->tab_1->selectedtab(), 2);
  w->tabpage_1->set_visible(false);
  EXPECT_EQ(w->tab_1->page(1), w->tabpage_1) << "a hidden page keeps its number";
  EXPECT_EQ(w->tab_1->selecttab(1), -1);
  EXPECT_FALSE(static_cast<QTabWidget*>(w->tab_1->widget())->isTabVisible(0));
  w->tabpage_2->set_text("配件明细");
  EXPECT_EQ(static_cast<QTabWidget*>(w->tab_1->widget())->tabText(1).toStdString(), "配件明细");
  EXPECT_EQ(g_trace, (std::vector<std::string>{"tab 1->2"}));
}

TEST_F(ControlTest, ATabPageReportsItsPlaceBelowTheTabs) {
  // What lies under a control on a page is found by adding the page's place in the tab to the
  // tab's in the window: the page starts below the row of tabs, the hidden one too.
  forms::testing::pump();
  auto* tabs = static_cast<QTabWidget*>(w->tab_1->widget());
  QWidget* shown = tabs->currentWidget();
  ASSERT_EQ(shown, w->tabpage_1->widget());
  const QPoint at = shown->mapTo(tabs, QPoint(0, 0));
  EXPECT_GE(at.y(), tabs->tabBar()->height());
  // Both pages are held against the widget of the shown one, since the hidden page must report the
  // same place and size.
  for (forms::tabpage* p : {w->tabpage_1, w->tabpage_2}) {
    SCOPED_TRACE(p->text());
    EXPECT_EQ(p->x(), forms::pixel_to_unit_x(at.x()));
    EXPECT_EQ(p->y(), forms::pixel_to_unit_y(at.y()));
    EXPECT_EQ(p->width(), forms::pixel_to_unit_x(shown->width()));
    EXPECT_EQ(p->height(), forms::pixel_to_unit_y(shown->height()));
  }
  // The tab grown: the pages follow.
  const int before = w->tabpage_1->height();
  w->tab_1->resize(1800, 1200);
  forms::testing::pump();
  EXPECT_GT(w->tabpage_1->height(), before);
  EXPECT_EQ(w->tabpage_1->height(), forms::pixel_to_unit_y(w->tabpage_1->widget()->height()));
}

TEST(Appearance, ColourCodesAndFontFaces) {
  struct row {
    long code;
    QColor colour;
  };
  // Red is the lowest byte of a code and blue the third: 255 is pure red, 16711680 is 255 x 65536
  // and so pure blue, and 8388608 is 128 x 65536. The named system colours have fixed values here,
  // whatever the desktop uses.
  const row rows[] = {{forms::rgb(192, 220, 192), QColor(192, 220, 192)},
                      {255, QColor(255, 0, 0)},
                      {16711680, QColor(0, 0, 255)},
                      {8388608, QColor(0, 0, 128)},
                      {forms::colour::window_text, QColor(0, 0, 0)},
                      {forms::colour::button_face, QColor(192, 192, 192)},
                      {forms::colour::button_face_alt, QColor(192, 192, 192)},
                      {forms::colour::app_workspace, QColor(128, 128, 128)},
                      {forms::colour::window_background, QColor(255, 255, 255)}};
  for (const row& r : rows) EXPECT_EQ(forms::to_qcolor(r.code), r.colour) << r.code;

  for (const char* face : {"宋体", "楷体_GB2312", "MS Sans Serif"}) {
    const QFont f = forms::to_qfont({face, 9, 400, 134, 2, 2});
    // QFontInfo tells which font was really matched, so this passes only where that family is
    // installed. The sizes are points at 96 dots per inch: 9 x 96 / 72 = 12 pixels, and 18 gives
    // 24.
    EXPECT_EQ(QFontInfo(f).family().toStdString(), "WenQuanYi Micro Hei") << face;
    EXPECT_EQ(f.pixelSize(), 12);
  }
  const QFont big = forms::to_qfont({"楷体_GB2312", 18, 700});
  EXPECT_EQ(big.pixelSize(), 24);
  EXPECT_TRUE(big.bold());
  EXPECT_EQ(forms::to_qcursor("SizeWE!").shape(), Qt::SizeHorCursor);
  EXPECT_EQ(forms::to_qcursor("size!").shape(), Qt::SizeAllCursor);
  EXPECT_EQ(forms::to_qcursor("HourGlass!").shape(), Qt::WaitCursor);
  EXPECT_EQ(forms::to_qcursor("nonsense").shape(), Qt::ArrowCursor);
}

}  // namespace

namespace {

TEST_F(ControlTest, ModifiedIsRaisedWhenTheUserLeavesAChangedText) {
  w->sle_1->script("modified", [this] { trace("sle " + w->sle_1->text()); });
  w->mle_text->script("modified", [this] { trace("mle " + std::to_string(w->mle_text->text().size())); });
  w->sle_1->set_text("京A");
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(w->sle_1->widget(), &enter);  // unchanged by the user: nothing
  // Put straight into the Qt widget, past the control's set_text, so it counts as the user's
  // change, and the next Enter raises the event.
  static_cast<QLineEdit*>(w->sle_1->widget())->insert("12345");
  QApplication::sendEvent(w->sle_1->widget(), &enter);
  static_cast<QPlainTextEdit*>(w->mle_text->widget())->setPlainText("两行\n短信");
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(w->mle_text->widget(), &out);
  QApplication::sendEvent(w->mle_text->widget(), &out);
  // The second focus loss adds nothing, because the first one already reported the change. The 14
  // is the length of the UTF-8 string: four characters of 3 bytes plus CR LF, unlike the 2 bytes a
  // character that set_limit counts.
  EXPECT_EQ(g_trace, (std::vector<std::string>{"sle 京A12345", "mle 14"}));
}

}  // namespace
