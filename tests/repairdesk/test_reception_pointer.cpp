// The reception form's pop-ups and the member box on SQLite and PostgreSQL: the header's calendar
// (which columns drop it, where it opens), the line grids' right-click menus, and the member box's
// completion, its card finder and the card flow's refusals.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <string>
#include <vector>

#include "baselib/uo_comctl_month_fordw_time.h"
#include "baselib/w_pick_list.h"
#include "forms/core/text.h"
#include "forms/sql/transaction.h"
#include "forms/testing/dwui_testing.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/menu.h"
#include "forms/ui/system.h"
#include "forms/ui/window.h"
#include "tests/repairdesk/reception_fixture.h"

namespace {

using baselib_test::count;
using baselib_test::exec;
using forms::value;
using forms::testing::message_script;
using forms::testing::when_opened;
using reception_test::form;

// Drives an open reception form through its events and reads back what popped up, where it opened
// and what was booked. A test that needs cards writes them before with_form, then registers
// handlers for the windows and menus it expects before triggering the event that opens them. Those
// handlers answer while the form waits, so the checks on rows, texts and run counts come after the
// events have been pumped. Two tests check geometry from the header grid dw_1, one the menus of
// the line grids, and the rest follow a card between the member box, its finder or picker, and the
// grids.
class ReceptionPointer : public reception_test::form_case {
 protected:
  // Walks the form's control list and counts by dynamic type, so a second calendar opened beside
  // the first shows up as 2 and cannot hide behind the latest instance.
  static long calendars(form& f) {
    long n = 0;
    for (forms::control* c : f.control_list())
      if (dynamic_cast<uo_comctl_month_fordw_time*>(c)) ++n;
    return n;
  }
  // Cards 8001 张三 and 8002 李四 in use, with two services on 8001; 8003 out of use; one without a
  // number. Before the form opens: the box is filled once.
  static void two_cards() {
    // Each row that must stay out of the box fails for one reason only: 8003 has a number but
    // hykb_zt 0, the row named 空 has hykb_zt 1 but an empty hykb_kh.
    exec("insert into hykb (hykb_kh, hykb_zt, cz, cp, cx, phone, dz) values "
         "('8001', 1, '张三', '川A8001', '丰田', '13800008001', '人民路1号'), ('8002', 1, '李四', '川A8002', '本田', "
         "'13800008002', '人民路2号'), ('8003', 0, '孙七', '川A8003', '大众', '', ''), ('', 1, '空', '', '', '', '')");
    exec("insert into hykxmhz (hykb_kh, xmbh, xmmc, sycs) values ('8001', 'K01', '精致洗车', 5), ('8001', 'K02', "
         "'全车打蜡', 2)");
  }
  // A key held down (the runtime sees it pressed and never released).
  static void hold(form& f, int qt_key) {
    // Sending the press without a release leaves the key down beyond this call, so a caller has to
    // run forms::reset_key_state before the next case.
    QKeyEvent press(QEvent::KeyPress, qt_key, Qt::NoModifier);
    QCoreApplication::sendEvent(f.widget(), &press);
  }
};

// The cases share one form and their order matters: the two columns that drop a calendar come
// first, so one is already open when cp and cx are tried and the count of 1 holds for them too.
TEST_P(ReceptionPointer, TheHeadersDateColumnsDropOneCalendarUnderTheirCell) {
  with_form([&](form& f) {
    // The two values differ in type as the columns do: js_date carries a time and expects
    // ib_isdate false, cc_date is a plain date and expects true.
    f.dw_1->set_item(1, "js_date", value(forms::datetime(forms::date(2025, 1, 5), forms::time(9, 30, 0))));
    f.dw_1->set_item(1, "cc_date", value(forms::date(2025, 1, 6)));
    struct c {
      const char* column;
      bool opens;
      bool is_date;
    } cases[] = {{"js_date", true, false}, {"cc_date", true, true}, {"cp", false, false}, {"cx", false, false}};
    for (const auto& k : cases) {
      SCOPED_TRACE(k.column);
      // ue_dropdown is triggered without arguments, so the current row and column are what tell it
      // which cell to serve.
      f.dw_1->set_row(1);
      f.dw_1->set_column(k.column);
      const long rc = f.dw_1->trigger_event("ue_dropdown").as_long();
      // A column without a calendar leaves the one open before.
      EXPECT_EQ(calendars(f), 1);
      if (!k.opens) {
        EXPECT_NE(rc, 1);
        continue;
      }
      EXPECT_EQ(rc, 1);
      auto cal = forms::last_instance<uo_comctl_month_fordw_time>();
      ASSERT_TRUE(cal.valid());
      EXPECT_EQ(cal->x(), f.uf_get_x(k.column, forms::alignment::left, cal->width(), &f));
      EXPECT_EQ(cal->y(), f.uf_get_y(k.column, cal->height(), &f));
      // The y is worked out a second time from the grid's and the column's own figures; the
      // comparison with uf_get_y alone would pass even if that method were wrong for both sides.
      EXPECT_EQ(cal->y(), f.dw_1->y() + std::stol(f.dw_1->describe(std::string(k.column) + ".y")) +
                              std::stol(f.dw_1->describe(std::string(k.column) + ".height")));
      EXPECT_EQ(cal->idw_datawindow.get(), f.dw_1);
      EXPECT_EQ(cal->is_colname, k.column);
      EXPECT_EQ(cal->ib_isdate, k.is_date);
    }
  });
}

// Calls uf_get_x and uf_get_y directly, without opening a calendar, for a grid of three rows at
// (100, 200). Passing nullptr as the parent gives the plain position under the cell; passing the
// form also fits a box of the given width and height into its work area.
TEST_P(ReceptionPointer, TheCalendarGoesUnderTheCellOnThePageAndStaysInsideTheWorkArea) {
  with_form([&](form& f) {
    auto& h = *f.dw_1;
    ASSERT_EQ(h.move(100, 200), 1);
    while (h.row_count() < 3) h.insert_row(0);
    h.set_row(3);
    // The right-edge cases are built from the real work area: the column at room_x - 200 in a grid
    // at 100 starts at room_x - 100, and a box 500 wide is moved back to room_x - 504, which
    // leaves 4 at the edge. A box larger than the area starts at 1.
    const long room_x = f.workspacewidth(), room_y = f.workspaceheight();
    struct c {
      const char* what;
      const char* band;
      int hscroll;
      long column_x;
      int width, height;
      // Fitting moves a box back from the right and bottom edges, but a cell scrolled off to the
      // left keeps its negative x: 100 + 300 - 500 = -100 even with the form as parent.
      bool in_window;
      long x, y;
    } cases[] = {
        {"the cell's bottom left on the page", "detail", 0, 300, 300, 200, false, 400, 400},
        {"scrolled 150 to the right", "detail", 150, 300, 300, 200, false, 250, 400},
        {"scrolled out of view: left of the grid", "detail", 500, 300, 300, 200, true, -100, 400},
        {"100 from the right edge, 500 wide", "detail", 0, room_x - 200, 500, 200, true, room_x - 504, 400},
        {"wider than the work area", "detail", 0, 300, static_cast<int>(room_x) + 50, 200, true, 1, 400},
        {"taller than the work area", "detail", 0, 300, 300, static_cast<int>(room_y) + 50, true, 400, 1},
        {"a header column: 16 under it", "header", 0, 300, 300, 200, false, 400, 200 + 40 + 60 + 16},
    };
    for (const char* column : {"js_date", "cc_date"}) {
      const std::string col = column;
      for (const auto& k : cases) {
        SCOPED_TRACE(col + ": " + k.what);
        // The geometry is set again for each case, since the one before may have moved the column
        // or put it in another band.
        ASSERT_EQ(h.set_property(col + ".x", std::to_string(k.column_x)), "");
        ASSERT_EQ(h.set_property(col + ".y", "40"), "");
        ASSERT_EQ(h.set_property(col + ".height", "60"), "");
        ASSERT_EQ(h.set_property(col + ".band", k.band), "");
        ASSERT_EQ(h.set_property("DataWindow.Detail.Height", "80"), "");
        ASSERT_EQ(h.set_property("DataWindow.Header.Height", "20"), "");
        // With row 2 first on the page, row 3 lies one row down: 200 for the grid + 20 header + 80
        // for one row + 40 for the column's y + 60 for its height = 400. Counting from row 1 would
        // give 480. A header column uses neither the row offset nor the header height.
        h.engine().set_view_state(k.hscroll, 2, 3);
        forms::window* parent = k.in_window ? &f : nullptr;
        EXPECT_EQ(f.uf_get_x(col, forms::alignment::left, k.width, parent), k.x);
        EXPECT_EQ(f.uf_get_y(col, k.height, parent), k.y);
      }
    }
  });
}

// Clicks with the right button on the second row of each line grid and checks the menu's name, its
// position and that closing it changes nothing.
TEST_P(ReceptionPointer, ARightClickPopsTheGridsLineMenuBelowThePointerAndKeepsTheCurrentLine) {
  with_form([&](form& f) {
    struct c {
      int page;
      u_dw* grid;
      const char* column;
      const char* submenu;
    } cases[] = {{1, f.dw_2, "xlxm", "m_repair_wxxm"}, {2, f.dw_3, "pjbm", "m_repair_wxpj"}, {3, f.dw_4, "fymc", "m_repair_qtfy"}};
    for (const auto& k : cases) {
      SCOPED_TRACE(k.submenu);
      f.tab_1->selecttab(k.page);
      forms::testing::pump();
      while (k.grid->row_count() < 2) k.grid->insert_row(0);
      // Row 1 is current while the click lands on row 2, so a current row of 1 afterwards shows
      // that the right click did not move it.
      k.grid->set_row(1);
      std::vector<std::string> popped;
      // The script stands in for the user at the menu: it notes the name and returns nullptr,
      // which closes the menu without a choice. It has to exist before the click.
      forms::testing::popup_script menus([&](forms::menu& m) -> forms::menu* {
        popped.push_back(m.name());
        return nullptr;
      });
      // cell_centre takes a column number, so the name is turned into its id first.
      const int column = std::stoi(k.grid->describe(std::string(k.column) + ".id"));
      forms::testing::click_at(*k.grid, forms::testing::cell_centre(*k.grid, 2, column), Qt::RightButton);
      forms::testing::pump();
      ASSERT_EQ(popped.size(), 1u);
      EXPECT_TRUE(forms::equals_ignoring_case(popped[0], k.submenu)) << popped[0];
      ASSERT_EQ(menus.shown().size(), 1u);
      // The expected place is the pointer as the grid reports it plus the position of the tab; y
      // gets another 80 so that the menu opens below the pointer.
      EXPECT_EQ(menus.shown()[0].x, f.tab_1->x() + k.grid->pointerx());
      EXPECT_EQ(menus.shown()[0].y, f.tab_1->y() + k.grid->pointery() + 80);
      EXPECT_EQ(k.grid->get_row(), 1);
      EXPECT_EQ(k.grid->row_count(), 2);  // closed without a choice
    }
  });
}

// Each round sets the box's text and triggers modified as typing would, with a picker handler that
// takes no service, so completion and the opening of the picker are seen without a booking. The
// last part picks a service and follows it into the grids.
TEST_P(ReceptionPointer, TypingInTheMemberBoxCompletesTheFirstCardAndStartsItsBooking) {
  two_cards();
  with_form([&](form& f) {
    std::vector<std::string> items;
    for (int i = 1; i <= f.ddlb_1->totalitems(); ++i) items.push_back(f.ddlb_1->text(i));
    ASSERT_GE(items.size(), 2u);
    EXPECT_EQ(items[0], "8001&张三");
    EXPECT_EQ(items[1], "8002&李四");
    for (const std::string& e : items) {
      EXPECT_NE(e.rfind("8003", 0), 0u) << e;  // out of use
      EXPECT_NE(e.rfind("&", 0), 0u) << e;     // no number
    }
    auto* combo = qobject_cast<QComboBox*>(f.ddlb_1->widget());
    // The control's widget may be the combo box itself or a widget that contains it, so both are
    // tried.
    if (!combo) combo = f.ddlb_1->widget()->findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    ASSERT_NE(combo->lineEdit(), nullptr);
    struct c {
      const char* what;
      const char* typed;
      // With Backspace or Delete down the text must stay as typed: completing "80" again would put
      // back what the user is removing.
      int held;  // a Qt key held down, 0 none
      const char* shown;
      std::string picker_card;  // the card the booking opens the picker for; "" none
    } cases[] = {
        {"a beginning: the first entry that begins so", "80", 0, "8001&张三", "8001"},
        {"Backspace held", "80", Qt::Key_Backspace, "80", ""},
        {"Delete held", "80", Qt::Key_Delete, "80", ""},
        {"nothing typed", "", 0, "", ""},
        {"a whole entry", "8002&李四", 0, "8002&李四", "8002"},
        {"no entry begins so and no card number", "99", 0, "99", ""},
    };
    for (const auto& k : cases) {
      SCOPED_TRACE(k.what);
      forms::reset_key_state();
      if (k.held) {
        hold(f, k.held);
        // 8 and 46 are the virtual key codes of Backspace and Delete; the check makes sure the
        // form sees the key as down before the case relies on it.
        ASSERT_TRUE(forms::key_down(k.held == Qt::Key_Backspace ? 8 : 46));
      }
      std::string picker_card;
      when_opened picker("w_hygl_hyxx", [&](forms::window& p) {
        // The card number reaches the picker through the message object and is read as it opens.
        // For "80" the box completes to "8001&张三" and the picker gets the part before the
        // ampersand, "8001".
        picker_card = forms::message().stringparm;
        pick(p, {});
      });
      f.ddlb_1->set_text(k.typed);
      f.ddlb_1->trigger_event("modified");
      forms::testing::pump();
      forms::reset_key_state();
      EXPECT_EQ(f.ddlb_1->text(), k.shown);
      EXPECT_EQ(picker.runs(), k.picker_card.empty() ? 0 : 1);
      EXPECT_EQ(picker_card, k.picker_card);
      // The picker was closed without a service, so opening it must not have left a card number in
      // the header or a row in dw_8.
      EXPECT_EQ(f.dw_8->row_count(), 0);
      EXPECT_EQ(f.dw_1->get_item_string(1, "hykh").value_or(""), "");
    }
    // What completion selects: the rest of the entry, so that typing on replaces it; a whole entry
    // leaves the caret at its end. (The picker takes the focus and with it the selection: without a
    // header row the booking stops before it opens.)
    f.dw_1->reset();
    struct s {
      const char* typed;
      const char* selected;
      int caret;
    } selections[] = {{"80", "01&张三", 2}, {"8002&李四", "", 7}};
    for (const auto& k : selections) {
      SCOPED_TRACE(k.typed);
      when_opened picker("w_hygl_hyxx", [&](forms::window& p) { pick(p, {}); });
      f.ddlb_1->set_text(k.typed);
      f.ddlb_1->trigger_event("modified");
      forms::testing::pump();
      EXPECT_EQ(picker.runs(), 0);
      // For "80" the caret stays at 2 and the remaining "01&张三" is selected. "8002&李四" has 4 + 1 +
      // 2 = 7 characters, none left to select, so the caret is at 7.
      EXPECT_EQ(combo->lineEdit()->selectedText().toStdString(), k.selected);
      EXPECT_EQ(combo->lineEdit()->hasSelectedText() ? combo->lineEdit()->selectionStart() : combo->lineEdit()->cursorPosition(),
                k.caret);
    }
    // The reset above removed the header row, and a booking needs one to write the card into.
    f.dw_1->set_row(f.dw_1->insert_row(0));
    // Typed and picked: the card's services booked.
    const long lines = f.dw_2->row_count();
    // This handler picks K01 alone, so one line is expected although the card has two services.
    when_opened picker("w_hygl_hyxx", [&](forms::window& p) { pick(p, {"K01"}); });
    f.ddlb_1->set_text("80");
    f.ddlb_1->trigger_event("modified");
    forms::testing::pump();
    ASSERT_EQ(f.dw_2->row_count(), lines + 1);
    EXPECT_EQ(str(*f.dw_2, lines + 1, "xlxm"), "精致洗车");
    EXPECT_EQ(str(*f.dw_1, 1, "hykh"), "8001");
    EXPECT_EQ(str(*f.dw_1, 1, "cp"), "川A8001");
    ASSERT_EQ(f.dw_8->row_count(), 1);
    EXPECT_EQ(str(*f.dw_8, 1, "hykb_kh"), "8001");
    EXPECT_EQ(str(*f.dw_8, 1, "xmbh"), "K01");
  });
}

// Runs the finder from a right click on the box, once with a card chosen and once cancelled.
TEST_P(ReceptionPointer, TheCardFinderPutsTheFoundCardInTheBoxAndBooksNothing) {
  two_cards();
  with_form([&](form& f) {
    struct c {
      const char* what;
      std::vector<std::string> found;
      const char* shown;
    } cases[] = {{"a card found", {"8002"}, "8002&李四"}, {"the finder cancelled", {}, ""}};
    for (const auto& k : cases) {
      SCOPED_TRACE(k.what);
      // The box starts with an entry that neither case expects, so the text must really be
      // replaced by "8002&李四" or cleared by the cancel.
      f.ddlb_1->set_text("HY0001&张三");
      int pickers = 0;
      // Acts as the user in the finder: the search has to leave exactly one row, which is made
      // current before of_ok, since that is the row handed back.
      when_opened finder("w_hykh_find", [&](forms::window& p) {
        auto& list = dynamic_cast<w_pick_list&>(p);
        if (k.found.empty()) return list.of_cancel();
        list.of_search(k.found[0]);
        ASSERT_EQ(list.dw_1->row_count(), 1);
        list.dw_1->set_row(1);
        list.of_ok();
      });
      // Registered although it must not run: a picker opened by mistake would be counted and
      // closed.
      when_opened picker("w_hygl_hyxx", [&](forms::window& p) {
        ++pickers;
        pick(p, {});
      });
      const long lines = f.dw_2->row_count();
      f.ddlb_1->trigger_event("rbuttondown", {value(static_cast<long long>(0)), value(0), value(0)});
      forms::testing::pump();
      EXPECT_EQ(finder.runs(), 1);
      EXPECT_EQ(f.ddlb_1->text(), k.shown);
      EXPECT_EQ(pickers, 0);
      EXPECT_EQ(f.dw_2->row_count(), lines);
      EXPECT_EQ(str(*f.dw_1, 1, "cp"), "null");
    }
  });
}

// The data or the connection changes between the user's pick and the reading of the card, and the
// form must then book what is left or nothing at all.
TEST_P(ReceptionPointer, ABookingThatCannotBeReadWritesNothingOrSkipsTheServiceGone) {
  // The cards are written once for the whole table, so what a case deletes stays deleted for the
  // cases after it.
  two_cards();
  struct c {
    const char* what;
    const char* removed;  // deleted while the services are picked
    bool read_fails;
    long lines;
    std::string box;
  } cases[] = {
      {"a service removed elsewhere: skipped", "delete from hykxmhz where hykb_kh = '8001' and xmbh = 'K02'", false, 1, ""},
      {"the card removed elsewhere: nothing", "delete from hykb where hykb_kh = '8001'", false, 0, ""},
      {"the card read fails: nothing, said why", nullptr, true, 0, "错误|"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    with_form([&](form& f) {
      const long lines = f.dw_2->row_count();
      when_opened picker("w_hygl_hyxx", [&](forms::window& p) {
        // Deleting from inside the handler puts the change after the picker has opened and before
        // the booking reads the card. The failure is armed last, after pick, so it meets a later
        // statement than those of the pick itself.
        if (k.removed) exec(k.removed);
        pick(p, {"K01", "K02"});
        if (k.read_fails) forms::sqlca().fail_next_statement(reception_test::failure_text);
      });
      message_script boxes;
      f.ddlb_1->set_text("8001&张三");
      f.cb_6->trigger_event("clicked");
      forms::testing::pump();
      // Takes back an armed failure that nothing has used up, so it cannot reach a later
      // statement.
      disarm();
      // K01 and K02 are both picked; with K02 gone one line remains, and it must be K01's. In the
      // other two cases even K01 is not booked and the header stays null.
      EXPECT_EQ(f.dw_2->row_count(), lines + k.lines);
      EXPECT_EQ(f.dw_8->row_count(), k.lines);
      if (k.lines > 0) {
        EXPECT_EQ(str(*f.dw_2, lines + 1, "xlxm"), "精致洗车");
        EXPECT_EQ(str(*f.dw_1, 1, "hykh"), "8001");
      } else {
        EXPECT_EQ(str(*f.dw_1, 1, "hykh"), "null");
        EXPECT_EQ(str(*f.dw_1, 1, "cp"), "null");
      }
      if (k.box.empty()) {
        EXPECT_TRUE(boxes.summary().empty());
      } else {
        ASSERT_EQ(boxes.summary().size(), 1u);
        // Compares the beginning only, so text that follows the failure message does not matter.
        EXPECT_EQ(boxes.summary()[0].rfind(k.box + reception_test::failure_text, 0), 0u) << boxes.summary()[0];
      }
      // Holds for the case that books K01 as well: at this point the booking is in the form, not
      // in hykckxfmx.
      EXPECT_EQ(count("select count(*) from hykckxfmx where hykb_kh = '8001'"), 0);
    });
    exec("delete from hykckxfmx where hykb_kh = '8001'");
  }
}

// TEST_P only defines the tests; this line supplies the parameters they run with, and without it
// none would run.
FORMS_DATABASE_TEST_SUITE(ReceptionPointer);

}  // namespace
