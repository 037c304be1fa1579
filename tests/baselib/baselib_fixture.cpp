/*
 * Prepares the database and the runtime for the baselib tests and drives windows, pick lists and
 * toolbars as a user would. db_case::SetUp connects sqlca, builds the demo database and then sets
 * up the runtime; TearDown takes the runtime down before the database. The helpers work on
 * process-wide state: sqlca, g_api, the operator globals, the clock and the FORMS_ANSWERS
 * variable. Input is sent as Qt events straight to the widgets, and the event queue is pumped
 * afterwards so that the effects are there when a helper returns.
 */
#include "tests/baselib/baselib_fixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <cstdlib>
#include <memory>

#include "appcore/globals/globals.h"
#include "baselib/w_pick_list.h"
#include "db/dbinit/dbinit_lib.h"
#include "forms/core/datetime.h"
#include "forms/core/object.h"
#include "forms/sql/transaction.h"
#include "forms/testing/testing.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/automation.h"
#include "forms/ui/controls.h"
#include "forms/ui/window.h"
#include "toolbar/qdx_nvo_api.h"
#include "toolbar/qdx_nvo_toolbar_button.h"
#include "toolbar/qdx_vo_toolbar.h"
#include <QMouseEvent>
#include "win32/win32.h"

namespace baselib_test {

void set_up_runtime(bool answer_boxes) {
  // Boxes that no test answers take their default button instead of waiting.
  if (answer_boxes) {
    forms::testing::write_file("no_answers.txt", "");
    setenv("FORMS_ANSWERS", (forms::testing::install_dir() / "no_answers.txt").c_str(), 1);
  } else {
    unsetenv("FORMS_ANSWERS");
  }
  forms::automation::reset_runtime();
  // A runtime error inside an event becomes a test failure instead of going unnoticed.
  forms::set_error_reporter([](const forms::runtime_error& e) { ADD_FAILURE() << "runtime error: " << e.what(); });
  win32::install();
  if (!g_api) g_api = forms::create<qdx_nvo_api>().release();
  sign_in("0001", "演示员");
}

// The windows are closed and their pending events handled before g_api is destroyed, so that none
// of them can still use it.
void tear_down_runtime() {
  forms::testing::close_all_windows();
  forms::testing::pump();
  forms::automation::set_print_to_folder(std::nullopt);
  forms::reset_clock();
  if (g_api) forms::destroy_object(g_api.get());
}

void sign_in(const std::string& code, const std::string& name) {
  gs_operid = code;
  gs_employee_no = code;
  gs_opername = name;
}

void exec(const std::string& sql) {
  forms::transaction& t = forms::sqlca();
  ASSERT_EQ(t.execute_script(sql), 0) << sql << ": " << t.sqlerrtext();
}

long long count(const std::string& sql) {
  // Starts at -1 so that a failed select is not mistaken for a count of 0.
  long long n = -1;
  EXPECT_EQ(forms::sqlca().select_into(sql, {forms::into(n)}), 0) << sql << ": " << forms::sqlca().sqlerrtext();
  return n;
}

// Searches for each text and checks the first row found; a text without a match is skipped. An
// empty list cancels the pick list instead.
void pick(forms::window& list, const std::vector<std::string>& texts) {
  auto& p = dynamic_cast<w_pick_list&>(list);
  if (texts.empty()) {
    p.of_cancel();
    return;
  }
  for (const std::string& t : texts) {
    p.of_search(t);
    if (p.dw_1->row_count() > 0) {
      p.dw_1->set_row(1);
      p.of_check(1, true);
    }
  }
  p.of_search("");
  p.of_ok();
}

void type_into(forms::singlelineedit& e, const std::string& text) {
  QWidget* w = e.widget();
  w->setFocus();
  // Each character goes out as a key press with its text but no key code, which also works for
  // Chinese characters.
  for (const QChar ch : QString::fromStdString(text)) {
    QKeyEvent k(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(w, &k);
  }
  forms::testing::pump();
}

// Returns whether the window opened. `drive` may close it, so it is held by a reference that turns
// invalid with the window, and what is still open afterwards is closed here.
bool open_and_drive(const std::string& class_name, const forms::value& parm,
                    const std::function<void(forms::window&)>& drive) {
  bool ran = false;
  forms::testing::when_opened on(class_name, [&](forms::window& w) {
    ran = true;
    forms::ref<forms::window> rw(&w);
    drive(w);
    forms::testing::pump();
    if (rw && rw->is_open()) {
      forms::close(rw.get());
      forms::testing::pump();
    }
    if (rw && rw->is_open()) forms::testing::close_all_windows();
  });
  // Only an untyped null means "no parameter"; a null that has a type is still passed on.
  if (parm.is_null() && parm.type() == forms::value_type::none)
    forms::open(class_name);
  else
    forms::open_with_parm(class_name, parm);
  forms::testing::pump();
  return ran;
}

void db_case::SetUp() {
  database_test::SetUp();
  // A skip or fatal failure in the base SetUp does not leave this function by itself, so it is
  // checked before the database is used.
  if (IsSkipped() || HasFatalFailure()) return;
  ASSERT_EQ(db().connect(forms::sqlca()), 0) << forms::sqlca().sqlerrtext();
  std::string error;
  ASSERT_EQ(dbinit::build_database(forms::sqlca(), {.demo = true, .min_cost = true}, &error), 0) << error;
  set_up_runtime(answer_boxes);
}

void db_case::TearDown() {
  tear_down_runtime();
  database_test::TearDown();
}

// Starts the clock at 10:30:00 on the given day and moves it on by 1 ms at each reading, so
// successive times differ: reading number 1234, counted from 0, gives 10:30:01.234. The counter is
// shared because the clock function outlives this call.
void set_clock_day(int year, int month, int day) {
  const forms::date d(year, month, day);
  auto readings = std::make_shared<long long>(0);
  forms::set_clock([d, readings] {
    const long long ms = (*readings)++;
    const long long s = 10 * 3600 + 30 * 60 + ms / 1000;
    return forms::datetime(d, forms::time(static_cast<int>(s / 3600), static_cast<int>(s / 60 % 60),
                                          static_cast<int>(s % 60), static_cast<int>(ms % 1000 * 1000)));
  });
}

namespace {

// Gives the first button with this caption, or null; separators and empty slots are passed over.
qdx_nvo_toolbar_object* button_of(qdx_vo_toolbar& bar, const std::string& caption) {
  for (auto& item : bar.h_button)
    if (item && item->of_isbutton() && item->hs_text == caption) return item.get();
  return nullptr;
}

}  // namespace

bool toolbar_enabled(qdx_vo_toolbar& bar, const std::string& caption) {
  qdx_nvo_toolbar_object* b = button_of(bar, caption);
  EXPECT_NE(b, nullptr) << caption;
  return b && b->hb_enabled;
}

// Lists the bar in order, for example "A:1 | B:0" for an enabled button, a separator and a
// disabled button.
std::string toolbar_state(qdx_vo_toolbar& bar) {
  std::string s;
  for (auto& item : bar.h_button) {
    if (!item) continue;
    if (!s.empty()) s += " ";
    s += item->of_isbutton() ? item->hs_text.value_or("") + ":" + (item->hb_enabled ? "1" : "0") : "|";
  }
  return s;
}

void toolbar_press(qdx_vo_toolbar& bar, const std::string& caption, bool move_first) {
  qdx_nvo_toolbar_object* b = button_of(bar, caption);
  ASSERT_NE(b, nullptr) << caption;
  us_rect r;
  b->of_getrect(r);
  // The middle of the button's rectangle (client pixels), at a column the pointer can reach
  // through layout units (never 7k + 6).
  int x = (r.left + r.right) / 2;
  // A middle of 20 leaves remainder 6 when divided by 7, so it moves to 21.
  if (x % 7 == 6) x += 1;
  const int y = (r.top + r.bottom) / 2;
  QWidget* w = bar.widget();
  const int frame = bar.frame_width();
  // The rectangle is in client pixels, while the event goes to the widget, which includes the
  // frame.
  const QPointF at(x + frame, y + frame);
  // `held` is the set of buttons down after the event, so the release carries none although its
  // own button is the left one.
  for (const auto& [type, held] : {std::pair{QEvent::MouseMove, Qt::NoButton}, std::pair{QEvent::MouseButtonPress, Qt::LeftButton},
                                   std::pair{QEvent::MouseButtonRelease, Qt::NoButton}}) {
    if (type == QEvent::MouseMove && !move_first) continue;
    const auto button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
  forms::testing::pump();
}

}  // namespace baselib_test
