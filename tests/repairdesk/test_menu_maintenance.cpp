// The maintenance windows on a manager's road through the main menu: 0001 turns the reminders off,
// adds the operator 0101 with a password and grants it two functions; 0101 signs in through
// 重新登录 and finds only those two functions enabled and no tip of a function it lacks; it changes
// its password and turns the card-expiry reminder on with 30 days; the old password is refused at
// the next sign-in, the new one admits it, and the reminders window opens.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "appcore/globals/globals.h"
#include "forms/core/text.h"
#include "forms/sql/transaction.h"
#include "forms/testing/dwui_testing.h"
#include "forms/testing/testing.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/menu.h"
#include "repairdesk/frame/operator_password.h"
#include "repairdesk/frame/w_back_splash_mr.h"
#include "repairdesk/frame/w_login.h"
#include "repairdesk/frame/w_main_navig_mr.h"
#include "repairdesk/maintenance/w_change_password2.h"
#include "repairdesk/maintenance/w_s_purview2.h"
#include "repairdesk/maintenance/w_sys_user_list.h"
#include "tests/repairdesk/menu_fixture.h"

namespace {

using forms::testing::message_script;
using forms::testing::pump;
using forms::testing::when_opened;
using frame_test::windows_of;

void type(forms::singlelineedit& e, const std::string& text) {
  e.setfocus();
  e.set_text(text);
}

// A cell typed into as the user does.
void type_cell(forms::datawindow& dw, long row, const std::string& column, const std::string& text) {
  dw.scroll_to_row(row);
  dw.set_row(row);
  dw.set_column(column);
  pump();
  forms::testing::click_at(dw, forms::testing::cell_centre(dw, row, dw.engine().column_number(column)));
  dw.select_text(1, 1000);
  forms::testing::type_text(dw, text);
  forms::testing::press(dw, Qt::Key_Tab);
  pump();
}
void click_cell(forms::datawindow& dw, long row, const std::string& column) {
  dw.scroll_to_row(row);
  pump();
  forms::testing::click_at(dw, forms::testing::cell_centre(dw, row, dw.engine().column_number(column)));
  pump();
}

// The tags of the coded menu items the walk left enabled.
std::set<std::string> enabled_codes(forms::window& frame) {
  std::set<std::string> codes;
  for (forms::menu* entry : frame.menuid()->item())
    for (forms::menu* item : entry->item()) {
      const std::string tag = forms::trim(item->tag());
      if (!tag.empty() && item->enabled()) codes.insert(tag);
      for (forms::menu* nested : item->item())
        if (!forms::trim(nested->tag()).empty() && nested->enabled()) codes.insert(forms::trim(nested->tag()));
    }
  return codes;
}

class MaintenanceRoad : public menu_test::menu_case {
 protected:
  w_main_navig_mr* frame_now() {
    const auto frames = windows_of("w_main_navig_mr");
    return frames.empty() ? nullptr : static_cast<w_main_navig_mr*>(frames.back());
  }
  template <class W>
  W& opened_by(forms::window& frame, const std::string& menu_item, const std::string& class_name) {
    forms::testing::click(item(frame, menu_item));
    pump();
    const auto w = windows_of(class_name);
    EXPECT_EQ(w.size(), 1u) << class_name;
    return *static_cast<W*>(w.front());
  }
  // 重新登录 as `code`, typing each password in turn until one admits the operator.
  void relogin(forms::window& frame, const std::string& code, const std::vector<std::string>& passwords) {
    when_opened login("w_login", [&](forms::window& w) {
      auto& l = static_cast<w_login&>(w);
      for (int i = 1; i <= l.ddlb_1->totalitems(); ++i)
        if (l.ddlb_1->text(i) == code) l.ddlb_1->selectitem(i);
      l.ddlb_1->trigger_event("selectionchanged", {forms::value(1)});
      for (const std::string& p : passwords) {
        if (!l.is_open()) break;
        type(*l.sle_password, p);
        forms::testing::click(*l.cb_1);
        pump();
      }
    });
    forms::testing::click(item(frame, "m_s_reenter"));
    pump();
    EXPECT_EQ(login.runs(), 1);
  }
};

TEST_F(MaintenanceRoad, AnOperatorIsAddedGrantedSignedInAndChangesItsPassword) {
  auto first = open_frame("0001", "演示员");
  ASSERT_TRUE(first.valid());
  message_script boxes;

  // The reminders off, so that a sign-in opens no reminders window.
  {
    auto& tx = opened_by<w_table_editor>(*first, "m_系统提醒设置", "w_b_hyk_tx_setup");
    for (long r = 1; r <= 4; ++r) click_cell(*tx.dw_1, r, "io");
    tx.ue_save(0);
    forms::close(&tx);
  }
  // The operator 0101 with its password.
  {
    auto& ops = opened_by<w_sys_user_list>(*first, "m_s_parameter", "w_sys_user_list");
    EXPECT_TRUE(ops.is_sheet());
    ops.ue_insert();
    const long r = ops.dw_1->get_row();
    type_cell(*ops.dw_1, r, "foperid", "0101");
    type_cell(*ops.dw_1, r, "fopername", "测试员");
    when_opened dialog("w_sys_user_password", [](forms::window& w) {
      auto& d = static_cast<w_sys_user_password&>(w);
      type(*d.sle_new, "654321");
      type(*d.sle_confirm, "654321");
      forms::testing::click(*d.cb_ok);
    });
    ops.ue_password();
    EXPECT_EQ(ops.ue_save(0), 1);
    forms::close(&ops);
  }
  // Two functions granted: 会员开卡 and 系统提醒设置.
  {
    auto& grants = opened_by<w_s_purview2>(*first, "m_s_purview", "w_s_purview2");
    const long r = grants.dw_1->engine().find_value("foperid", forms::value("0101"), 1, grants.dw_1->row_count());
    click_cell(*grants.dw_1, r, "fopername");
    ASSERT_EQ(grants.of_operator(), "0101");
    EXPECT_TRUE(grants.of_checked().empty());
    for (long row = 1; row <= grants.dw_2->row_count(); ++row) {
      const std::string code = grants.dw_2->get_item_string(row, "code").value_or("");
      if (code == "0G08" || code == "0815") click_cell(*grants.dw_2, row, "sel");
    }
    EXPECT_EQ(grants.ue_save(0), 1);
    forms::close(&grants);
  }
  EXPECT_TRUE(boxes.shown().empty()) << boxes.summary().front();

  // 0101 signs in: only its two functions are enabled, no tip of a function it lacks is listed.
  relogin(*first, "0101", {"654321"});
  w_main_navig_mr* second = frame_now();
  ASSERT_NE(second, nullptr);
  ASSERT_NE(second, first.get());
  EXPECT_EQ(gs_operid, "0101");
  EXPECT_EQ(enabled_codes(*second), (std::set<std::string>{"0G08", "0815"}));
  EXPECT_TRUE(windows_of("w_xxtx").empty()) << "every reminder is off";
  auto home = forms::last_instance<w_back_splash_mr>();
  ASSERT_TRUE(home.valid());
  EXPECT_EQ(home->dw_5->row_count(), 0);
  EXPECT_TRUE(boxes.shown().empty()) << boxes.summary().front();

  // Its own password, then the card-expiry reminder with 30 days.
  {
    auto& pw = opened_by<w_change_password2>(*second, "m_s_update_key", "w_change_password2");
    type(*pw.sle_old, "654321");
    type(*pw.sle_new, "111111");
    type(*pw.sle_confirm, "111111");
    forms::testing::click(*pw.cb_ok);
    EXPECT_EQ(boxes.summary(), std::vector<std::string>{"提示|密码修改成功！下次登录请使用新密码。"});
  }
  {
    auto& tx = opened_by<w_table_editor>(*second, "m_系统提醒设置", "w_b_hyk_tx_setup");
    click_cell(*tx.dw_1, 1, "io");
    type_cell(*tx.dw_1, 1, "shu", "30");
    EXPECT_EQ(tx.ue_save(0), 1);
    forms::close(&tx);
  }
  std::string stored;
  ASSERT_EQ(forms::sqlca().select_into("SELECT fpassword FROM ac_operator WHERE foperid = '0101'", {forms::into(stored)}), 0);
  EXPECT_TRUE(repairdesk::password_matches(stored, "111111"));

  // The old password no longer admits it; the new one does, and the reminders window opens.
  relogin(*second, "0101", {"654321", "111111"});
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.summary()[1], "睿岱川汽车美容管理系统V8.0|操作员代码或操作员密码错误，请核实!");
  w_main_navig_mr* third = frame_now();
  ASSERT_NE(third, nullptr);
  EXPECT_NE(third, second);
  EXPECT_EQ(windows_of("w_xxtx").size(), 1u);
}

}  // namespace
