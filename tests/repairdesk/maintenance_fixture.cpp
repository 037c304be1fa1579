/*
 * Acts on the maintenance editors as a user would and reads back what the grid and the database
 * hold. Cells and buttons are operated by simulated mouse and keyboard input, with the event loop
 * pumped so that posted work finishes before a check. rows and grid_rows render values the same
 * way, so a test can compare stored and displayed data directly. save_failing_at_each_statement
 * combines the button press with injected database failures to check that a failed save leaves
 * nothing behind.
 */
#include "tests/repairdesk/maintenance_fixture.h"

#include <QListWidget>

#include "forms/dwui/datawindow.h"
#include "forms/testing/dwui_testing.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/input.h"
#include "forms/ui/script_runner.h"
#include "forms/ui/window.h"
#include "toolbar/qdx_vo_toolbar.h"

namespace maintenance_test {

void editor_case::TearDown() {
  // The second connection is closed before the base case takes down the database it uses.
  if (other_) other_->disconnect();
  other_.reset();
  db_case::TearDown();
}

forms::window* editor_case::open_window(const std::string& class_name) {
  forms::ref<forms::window> w = forms::open(class_name);
  forms::testing::pump();
  EXPECT_TRUE(w && w->is_open()) << class_name << " did not open";
  return w.get();
}

forms::transaction& editor_case::other() {
  // Connected on first use and then shared for the rest of the case, so repeated calls continue on
  // the same session.
  if (!other_) {
    other_ = std::make_unique<forms::transaction>();
    EXPECT_EQ(db().connect(*other_), 0) << other_->sqlerrtext();
  }
  return *other_;
}

std::vector<std::string> editor_case::rows(const std::string& sql) {
  forms::query_result r;
  EXPECT_EQ(forms::sqlca().query(sql, {}, r), 0) << sql << ": " << forms::sqlca().sqlerrtext();
  std::vector<std::string> out;
  for (const auto& row : r.rows) {
    std::string line;
    // Null and empty text stay distinct: null then "a" gives "∅|a", empty then "a" gives "|a".
    for (std::size_t i = 0; i < row.size(); ++i)
      line += (i ? "|" : "") + (row[i].is_null() ? std::string("∅") : row[i].as_string());
    out.push_back(line);
  }
  return out;
}

std::vector<std::string> editor_case::grid_rows(forms::datawindow& dw, const std::vector<std::string>& columns) {
  std::vector<std::string> out;
  for (long r = 1; r <= dw.row_count(); ++r) {
    std::string line;
    for (std::size_t i = 0; i < columns.size(); ++i) {
      const forms::value v = dw.get_item(r, columns[i]);
      line += (i ? "|" : "") + (v.is_null() ? std::string("∅") : v.as_string());
    }
    out.push_back(line);
  }
  return out;
}

void type_cell(forms::datawindow& dw, long row, const std::string& column, const std::string& text) {
  dw.scroll_to_row(row);
  dw.set_row(row);
  dw.set_column(column);  // scrolled into view
  // Pumping lets the scrolling settle before the cell's position is computed for the click.
  forms::testing::pump();
  forms::testing::click_at(dw, forms::testing::cell_centre(dw, row, dw.engine().column_number(column)));
  // Selecting the whole content makes the typed text replace it. Typing nothing would leave the
  // old value, hence Delete for an empty text.
  dw.select_text(1, 10000);
  if (!text.empty()) forms::testing::type_text(dw, text);
  else forms::testing::press(dw, Qt::Key_Delete);
  // Tab leaves the cell, so the edit is accepted as it is for a user.
  forms::testing::press(dw, Qt::Key_Tab);
  forms::testing::pump();
}

void pick_cell(forms::datawindow& dw, long row, const std::string& column, const std::string& item) {
  dw.scroll_to_row(row);
  dw.set_row(row);
  dw.set_column(column);
  forms::testing::pump();
  forms::testing::click_at(dw, forms::testing::cell_centre(dw, row, dw.engine().column_number(column)));
  forms::testing::press(dw, Qt::Key_F4);
  auto* list = qobject_cast<QListWidget*>(dw.dropdown_list());
  ASSERT_NE(list, nullptr) << column << " has no open list";
  const auto found = list->findItems(QString::fromStdString(item), Qt::MatchExactly);
  // The text must match exactly one item; a duplicate would make the pick ambiguous.
  ASSERT_EQ(found.size(), 1) << item;
  // visualItemRect gives viewport coordinates, so the click is aimed at the viewport and not at
  // the list itself.
  const QRect r = list->visualItemRect(found[0]);
  std::string error;
  EXPECT_TRUE(forms::input::perform(forms::input::click(forms::input::fixed_spot(list->viewport(), r.center())), 5000,
                                    &error))
      << error;
  forms::testing::pump();
}

namespace {
qdx_vo_toolbar* toolbar_of(forms::window& w) {
  for (forms::control* c : w.control_list())
    if (auto* tb = dynamic_cast<qdx_vo_toolbar*>(c)) return tb;
  return nullptr;
}
}  // namespace

std::vector<std::string> button_captions(forms::window& w) {
  std::vector<std::string> out;
  qdx_vo_toolbar* bar = toolbar_of(w);
  if (!bar) return out;
  for (long i = 1; i <= bar->hl_max; ++i) {
    qdx_nvo_toolbar_object& item = bar->item(i);
    if (item.of_isbutton() && item.hs_text) out.push_back(*item.hs_text);
  }
  return out;
}

void press_button(forms::window& w, const std::string& caption) {
  qdx_vo_toolbar* bar = toolbar_of(w);
  ASSERT_NE(bar, nullptr) << w.classname() << " has no toolbar";
  forms::scripted::step s;
  s.what = forms::scripted::verb::toolbar;
  s.name = "toolbar";
  s.target = w.classname();
  s.args = {caption};
  forms::input::outcome why;
  const auto spot = forms::scripted::locate_part(forms::scripted::verb::toolbar, *bar, s, why);
  ASSERT_TRUE(spot) << why.reason;
  std::string error;
  // The pointer comes from elsewhere, as a hand moves to the button: the toolbar presses the button
  // the pointer has entered.
  forms::input::perform(forms::input::hover(forms::input::fixed_spot(w.widget(), QPoint(1, 1))), 5000, &error);
  EXPECT_TRUE(forms::input::perform(forms::input::click(*spot), 5000, &error)) << caption << ": " << error;
  forms::testing::pump();
}

// pass is the number of statements let through before the injected failure. A save of three
// statements fails in passes 0, 1 and 2, and pass 3 shows no box, so the result is 3. This relies
// on a failed save keeping the window's changes, because the next pass saves them again. The
// commit failure is not counted.
int save_failing_at_each_statement(forms::window& w, const std::function<void()>& unchanged) {
  auto failed_once = [&](const forms::testing::message_script& boxes, const char* injected) {
    EXPECT_FALSE(forms::sqlca().in_unit_of_work());
    // This ASSERT leaves the lambda alone; the loop goes on to the next pass.
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].title, "错误");
    EXPECT_NE(boxes.shown()[0].text.find(injected), std::string::npos) << boxes.shown()[0].text;
    EXPECT_TRUE(w.is_open());
    unchanged();
  };
  int failures = 0;
  for (int pass = 0; pass < 50; ++pass) {
    SCOPED_TRACE("failing statement " + std::to_string(pass + 1));
    {
      forms::testing::message_script boxes;
      forms::sqlca().fail_next_statement("injected failure", pass);
      press_button(w, "保存");
      // A save with fewer statements than pass + 1 leaves the failure armed, and it would then hit
      // the queries of a later check.
      forms::sqlca().fail_next_statement("", 1000000);  // disarm
      if (boxes.shown().empty()) {
        EXPECT_FALSE(forms::sqlca().in_unit_of_work());
        return failures;
      }
      ++failures;
      failed_once(boxes, "injected failure");
    }
    if (pass == 0) {
      // A fresh script starts with no boxes, so the count of one holds for the commit failure by
      // itself.
      forms::testing::message_script boxes;
      forms::sqlca().fail_next_commit("injected commit failure");
      press_button(w, "保存");
      failed_once(boxes, "injected commit failure");
    }
  }
  ADD_FAILURE() << "the save still fails after 50 statements";
  return failures;
}

}  // namespace maintenance_test
