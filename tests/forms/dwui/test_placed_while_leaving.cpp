// A script that places the cursor while a key leaves a cell (set_column or set_row in itemchanged,
// also after a question it asked) keeps that place: the key's own move is not made on top of it.
// The keys arrive through the window system, as a person's do.
#include <QApplication>
#include <QWidget>

#include "dwui_fixtures.h"
#include "forms/ui/messagebox.h"

using namespace dwuitest;
using forms::testing::type_text;

namespace {

class placed : public host_test {};

TEST_F(placed, TheScriptsPlaceWinsOverTheKeysMove) {
  struct c {
    const char* what;
    int key;
    int modifiers;
    std::function<void(forms::datawindow&)> inside;  // run by itemchanged; nullptr: nothing
    long row;
    const char* column;
  } cases[] = {
      {"Tab, nothing placed", Qt::Key_Tab, 0, nullptr, 1, "price"},
      {"Tab, a column set", Qt::Key_Tab, 0, [](forms::datawindow& dw) { dw.set_column("made"); }, 1, "made"},
      {"Tab, the column left set again", Qt::Key_Tab, 0, [](forms::datawindow& dw) { dw.set_column("name"); }, 1,
       "name"},
      {"Tab, after a question answered 是", Qt::Key_Tab, 0,
       [](forms::datawindow& dw) {
         if (forms::messagebox("询问", "是否继续?", forms::icon::question, forms::buttons::yes_no_cancel, 1) == 1)
           dw.set_column("cz");
       },
       1, "cz"},
      {"Tab, a row and a column set", Qt::Key_Tab, 0,
       [](forms::datawindow& dw) {
         dw.set_row(3);
         dw.set_column("code");
       },
       3, "code"},
      {"Shift+Tab, a column set", Qt::Key_Tab, Qt::ShiftModifier,
       [](forms::datawindow& dw) { dw.set_column("made"); }, 1, "made"},
      {"Down, a column set", Qt::Key_Down, 0, [](forms::datawindow& dw) { dw.set_column("made"); }, 1, "made"},
      {"Down, nothing placed", Qt::Key_Down, 0, nullptr, 2, "name"},
  };
  for (const c& k : cases) {
    SCOPED_TRACE(k.what);
    show("d_t_grid");
    int raised = 0;
    dw->script("itemchanged", [&](long, forms::value, std::string) -> long {
      ++raised;
      if (k.inside) k.inside(*dw);
      return 0;
    });
    forms::testing::message_script yes({1});
    dw->setfocus();
    ASSERT_EQ(dw->set_column("name"), 1);
    dw->select_text(1, 1000);
    type_text(*dw, "新名称");
    forms::testing::press_key(*w, k.key, k.modifiers);
    forms::testing::pump();
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(dw->get_item_string(1, "name"), "新名称");
    EXPECT_EQ(dw->get_row(), k.row);
    EXPECT_EQ(dw->get_column_name(), k.column);
    // The keys go on to the grid's editor in that cell.
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_TRUE(dw->widget()->isAncestorOf(focus));
  }
}

}  // namespace

namespace {

class edited : public host_test {};

// A number in the editor shows at least the decimals its display format always shows.
TEST_F(edited, ANumberIsEditedWithTheDecimalsItsFormatShows) {
  struct c {
    long row;
    const char* column;
    const char* stored;  // set before the cell is entered
    const char* text;    // in the editor
  } cases[] = {
      {3, "price", "8", "8.00"},          // #,##0.00
      {3, "price", "90", "90.00"},
      {3, "price", "12.5", "12.50"},
      {3, "price", "-3", "-3.00"},
      {3, "price", "1234.5", "1234.50"},  // no grouping while edited
      {3, "price", "0.5", "0.50"},
  };
  for (const c& k : cases) {
    SCOPED_TRACE(std::string(k.column) + " " + k.stored);
    show("d_t_grid");
    ASSERT_EQ(dw->set_item(k.row, k.column, forms::value(forms::decimal::from_string(k.stored))), 1);
    int changes = 0;
    dw->script("itemchanged", [&](long, forms::value, std::string) -> long {
      ++changes;
      return 0;
    });
    dw->set_row(k.row);
    dw->set_column(k.column);
    EXPECT_EQ(dw->get_text(), k.text);
    // Taken back unchanged: no change of the user's.
    EXPECT_EQ(dw->accept_text(), 1);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(dw->get_item_decimal(k.row, k.column), forms::decimal::from_string(k.stored));
  }
}

}  // namespace
