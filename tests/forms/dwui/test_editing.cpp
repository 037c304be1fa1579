// Editing in place: the item-change cycle, the runtime's message for values the column refuses,
// edit styles, protection, and moving between cells.
#include <QKeyEvent>
#include <QLineEdit>

#include "dwui_fixtures.h"
#include "forms/dw/expression.h"
#include "forms/core/text.h"
#include "forms/ui/system.h"

using namespace dwuitest;
using forms::testing::press;
using forms::testing::type_text;

namespace {

// Keeps the offered text (data) beside what the row held at that moment (stored), so a test can
// tell whether the event came before or after the store.
struct change {
  long row;
  std::string column, data, stored;
};

// Shared tools for tests that type into a cell: a recorder for itemchanged, with a result and a
// hook that each test sets, and a way to replace the cell's text.
class editing : public host_test {
 protected:
  // Records itemchanged with what the row holds while it runs; the script's result is `result`.
  void record_changes() {
    // The entry is added before the hook runs, so a hook that calls back into the grid finds its
    // own event already counted. The result is read last and from the member, so a test can change
    // it without registering the script again.
    dw->script("itemchanged", [this](long row, forms::value dwo, std::string data) -> long {
      const std::string col = dwo_name(dwo);
      changes.push_back({row, col, data, dw->get_item(row, col).as_string()});
      if (inside) inside();
      return result;
    });
  }
  // Replaces the text of the current cell by typing.
  void retype(const std::string& text) {
    // The length of 1000 goes beyond the texts used here, so the whole text is selected and the
    // first key replaces it. The new text stays pending; nothing is accepted until the cell is
    // left or accept_text is called.
    dw->select_text(1, 1000);
    type_text(*dw, text);
  }
  std::vector<change> changes;
  long result = 0;
  // Runs within itemchanged, before the result is returned, for tests of scripts that move the
  // cursor or accept the text themselves.
  std::function<void()> inside;
};

// Six ways out of a cell have to share one cycle: raise itemchanged, store the value, then move.
// The ways differ only in where the cursor ends, from row 1 and name: Tab goes to price, Down to
// row 2, the click to row 3, and the other ways that leave the grid's cursor alone stay put.
TEST_F(editing, LeavingAChangedCellRaisesItemchangedOnceWhileTheRowHoldsTheOldValue) {
  struct way {
    const char* name;
    std::function<void(editing&)> leave;
    long row_after;
    std::string column_after;
  } ways[] = {
      {"Tab", [](editing& t) { press(*t.dw, Qt::Key_Tab); }, 1, "price"},
      {"Down", [](editing& t) { press(*t.dw, Qt::Key_Down); }, 2, "name"},
      {"click on another row",
       [](editing& t) { forms::testing::click_at(*t.dw, forms::testing::cell_centre(*t.dw, 3, 2)); }, 3, "name"},
      {"accept_text", [](editing& t) { EXPECT_EQ(t.dw->accept_text(), 1); }, 1, "name"},
      {"focus to another control", [](editing& t) { t.w->sle_1->setfocus(); }, 1, "name"},
      {"Send Tab", [](editing& t) { forms::send(t.dw->handle(), 256, 9, 0); }, 1, "price"},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    // Loads the grid afresh, so that each way starts with the original name in row 1 and not with
    // the one stored by the way before.
    show("d_t_grid");
    changes.clear();
    record_changes();
    dw->setfocus();
    ASSERT_EQ(dw->set_column("name"), 1);
    retype("新名称");
    EXPECT_TRUE(changes.empty()) << "typing alone accepts nothing";
    way.leave(*this);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].row, 1);
    EXPECT_EQ(changes[0].column, "name");
    EXPECT_EQ(changes[0].data, "新名称");
    // The old name here, beside the new one read from the row just below, proves that the event
    // comes before the store.
    EXPECT_EQ(changes[0].stored, "前轮胎更换");
    EXPECT_EQ(dw->get_item_string(1, "name"), "新名称");
    EXPECT_EQ(dw->get_row(), way.row_after);
    EXPECT_EQ(dw->get_column_name(), way.column_after);
    EXPECT_EQ(dw->accept_text(), 1);
    EXPECT_EQ(changes.size(), 1u) << "an accepted value is not offered again";
  }
}

// Whether a cell changed is decided by the value and not by the spelling: "12.5" is typed over a
// stored 12.50, both are the same number, and so neither an event nor a modified status results.
TEST_F(editing, AnUnchangedOrEqualValueRaisesNothing) {
  show("d_t_grid");
  record_changes();
  dw->set_column("price");
  press(*dw, Qt::Key_Tab);  // left without typing
  dw->set_column("price");
  retype("12.5");  // the stored 12.50 under another spelling
  press(*dw, Qt::Key_Tab);
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(dw->get_item_status(1, "price"), forms::dw_status::not_modified);
}

// Both results refuse the value, so row 1 keeps its name. With 1 the Down key is cancelled and the
// cursor stays in row 1; with 2 the move goes on to row 2, where the editor shows that row's own
// name.
TEST_F(editing, TheResultRejectsTheValueAndDecidesWhetherTheCursorMoves) {
  struct c {
    long result;
    long row_after;
  } cases[] = {{1, 1}, {2, 2}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.result);
    show("d_t_grid");
    changes.clear();
    record_changes();
    result = k.result;
    dw->set_column("name");
    retype("不要");
    press(*dw, Qt::Key_Down);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(dw->get_item_string(1, "name"), "前轮胎更换");
    EXPECT_EQ(dw->get_row(), k.row_after);
    EXPECT_EQ(dw->get_column_name(), "name");
    EXPECT_EQ(dw->get_text(), k.result == 1 ? "前轮胎更换" : "机油") << "the edit text is the stored value again";
    // The refused text has been replaced by the stored value, so this call finds no difference and
    // succeeds without asking the script again. The event count below confirms it.
    EXPECT_EQ(dw->accept_text(), 1) << "nothing is pending after a rejection";
    EXPECT_EQ(changes.size(), 1u);
  }
}

// A result of 1 cancels the move that Tab had begun, from name to price, but does not undo one
// made by the script. The cursor ends on made, neither pulled back to name nor sent on to price.
TEST_F(editing, AResultOfOneAfterTheScriptMovedTheCursorLeavesItThere) {
  show("d_t_grid");
  record_changes();
  result = 1;
  inside = [this] { dw->set_column("made"); };
  dw->set_column("name");
  retype("别处");
  press(*dw, Qt::Key_Tab);
  EXPECT_EQ(dw->get_row(), 1);
  EXPECT_EQ(dw->get_column_name(), "made");
}

// A nested accept_text must not raise the event from within itself, or the script would call
// itself without end. The inner call stores 99.5 at once, seen in after_accept, and the outer call
// then finds the work done and still returns 1.
TEST_F(editing, AcceptTextInsideItemchangedStoresTheValueWithoutRaisingItAgain) {
  show("d_t_grid");
  record_changes();
  std::string after_accept;
  inside = [&] {
    EXPECT_EQ(dw->accept_text(), 1);
    after_accept = dw->get_item_string(1, "price").value_or("<null>");
  };
  dw->set_column("price");
  retype("99.5");
  EXPECT_EQ(dw->accept_text(), 1);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].stored, "12.5");
  EXPECT_EQ(after_accept, "99.5");
  EXPECT_EQ(dw->get_item_decimal(1, "price"), forms::decimal::from_string("99.5"));
}

// The type check comes before itemchanged, so a script never sees a text that cannot become a
// value of the column. In contrast to a refusal by the script, the typed text remains in the
// editor.
TEST_F(editing, AValueTheColumnTypeRefusesGetsTheRuntimesMessageAndNeverReachesTheRow) {
  struct c {
    const char* column;
    std::string typed;
    // The message must name the column by the heading the user sees, such as 单价 for price, and say
    // what kind of value is wanted.
    const char* heading;
    const char* hint;
  } cases[] = {
      {"price", "12元", "单价", "数字"},
      {"price", "abc", "单价", "数字"},
      {"made", "2024-13-45", "日期", "日期"},
      {"made", "明天", "日期", "日期"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.column) + " " + k.typed);
    show("d_t_grid");
    changes.clear();
    record_changes();
    forms::testing::message_script boxes;
    // Kept as text, so that one comparison serves both the decimal and the date column.
    const std::string before = dw->get_item(1, k.column).as_string();
    dw->set_column(k.column);
    retype(k.typed);
    press(*dw, Qt::Key_Tab);
    ASSERT_EQ(boxes.shown().size(), 1u);
    const auto& b = boxes.shown()[0];
    EXPECT_NE(b.text.find("输入的值不正确"), std::string::npos) << b.text;
    EXPECT_NE(b.text.find(k.heading), std::string::npos) << b.text;
    EXPECT_NE(b.text.find(k.hint), std::string::npos) << b.text;
    EXPECT_EQ(b.box_icon, forms::stop_sign);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(dw->get_item(1, k.column).as_string(), before);
    EXPECT_EQ(dw->get_column_name(), k.column) << "the cursor stays in the cell";
    EXPECT_EQ(dw->get_text(), k.typed) << "the typed text stays to be corrected";
    // The bad text is still pending, so accepting it again fails again and shows a second box.
    EXPECT_EQ(dw->accept_text(), -1);
    EXPECT_EQ(boxes.shown().size(), 2u);
  }
}

// itemerror sees the row, the column and the text, for a text the column's type refuses and for
// one longer than its char(n); 1 keeps the runtime's message away, any other result shows it. The
// value never reaches the row either way.
TEST_F(editing, ItemerrorTellsTheRowAndColumnAndMayReplaceTheMessage) {
  // One character more than the char(40) of name can hold.
  std::string too_long;
  for (int i = 0; i < 41; ++i) too_long += "查";
  const std::pair<const char*, std::string> typed[] = {{"price", "12元"}, {"name", too_long}};
  for (const auto& [column, text] : typed)
    for (long result : {1L, 0L}) {
      SCOPED_TRACE(std::string(column) + " " + std::to_string(result));
      show("d_t_grid");
      changes.clear();
      record_changes();
      const forms::value before = dw->get_item(1, column);
      std::vector<std::string> seen;
      // The result used here is the loop's variable, which hides the fixture's member of the same
      // name. The member stays 0, so itemchanged accepts the long name and the refusal that raises
      // itemerror comes from the length alone.
      dw->script("itemerror", [&](long row, forms::value dwo, std::string data) -> long {
        seen.push_back(std::to_string(row) + "|" + dwo_name(dwo) + "|" + data);
        return result;
      });
      forms::testing::message_script boxes;
      dw->set_column(column);
      retype(text);
      press(*dw, Qt::Key_Tab);
      // One entry and no more: a single Tab raises itemerror once, and the script gets the refused
      // text in full, not cut to the column's length.
      EXPECT_EQ(seen, std::vector<std::string>{"1|" + std::string(column) + "|" + text});
      EXPECT_EQ(boxes.shown().size(), result == 1 ? 0u : 1u);
      EXPECT_EQ(dw->get_item(1, column), before);
      EXPECT_EQ(dw->get_column_name(), column);
      EXPECT_EQ(dw->get_text(), text);
    }
}

TEST_F(editing, ATextLongerThanTheColumnIsRefusedAfterItemchangedHadItsSay) {
  // name is char(40): a 41st character would fail the save on PostgreSQL.
  std::string too_long;
  // Eight times five characters make exactly 40, the most the column takes; the next line adds the
  // one too many.
  for (int i = 0; i < 8; ++i) too_long += "前轮胎更换";
  too_long += "查";  // 41 characters
  // The length is checked after the script, unlike the type. With 0 the script lets the text pass
  // and the runtime refuses it with a box; with 1 the script's refusal ends the matter and the
  // stored name returns to the editor.
  for (long script_result : {0L, 1L}) {
    SCOPED_TRACE(script_result);
    show("d_t_grid");
    changes.clear();
    result = script_result;
    record_changes();
    forms::testing::message_script boxes;
    dw->set_column("name");
    retype(too_long);
    press(*dw, Qt::Key_Tab);
    ASSERT_EQ(changes.size(), 1u) << "the script sees the text first";
    EXPECT_EQ(changes[0].data, too_long);
    EXPECT_EQ(dw->get_item_string(1, "name", ""), "前轮胎更换");
    EXPECT_EQ(dw->get_column_name(), "name") << "the cursor stays in the cell";
    if (script_result == 1) {
      // The script refused it with a message of its own: the runtime adds none.
      EXPECT_TRUE(boxes.shown().empty());
      EXPECT_EQ(dw->get_text(), "前轮胎更换");
      continue;
    }
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_NE(boxes.shown()[0].text.find("名称"), std::string::npos) << boxes.shown()[0].text;
    EXPECT_NE(boxes.shown()[0].text.find("最多只能输入 40 个字"), std::string::npos) << boxes.shown()[0].text;
    EXPECT_EQ(dw->get_text(), too_long) << "the typed text stays to be shortened";
    EXPECT_EQ(dw->accept_text(), -1);
    EXPECT_EQ(dw->update(), -1) << "nothing is saved that the table could not hold";
    // Shortened, it goes in.
    retype(too_long.substr(0, too_long.size() - 3));
    EXPECT_EQ(dw->accept_text(), 1);
    // Counted through QString because std::string counts UTF-8 bytes: these 40 characters take
    // three bytes each, so size() on the string itself would give 120.
    EXPECT_EQ(QString::fromStdString(dw->get_item_string(1, "name", "")).size(), 40);
  }
}

// A blank is not a wrong number, which would be refused, but the removal of the value. It counts
// as a change from 12.50, so itemchanged is raised once before the null is stored.
TEST_F(editing, AnEmptyNumberOrDateIsNull) {
  show("d_t_grid");
  record_changes();
  dw->set_column("price");
  retype(" ");
  EXPECT_EQ(dw->accept_text(), 1);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_TRUE(dw->get_item(1, "price").is_null());
}

// Every key raises the event, even one that adds nothing. The text is in upper case and cut to six
// characters before the script sees it, so the keys g and h both report AB1DEF again.
TEST_F(editing, EditchangedCarriesTheTextSoFarAfterCaseAndLimit) {
  show("d_t_grid");
  std::vector<std::string> seen;
  dw->script("editchanged", [&](long row, forms::value dwo, std::string data) {
    EXPECT_EQ(row, 1);
    EXPECT_EQ(dwo_name(dwo), "code");
    seen.push_back(data);
  });
  dw->set_column("code");
  dw->select_text(1, 100);
  type_text(*dw, "ab1defgh");
  EXPECT_EQ(seen, (std::vector<std::string>{"A", "AB", "AB1", "AB1D", "AB1DE", "AB1DEF", "AB1DEF", "AB1DEF"}));
  EXPECT_EQ(dw->get_text(), "AB1DEF");
}

// Positions start at 1 and count bytes, two for each of these characters. Start 3 is therefore the
// second character and length 4 covers two of them, 轮胎. The caret that Qt reports counts
// characters, hence 5 and not 10.
TEST_F(editing, SelectTextCountsGbkBytes) {
  show("d_t_grid");
  dw->set_column("name");  // 前轮胎更换: five characters, ten bytes
  auto* line = qobject_cast<QLineEdit*>(dw->editor());
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(dw->select_text(3, 4), 4);
  EXPECT_EQ(line->selectedText().toStdString(), "轮胎");
  EXPECT_EQ(dw->select_text(11, 10), 0) << "start after the text: the caret after the last character";
  EXPECT_FALSE(line->hasSelectedText());
  EXPECT_EQ(line->cursorPosition(), 5);
}

// A null editor() is how the grid says that the current cell cannot be typed into; the cell can
// still be current.
TEST_F(editing, ProtectionAndReadOnlyKeepTheEditorAway) {
  struct c {
    const char* modify;
    long row;
    bool editable;
  } cases[] = {
      {"", 1, true},
      {"name.protect='1'", 1, false},
      {"name.protect='0~tIF(getrow() = 2, 1, 0)'", 1, true},
      {"name.protect='0~tIF(getrow() = 2, 1, 0)'", 2, false},
      {"DataWindow.ReadOnly='yes'", 1, false},
  };
  // In a property such as '0~tIF(...)' the part after the ~t is an expression worked out for the
  // row. The same setting therefore leaves row 1 open, where it gives 0, and closes row 2, where
  // it gives 1.
  for (const auto& k : cases) {
    SCOPED_TRACE(k.modify);
    show("d_t_grid");
    EXPECT_EQ(dw->modify(k.modify), "");
    dw->set_row(k.row);
    dw->set_column("name");
    EXPECT_EQ(dw->editor() != nullptr, k.editable);
  }
  show("d_t_grid");
  dw->set_column("memo");  // tab order 0
  EXPECT_EQ(dw->editor(), nullptr);
}

// Seven tabs from code pass the six other columns in the tab order and then reach code in row 2.
// The memo column has tab order 0 and is left out.
TEST_F(editing, TabMovesByTabOrderAndOnToTheNextRow) {
  show("d_t_grid");
  dw->set_column("code");
  std::vector<std::string> path;
  for (int i = 0; i < 7; ++i) {
    press(*dw, Qt::Key_Tab);
    path.push_back(std::to_string(dw->get_row()) + dw->get_column_name());
  }
  EXPECT_EQ(path, (std::vector<std::string>{"1name", "1price", "1made", "1kind", "1cz", "1done", "2code"}));
  // Moving back crosses the row border too, from code in row 2 to done in row 1. Qt usually
  // reports Shift+Tab as Key_Backtab, so both forms of the key have to work.
  press(*dw, Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(std::to_string(dw->get_row()) + dw->get_column_name(), "1done");
  press(*dw, Qt::Key_Backtab);
  EXPECT_EQ(dw->get_column_name(), "cz");
}

// Enter moves one row down unless a bound script returns 1. The event name is free, as the two
// names in the cases show; what links it to the key is bind_notification.
TEST_F(editing, EnterRaisesTheBoundEventWhoseResultOneMeansHandled) {
  struct c {
    const char* bound;
    long result;
    long row_after;
    int raised;
  } cases[] = {{"", 0, 2, 0}, {"ue_enter", 1, 1, 1}, {"ue_enter", 0, 2, 1}, {"ue_keyenter", 0, 2, 1}};
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.bound) + " " + std::to_string(k.result));
    show("d_t_grid");
    int raised = 0;
    if (*k.bound) {
      dw->bind_notification(forms::dw_notification::enter, k.bound);
      dw->script(k.bound, [&, r = k.result]() -> long {
        ++raised;
        return r;
      });
    } else {
      dw->bind_notification(forms::dw_notification::enter, "");
    }
    dw->set_column("name");
    press(*dw, Qt::Key_Return);
    EXPECT_EQ(raised, k.raised);
    EXPECT_EQ(dw->get_row(), k.row_after);
  }
}

// The event follows a change of cell and not each call that sets one. The cursor already stands on
// code, so set_column raises nothing; Tab, Down and the scroll each raise one event.
TEST_F(editing, ItemfocuschangedNamesTheNewCellAndMayPlaceTheCaret) {
  show("d_t_grid");
  std::vector<std::string> seen;
  dw->script("itemfocuschanged", [&](long row, forms::value dwo) -> long {
    seen.push_back(std::to_string(row) + dwo_name(dwo));
    if (dwo_name(dwo) == "name") {
      // A start one past the end selects nothing and puts the caret behind the last character. The
      // script's choice has to survive the grid's own handling of the new cell, which the checks
      // at the end confirm for row 5.
      const long n = forms::len(dw->get_text());
      dw->select_text(n + 1, n);
    }
    return 1;
  });
  dw->set_column("code");
  press(*dw, Qt::Key_Tab);
  press(*dw, Qt::Key_Down);
  dw->scroll_to_row(5);
  dw->insert_row(0);  // a new row moves nothing
  EXPECT_EQ(seen, (std::vector<std::string>{"1name", "2name", "5name"}));
  auto* line = qobject_cast<QLineEdit*>(dw->editor());
  ASSERT_NE(line, nullptr);
  EXPECT_FALSE(line->hasSelectedText());
  EXPECT_EQ(line->cursorPosition(), line->text().size());
}

// The cell stores a code and shows its label: BX appears as 保险 and SB as 三包. Scripts and the row
// deal in codes, while get_text returns the label.
TEST_F(editing, ADropDownListShowsItsValuesAndAPickIsAcceptedAtOnce) {
  show("d_t_grid");
  record_changes();
  dw->set_column("kind");
  EXPECT_EQ(dw->get_text(), "保险");
  press(*dw, Qt::Key_Down, Qt::AltModifier);
  ASSERT_NE(dw->dropdown_list(), nullptr);
  // With the list open the arrow and Enter belong to the list. The same keys would otherwise move
  // the grid's current row, which the last check rules out.
  press(*dw, Qt::Key_Down);
  press(*dw, Qt::Key_Return);
  EXPECT_EQ(dw->dropdown_list(), nullptr);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].data, "SB");
  EXPECT_EQ(changes[0].stored, "BX");
  EXPECT_EQ(dw->get_item_string(1, "kind"), "SB");
  EXPECT_EQ(dw->get_text(), "三包");
  EXPECT_EQ(dw->get_row(), 1) << "Enter in the open list picks and moves nowhere";
}

// The bound script runs before the grid opens a list of its own. For kind, 1 suppresses the list
// and 0 lets it open; made raises the notification but has no list to open, whatever the result.
TEST_F(editing, TheDropDownNotificationComesFirstAndOneMeansHandled) {
  struct c {
    const char* column;
    long result;
    int raised;
    bool own_list;
  } cases[] = {
      {"kind", 1, 1, false},
      {"kind", 0, 1, true},
      {"made", 0, 1, false},  // a date column: the notification only
      {"name", 0, 0, false},  // a plain edit has no drop-down
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.column) + " " + std::to_string(k.result));
    show("d_t_grid");
    int raised = 0;
    dw->bind_notification(forms::dw_notification::dropdown, "ue_dropdown");
    dw->script("ue_dropdown", [&, r = k.result]() -> long {
      ++raised;
      // The column is current before the script runs, so a script can ask the grid which cell
      // wants the drop-down.
      EXPECT_EQ(dw->get_column_name(), k.column);
      return r;
    });
    dw->set_column(k.column);
    press(*dw, Qt::Key_F4);
    EXPECT_EQ(raised, k.raised);
    EXPECT_EQ(dw->dropdown_list() != nullptr, k.own_list);
  }
}

// Each typed text becomes a filter on the child's rows, set by the script and not by the grid. For
// 张 the five rows shrink to two, and the open list must follow the child at once.
TEST_F(editing, TypingIntoADropDownDataWindowFiltersItsListThroughEditchanged) {
  show("d_t_grid");
  record_changes();
  forms::dw_engine* child = nullptr;
  ASSERT_EQ(dw->get_child("cz", child), 1);
  ASSERT_EQ(child->row_count(), 5);
  dw->script("editchanged", [&](long, forms::value dwo, std::string data) {
    // The event comes for edits in other columns as well, and those must leave this list alone.
    if (dwo_name(dwo) != "cz") return;
    forms::dw_engine* c = nullptr;
    if (dw->get_child("cz", c) != 1) return;
    c->set_filter(forms::dw_like_contains("mc", data));
    c->filter();
  });
  dw->set_column("cz");
  dw->select_text(1, 100);
  type_text(*dw, "张");
  QWidget* list = dw->dropdown_list();
  ASSERT_NE(list, nullptr) << "typing drops the list down";
  EXPECT_EQ(child->row_count(), 2);
  // The open list is itself a grid view. The cast gives access to its layout, to check what is
  // laid out and not merely what the child holds.
  auto* view = dynamic_cast<forms::detail::dw_view*>(list);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->layout().last_row_on_page(), 2) << "the list shows the remaining rows";
  // The remaining entries are painted: the list is as tall as its header and two rows.
  EXPECT_EQ(list->height(), forms::unit_to_pixel_y(72) + 2 * forms::unit_to_pixel_y(72) + 2);
  press(*dw, Qt::Key_Down);
  press(*dw, Qt::Key_Return);
  // Only the pick is offered to itemchanged. The typed 张 served as a search text and is not
  // accepted as a value of its own.
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].data, "张无忌");
  EXPECT_EQ(dw->get_item_string(1, "cz"), "张无忌");
  EXPECT_EQ(dw->dropdown_list(), nullptr);
}

// A check box has no pending state: each toggle is accepted at once, from Y to N by the click and
// back to Y by the space bar. The click also makes row 2 and the column current before it toggles.
TEST_F(editing, ACheckBoxTurnsOnAClickAndOnSpace) {
  show("d_t_grid");
  record_changes();
  dw->view()->set_hscroll(600);  // the column lies right of the grid's width: scrolled into view
  forms::testing::click_at(*dw, forms::testing::cell_centre(*dw, 2, 7));
  EXPECT_EQ(dw->get_row(), 2);
  EXPECT_EQ(dw->get_column_name(), "done");
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].data, "N");
  EXPECT_EQ(changes[0].stored, "Y");
  press(*dw, Qt::Key_Space);
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(dw->get_item_string(2, "done"), "Y");
}

// A value set by a script wins over a half-typed text. If the editor kept 半截, the accept_text that
// follows would write it over the script's value.
TEST_F(editing, ASetItemOnTheEditedCellShowsInTheEditor) {
  show("d_t_grid");
  dw->set_column("name");
  retype("半截");
  dw->set_item(1, "name", forms::value("脚本写的"));
  EXPECT_EQ(dw->get_text(), "脚本写的");
  EXPECT_EQ(dw->accept_text(), 1);
  EXPECT_EQ(dw->get_item_string(1, "name"), "脚本写的");
}

}  // namespace

namespace {

// The mask decides how the eight digits are read: 07042025 is day 07, month 04, year 2025. The
// script still gets the date as 2025-04-07, so its code does not depend on the mask.
TEST_F(editing, ADateEditMaskTakesTheDigitsInItsOrder) {
  show("d_t_grid");
  record_changes();
  ASSERT_EQ(dw->modify("made.edit.style='editmask' made.editmask.mask='dd/mm/yyyy'"), "");
  dw->set_column("made");
  auto* line = qobject_cast<QLineEdit*>(dw->editor());
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->text().toStdString(), "05/03/2024");
  line->selectAll();
  // Typing has to start at the first position of the mask, since the digits fill it from left to
  // right; the slashes are not typed.
  line->setCursorPosition(0);
  type_text(*dw, "07042025");
  EXPECT_EQ(dw->accept_text(), 1);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].data, "2025-04-07");
  EXPECT_EQ(dw->get_item_date(1, "made"), forms::date(2025, 4, 7));
}

// Only the display is hidden, by the echo mode of the Qt line edit; get_text still returns the
// real text. The editor is there without a set_column, because show leaves the cursor on the one
// column that can be edited.
TEST_F(editing, APasswordEditShowsAsterisks) {
  std::string err;
  ASSERT_TRUE(forms::register_dw_definition(R"js({
    "name": "d_t_secret",
    "columns": [{"name": "pw", "type": "char(20)", "x": 0, "y": 0, "width": 400, "height": 64, "tab_order": 1,
                 "edit": {"style": "edit", "password": true}}],
    "bands": {"detail": 72},
    "rows": [["abc"]]
  })js", &err)) << err;
  show("d_t_secret");
  auto* line = qobject_cast<QLineEdit*>(dw->editor());
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->echoMode(), QLineEdit::Password);
  EXPECT_EQ(dw->get_text(), "abc");
}

}  // namespace
