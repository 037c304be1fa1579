#include "tests/repairdesk/settlement_fixture.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include "baselib/w_pick_list.h"
#include "forms/core/text.h"
#include "forms/sql/transaction.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/window.h"
#include "toolbar/qdx_nvo_toolbar_button.h"

namespace settlement_test {

void form_case::SetUp() {
  db_case::SetUp();
  if (IsSkipped() || HasFatalFailure()) return;
  forms::message().clear_parms();
}

void form_case::TearDown() {
  forms::testing::close_all_windows();
  forms::testing::pump();
  db_case::TearDown();
}

w_repair_check_kx_hyjsd_jsd& form_case::open_form(const std::optional<std::string>& number) {
  if (number)
    form = forms::open_with_parm<w_repair_check_kx_hyjsd_jsd>(forms::value(*number));
  else
    form = forms::open<w_repair_check_kx_hyjsd_jsd>();
  forms::testing::pump();
  EXPECT_TRUE(form.valid());
  return *form;
}

namespace {

qdx_nvo_toolbar_object* button_of(w_repair_check_kx_hyjsd_jsd& f, const std::string& caption) {
  for (auto& item : f.dw_button->h_button)
    if (item && item->of_isbutton() && item->hs_text == caption) return item.get();
  return nullptr;
}

}  // namespace

bool form_case::enabled(w_repair_check_kx_hyjsd_jsd& f, const std::string& caption) {
  qdx_nvo_toolbar_object* b = button_of(f, caption);
  EXPECT_NE(b, nullptr) << caption;
  return b && b->hb_enabled;
}

std::string form_case::toolbar_state(w_repair_check_kx_hyjsd_jsd& f) {
  std::string s;
  for (auto& item : f.dw_button->h_button) {
    if (!item) continue;
    if (!s.empty()) s += " ";
    s += item->of_isbutton() ? item->hs_text.value_or("") + ":" + (item->hb_enabled ? "1" : "0") : "|";
  }
  return s;
}

void form_case::press(w_repair_check_kx_hyjsd_jsd& f, const std::string& caption, bool move_first) {
  qdx_nvo_toolbar_object* b = button_of(f, caption);
  ASSERT_NE(b, nullptr) << caption;
  us_rect r;
  b->of_getrect(r);
  // The middle of the button's rectangle (client pixels), at a column the pointer can reach
  // through layout units (never 7k + 6).
  int x = (r.left + r.right) / 2;
  if (x % 7 == 6) x += 1;
  const int y = (r.top + r.bottom) / 2;
  QWidget* w = f.dw_button->widget();
  const int frame = f.dw_button->frame_width();
  const QPointF at(x + frame, y + frame);
  for (const auto& [type, held] : {std::pair{QEvent::MouseMove, Qt::NoButton}, std::pair{QEvent::MouseButtonPress, Qt::LeftButton},
                                   std::pair{QEvent::MouseButtonRelease, Qt::NoButton}}) {
    if (type == QEvent::MouseMove && !move_first) continue;
    const auto button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
  forms::testing::pump();
}

void form_case::find(w_repair_check_kx_hyjsd_jsd& f, const std::optional<std::string>& number) {
  forms::testing::when_opened pick("w_wtd_repair_wtd_query_new", [&](forms::window& w) {
    auto& q = static_cast<w_pick_list&>(w);
    if (!number) {
      q.of_cancel();
      return;
    }
    const long r = q.dw_1->engine().find_value("yw_code", forms::value(*number), 1, q.dw_1->row_count());
    ASSERT_GT(r, 0) << *number << " is not in the order query";
    q.dw_1->scroll_to_row(r);
    q.of_ok();
  });
  f.trigger_event("ue_find");
  forms::testing::pump();
}

std::optional<std::string> form_case::text(const std::string& sql) {
  std::optional<std::string> s;
  const int rc = forms::sqlca().select_into(sql, {forms::into(s)});
  EXPECT_TRUE(rc == 0 || rc == 100) << sql << ": " << forms::sqlca().sqlerrtext();
  return s;
}

}  // namespace settlement_test
