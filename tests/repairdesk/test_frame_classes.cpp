// Class names as the function lists store them: every window class the demo data names resolves
// to a registered class, the placeholder stands only for the outside windows, and no class of
// this system is the placeholder.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "baselib/w_outside_placeholder.h"
#include "forms/core/object.h"
#include "forms/sql/transaction.h"
#include "tests/repairdesk/frame_fixture.h"

namespace {

// The windows, frames and menus built in this system's deliverables.
const std::set<std::string> own_classes = {
    "w_splash_mr", "w_login_mr", "w_login", "w_main_navig_mr", "w_main_navig", "w_back_splash_mr",
    "w_mdi_main_mr", "w_main_mr", "w_mdi_child_mr", "w_xxtx_mr", "w_repair_check_kx_hyjsd_jsd",
    "w_repair_check_mrkx", "w_repair_check_kx", "w_repair_check_mr", "w_repair_check_jsd_mr", "w_repair_check_mr_pic",
    "w_sms_main_new", "w_sms_main_customer", "m_main_mr", "w_xxtx", "w_repair_check", "w_repair_car_yuyue"};
// Those this build holds already (the others come with their parts).
const std::set<std::string> built_here = {"w_splash_mr",   "w_login_mr",     "w_login",   "w_main_navig_mr",
                                          "w_main_navig",  "w_back_splash_mr", "m_main_mr", "w_mdi_main_mr",
                                          "w_main_mr",     "w_mdi_child_mr", "w_xxtx_mr", "w_xxtx",
                                          "w_repair_check_mr_pic", "w_sms_main_new", "w_sms_main_customer",
                                          "w_repair_check_kx_hyjsd_jsd", "w_repair_check_mrkx", "w_repair_check_kx",
                                          "w_repair_check_mr", "w_repair_check", "w_repair_car_yuyue"};

bool is_placeholder(const std::string& name) {
  const forms::class_info* c = forms::find_class(name);
  if (!c) return false;
  const auto made = c->make();
  return is_outside_placeholder(made.get());
}

class ClassNames : public frame_test::demo_test {};

TEST_F(ClassNames, EveryWindowTheDemoFunctionsNameIsRegistered) {
  forms::query_result names;
  ASSERT_EQ(forms::sqlca().query("SELECT DISTINCT vch_window FROM sys_purview_list WHERE vch_window <> 'NONE'", {}, names),
            0)
      << forms::sqlca().sqlerrtext();
  ASSERT_GT(names.rows.size(), 100u);
  std::vector<std::string> to_come;
  for (const auto& row : names.rows) {
    const std::string name = row[0].as_string();
    if (own_classes.count(name) && !built_here.count(name)) {
      if (!forms::find_class(name)) to_come.push_back(name);
      continue;
    }
    EXPECT_NE(forms::find_class(name), nullptr) << name;
  }
  if (!to_come.empty()) {
    std::string list;
    for (const auto& n : to_come) list += " " + n;
    GTEST_SKIP() << "windows of this system that come with their parts:" << list;
  }
}

TEST_F(ClassNames, ThePlaceholderStandsForOutsideWindowsOnly) {
  for (const std::string& name : own_classes) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(is_placeholder(name));
    if (built_here.count(name)) {
      EXPECT_NE(forms::find_class(name), nullptr);
    }
  }
  // The update and news windows are stand-ins of their own, not the placeholder.
  for (const char* name : {"w_dtf3", "w_vnkpop", "w_vnkmessage", "w_sys_soft_update_online"}) {
    ASSERT_NE(forms::find_class(name), nullptr) << name;
    EXPECT_FALSE(is_placeholder(name)) << name;
  }
  // Every outside name resolves; made by the placeholder it reports that name as its class.
  for (const outside_window& w : outside_windows()) {
    const std::string name(w.class_name);
    ASSERT_NE(forms::find_class(name), nullptr) << name;
    const auto made = forms::find_class(name)->make();
    if (auto* p = dynamic_cast<w_outside_placeholder*>(made.get())) {
      EXPECT_EQ(p->classname(), name);
      EXPECT_EQ(p->title(), std::string(w.caption));
    }
  }
  // An unknown name stays unknown: the runtime reports it.
  EXPECT_EQ(forms::find_class("w_no_such_window"), nullptr);
}

}  // namespace
