/*
 * Builds the menu bar when the menu is created, from small tables of commands. add_commands turns
 * each table row into an item whose click opens a window class by name, on its own or as a sheet
 * of the frame. Re-login and exit have scripts of their own because they act on the frame itself.
 * The frame is looked up at the click, since the items are made before any of these scripts needs
 * it.
 */
#include "baselib/m_main.h"

#include "appcore/globals/globals.h"
#include "baselib/open_by_class.h"
#include "forms/ui/messagebox.h"
#include "forms/ui/window.h"

FORMS_REGISTER(m_main, menu);

namespace {

// The frame of a menu item; the null-object error when the item's menu is on no window.
forms::window& frame_of(forms::menu* item) {
  forms::ref<forms::window> w = item->parentwindow();
  return *w;
}

// One row of a command table. The last three fields may be left out: the window then opens on its
// own, and position and arrangement matter only when sheet is true.
struct command {
  const char* name;
  const char* caption;
  const char* tag;
  const char* window;  // nullptr: a separator
  bool sheet = false;
  int position = 8, arrangement = 2;
};

// Adds the rows in table order, which is the order of the items under the entry.
void add_commands(forms::menu* entry, std::initializer_list<command> commands) {
  for (const command& c : commands) {
    forms::menu* item = entry->add_item(c.name, c.caption);
    // A separator keeps its "-" caption and gets neither a tag nor a script.
    if (!c.window) continue;
    item->set_tag(c.tag);
    // The scripts capture copies of the row's values: the row belongs to the caller's temporary
    // list, which is gone by the time an item is clicked. The item pointer is captured only where
    // the frame is needed.
    const std::string cls = c.window;
    if (c.sheet) {
      const int position = c.position, arrangement = c.arrangement;
      item->script("clicked", [item, cls, position, arrangement] {
        open_class_sheet(cls, frame_of(item), position, arrangement);
      });
    } else {
      item->script("clicked", [cls] { open_class(cls); });
    }
  }
}

}  // namespace

void m_main::on_create() {
  super::on_create();
  set_text("m_main");

  auto* m_system = create_item("m_system");
  m_system->set_text("系统管理(&S)");
  // Values after the window class are sheet, position and arrangement. m_s_purview replaces the
  // defaults 8 and 2 with 1 and 1; the other sheets keep them.
  add_commands(m_system, {
      {"m_s_company", "公司信息设置", "0801", "w_system_commany_info"},
      {"m_11", "-", "", nullptr},
      {"m_s_parameter", "操作员设置", "0802", "w_sys_user_list", true},
      {"m_s_purview", "操作权限设置", "0803", "w_s_purview2", true, 1, 1},
      {"m_12", "-", "", nullptr},
      {"m_s_backup", "备份数据库", "0804", "w_backup"},
      {"m_数据库恢复", "数据库恢复", "0805", "w_data_restore_asa"},
      {"m_-19", "-", "", nullptr},
      {"m_还原数据库", "清空数据", "0806", "w_data_delete_all_asa"},
      {"m_数据导入", "数据导入", "", "w_data_import_sql"},
      {"m_数据导出", "数据导出", "0813", "w_data_transall"},
      {"m_14", "-", "", nullptr},
      {"m_短信帐号设置", "短信帐号设置", "0812", "w_sys_sms_setup"},
      {"m_系统提醒设置", "系统提醒设置", "0815", "w_b_hyk_tx_setup"},
      {"m_信息提醒", "信息提醒", "0814", "w_xxtx"},
      {"m_-28", "-", "", nullptr},
      {"m_s_update_key", "修改密码", "", "w_change_password2"},
  });
  // Has to follow add_commands, which creates the item looked up here. The item keeps its script
  // and its place between its neighbours but is not shown.
  m_system->find_item("m_数据导入")->set_visible(false);
  auto* m_s_reenter = m_system->add_item("m_s_reenter", "重新登录");
  m_s_reenter->script("clicked", [m_s_reenter] {
    forms::window& frame = frame_of(m_s_reenter);
    forms::ref<forms::window> lw = frame.getactivesheet();
    // Login opens when there is no sheet at all or when the active one is w_back_splash_mr. Any
    // other active sheet stops it with a message that names the sheet's title, so the user knows
    // what to close first.
    if (!lw || lw->classname() == "w_back_splash_mr") {
      forms::open("w_login");
      return;
    }
    forms::messagebox(gs_appname, "请先关闭窗口----【" + lw->title() + "】。");
  });
  m_system->add_item("m_15", "-");
  auto* m_s_exit = m_system->add_item("m_s_exit", "退出系统\tAlt+F4");
  m_s_exit->set_shortcut(627);
  // Closes the frame rather than ending the program directly, so the frame's own close handling
  // still runs.
  m_s_exit->script("clicked", [m_s_exit] { forms::close(&frame_of(m_s_exit)); });
  append(m_system);

  auto* m_repair = create_item("m_汽修管理c");
  m_repair->set_text("快修管理(&C)");
  add_commands(m_repair, {
      {"m_快速美容", "快速修车", "0210", "w_repair_check_kx"},
      {"m_前台接车", "客户接待", "0201", "w_repair_check"},
      {"m_财务结算", "结算出厂", "0205", "w_repair_check_jsd", true},
  });
  append(m_repair);

  auto* m_statistics = create_item("m_汽修统计e");
  m_statistics->set_text("快修统计(&E)");
  add_commands(m_statistics, {{"m_预约提醒", "预约报价单统计", "0220", "w_repair_car_yuyue", true}});
  append(m_statistics);

  auto* m_stock = create_item("m_库存管理h");
  m_stock->set_text("库存管理(&H)");
  add_commands(m_stock, {{"m_库存查询", "库存查询", "0601", "w_car_kucun_case_search", true}});
  append(m_stock);

  auto* m_members = create_item("m_美容管理p");
  m_members->set_text("美容管理(&P)");
  add_commands(m_members, {
      {"m_会员开卡", "会员开卡", "0G08", "w_hygl_kk"},
      {"m_会员卡刷卡消费", "会员卡刷卡消费", "0G11", "w_repair_check_kx_hyjsd_jsd"},
  });
  append(m_members);

  auto* m_basedata = create_item("m_basedata");
  m_basedata->set_text("基础数据(&B)");
  add_commands(m_basedata, {
      {"m_b_cost_material", "修理项目设置", "0107", "w_basic_car_repair_xiangmu_list_new", true},
      {"m_员工资料设置", "其它费用设置", "0108", "w_basic_car_otherfree_info_list"},
      {"m_配件信息设置", "配件信息设置", "0126", "w_basic_car_partinfo_list_new", true},
      {"m_维修客户基本资料", "维修客户基本资料", "0127", "w_basic_customer_info_list_weihu", true},
  });
  append(m_basedata);

  auto* m_help = create_item("m_help");
  m_help->set_text("系统帮助(&H)");
  add_commands(m_help, {
      {"m_今日睿岱川", "今日睿岱川", "", "w_vnkpop"},
      {"m_在线升级", "在线升级", "0822", "w_dtf3"},
      {"m_关于软件", "关于软件", "0815", "w_about"},
  });
  append(m_help);
}
