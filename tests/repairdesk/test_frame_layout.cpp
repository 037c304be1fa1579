// Every window and response window of the program, opened from the main frame of the demo
// installation at 1366×768 on the offscreen screen at the program's fonts: no text is cut and no
// control covers another (forms/testing/dwui_layout_check.h). The settlement form is also looked
// at on each of its pages and with an approved order.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "forms/core/object.h"
#include "forms/testing/dwui_layout_check.h"
#include "forms/testing/testing.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/tab.h"
#include "forms/ui/window.h"
#include "repairdesk/frame/w_back_splash_mr.h"
#include "repairdesk/settlement/w_repair_check_kx_hyjsd_jsd.h"
#include "tests/repairdesk/frame_fixture.h"

namespace {

using forms::testing::check_layout;
using forms::testing::layout_rules;

// Windows that are no work window of a signed-in operator: the frames, the start-up and sign-in
// screens (their own tests look at them), and windows of other tests.
bool looked_at_here(const std::string& name, forms::window& w) {
  static const std::set<std::string> elsewhere = {"w_splash_mr", "w_login_mr", "w_login", "w_back_splash_mr"};
  if (w.windowtype() == forms::window_type::mdi || w.windowtype() == forms::window_type::mdihelp) return false;
  return !elsewhere.count(name);
}

// What lies over other controls on purpose: the home sheet's layers (the module list over the whole
// sheet, the page, list and panel over it, the picture behind), the navigation map's status bar
// (a text on its bar, both over the map's edge), the stock window's icons on its buttons and the
// reception form's member-card label, whose end touches its box where the two are placed.
layout_rules placed_on_purpose(const std::string& window_class) {
  layout_rules r;
  if (window_class == "w_back_splash_mr") r.over_others = {"dw_1", "p_1", "dw_4", "dw_5"};
  if (window_class == "w_mdi_child_mr") {
    r.over_others = {"st_bar", "st_bartext"};
    r.overlapping_pairs = {{"dw_2", "dw_1"}};
  }
  if (window_class == "w_help_kucun") r.overlapping_pairs = {{"cb_1", "p_1"}, {"cb_2", "p_2"}};
  if (window_class == "w_repair_check_mr" || window_class == "w_repair_check") r.overlapping_pairs = {{"st_2", "ddlb_1"}};
  return r;
}

std::string joined(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& x : v) s += "\n  " + x;
  return s;
}

class Layout : public frame_test::demo_test {
 protected:
  void SetUp() override {
    demo_test::SetUp();
    if (HasFatalFailure()) return;
    home = frame_test::open_home_sheet("0001", "演示员");
    ASSERT_NE(home, nullptr);
    const auto frames = frame_test::windows_of("w_main_navig_mr");
    ASSERT_EQ(frames.size(), 1u);
    frame = frames[0];
  }
  w_back_splash_mr* home = nullptr;
  forms::window* frame = nullptr;
};

TEST_F(Layout, EveryWindowShowsItsTextsWholeAndNothingCovered) {
  forms::testing::message_script boxes;  // every box takes its default
  std::vector<std::string> findings = check_layout(*home, placed_on_purpose("w_back_splash_mr"));
  std::vector<std::string> opened;
  // A window opened by another (a response window inside its own loop, too) is looked at once it
  // is up; a response window is then closed.
  forms::testing::when_opened any("*", [&](forms::window& w) {
    const std::string name = w.classname();
    if (w.windowtype() == forms::window_type::mdi || name == "w_back_splash_mr") return;
    opened.push_back(name);
    for (std::string& f : check_layout(w, placed_on_purpose(name))) findings.push_back(std::move(f));
    if (w.windowtype() == forms::window_type::response) forms::close(&w);
  }, true);
  for (const std::string& name : forms::registered_classes()) {
    const forms::class_info* info = forms::find_class(name);
    if (!info || info->kind != forms::class_kind::window) continue;
    std::unique_ptr<forms::object> probe = info->make();
    auto* w = dynamic_cast<forms::window*>(probe.get());
    if (!w || !looked_at_here(name, *w)) continue;
    const bool response = w->windowtype() == forms::window_type::response;
    probe.reset();
    SCOPED_TRACE(name);
    if (response) {
      forms::open_class(name);
    } else {
      forms::ref<forms::window> sheet = forms::open_sheet(name, *frame);
      forms::testing::pump();
      if (sheet) forms::close(sheet);
    }
    forms::testing::pump();
    // Whatever it left open (a window it opened on its own) goes too.
    for (forms::window* x : forms::open_windows())
      if (x != frame && x != home) forms::close(x);
    forms::testing::pump();
  }
  EXPECT_GT(opened.size(), 40u) << joined(opened);
  EXPECT_TRUE(findings.empty()) << joined(findings);
}

TEST_F(Layout, TheSettlementFormOnEachPageNewAndApproved) {
  std::vector<std::string> findings;
  for (const char* order : {"", "W202501020001"}) {
    SCOPED_TRACE(*order ? "approved" : "new");
    forms::ref<forms::window> sheet =
        forms::open_sheet_with_parm("w_repair_check_kx_hyjsd_jsd", forms::value(std::string(order)), *frame);
    ASSERT_TRUE(sheet);
    forms::testing::pump();
    auto& f = static_cast<w_repair_check_kx_hyjsd_jsd&>(*sheet);
    if (*order) f.of_set_approved_state(true);
    for (int page = 1; page <= 5; ++page) {
      f.tab_1->selecttab(page);
      forms::testing::pump();
      for (std::string& x : check_layout(f)) findings.push_back(std::move(x));
    }
    forms::testing::screenshot(f, forms::testing::binary_dir() / "screenshots" / "layout" / (std::string("settlement_") + (*order ? "approved" : "new") + ".png"));
    forms::close(sheet);
    forms::testing::pump();
  }
  EXPECT_TRUE(findings.empty()) << joined(findings);
}

}  // namespace
