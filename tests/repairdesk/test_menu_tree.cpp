// The whole main menu, object by object, against the menu as the system defines it: place in its
// owner's item list, name, caption as stored, permission code, created hidden or disabled,
// shortcut, and what a click does (which window opens, as a window or as a sheet listed under
// which entry and placed how, or which special command runs), with the totals of the tree.
#include <gtest/gtest.h>

#include <QAction>
#include <QThread>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "forms/core/object.h"
#include "forms/core/text.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/menu.h"
#include "forms/ui/window.h"
#include "repairdesk/frame/w_main_navig_mr.h"
#include "repairdesk/menu/m_main_mr.h"
#include "tests/repairdesk/menu_fixture.h"

namespace {

using forms::testing::message_script;
using forms::testing::when_opened;

// What one command can be seen to do: run_command sorts what happened after a click into one of
// these, and the table names the one expected. A plain enum is used on purpose, since the <<
// operator below prints it as a number: none is 0, window 1, sheet 2, relogin 3, exit_frame 4,
// help 5 and website 6. A value put in the middle shifts the numbers seen in failure messages.
enum kind { none, window, sheet, relogin, exit_frame, help, website };
// Words for the two bool columns of the table, which hold "is hidden" and "is disabled". So
// enabled is false here, the reverse of what menu::enabled() returns for such an object; the
// checks compare against !visible() and !enabled() for that reason.
constexpr bool shown = false, hidden = true, enabled = false, disabled = true;

// One expected menu object. Rows are filled by position, so a field added or moved here has to be
// added or moved in each row of the table as well. The rows must stand in the order in which
// collect walks the menu, each owner before its items, because both tests pair row i with object
// i.
struct object_row {
  const char* position;  // entry, entry.item, entry.item.item
  // Serves as the object's name and as its class name, and has to be unique in the whole tree
  // because find_item is expected to lead back to this very object. Captions are no substitute:
  // m_客户区域设置 (13.18) shows "维修班组设置", while m_客户区域设置0 (13.38) shows "客户区域设置".
  const char* name;
  // Compared character for character, so the & before the access key, the tab before a key's name
  // and the blank at the end of 9.4.1 all count. A lone "-" makes the object a separator, whose
  // action is expected to carry no text.
  const char* text;
  // Empty where the object has no code. Codes may repeat: 0113, 0815, 0901 and 0903 each stand in
  // two rows, so a code does not identify an object.
  const char* tag;
  bool hidden;
  bool disabled;
  // Checked against menu::shortcut() apart from the caption: the key named after the tab in the
  // text and this number are two separate values, and a change of the key has to touch both. Zero
  // stands for no shortcut; 1.20 and 14.1 are the two rows that have one.
  int shortcut;
  kind command;
  // Class name of the window or sheet that opens, compared exactly, case included. It is empty for
  // objects without a command and for the four special commands, whose outcome carries no window.
  // run_command also uses it to tell the expected response window from a dialog that merely comes
  // before it.
  const char* target;
  // Both are 0 in rows that open no sheet, which matches the defaults of outcome. A 0 in the first
  // does not prove the reverse: 2.6 is a sheet with 0 and 1, and 1.4 has 1 and 1, where the other
  // sheets have 8 and 2.
  int list_position, arrangement;  // of a sheet
};

// clang-format off
const object_row tree[] = {
    {"1", "m_system", "系统管理(&S)", "", shown, enabled, 0, none, "", 0, 0},
    {"1.1", "m_s_company", "公司信息设置", "0801", shown, enabled, 0, window, "w_system_commany_info", 0, 0},
    {"1.2", "m_11", "-", "", shown, enabled, 0, none, "", 0, 0},
    {"1.3", "m_s_parameter", "操作员设置", "0802", shown, enabled, 0, sheet, "w_sys_user_list", 8, 2},
    {"1.4", "m_s_purview", "操作权限设置", "0803", shown, enabled, 0, sheet, "w_s_purview2", 1, 1},
    {"1.5", "m_12", "-", "", shown, enabled, 0, none, "", 0, 0},
    {"1.6", "m_s_backup", "备份数据库", "0804", shown, enabled, 0, window, "w_backup", 0, 0},
    {"1.7", "m_数据库恢复", "数据库恢复", "0805", shown, enabled, 0, window, "w_data_restore_asa", 0, 0},
    {"1.8", "m_-19", "-", "", shown, enabled, 0, none, "", 0, 0},
    {"1.9", "m_还原数据库", "清空数据", "0806", shown, enabled, 0, window, "w_data_delete_all_asa", 0, 0},
    {"1.10", "m_数据导入", "数据导入", "", hidden, enabled, 0, window, "w_data_import_sql", 0, 0},
    {"1.11", "m_数据导出", "数据导出", "0813", shown, enabled, 0, window, "w_data_transall", 0, 0},
    {"1.12", "m_14", "-", "", shown, enabled, 0, none, "", 0, 0},
    {"1.13", "m_短信帐号设置", "短信帐号设置", "0812", shown, enabled, 0, window, "w_sys_sms_setup", 0, 0},
    {"1.14", "m_系统提醒设置", "系统提醒设置", "0815", shown, enabled, 0, window, "w_b_hyk_tx_setup", 0, 0},
    {"1.15", "m_信息提醒", "信息提醒", "0814", shown, enabled, 0, window, "w_xxtx", 0, 0},
    {"1.16", "m_-28", "-", "", shown, enabled, 0, none, "", 0, 0},
    {"1.17", "m_s_update_key", "修改密码", "", shown, enabled, 0, window, "w_change_password2", 0, 0},
    {"1.18", "m_s_reenter", "重新登录", "", shown, enabled, 0, relogin, "", 0, 0},
    {"1.19", "m_15", "-", "", shown, enabled, 0, none, "", 0, 0},
    {"1.20", "m_s_exit", "退出系统\tAlt+F4", "", shown, enabled, 627, exit_frame, "", 0, 0},
    {"2", "m_汽修管理c", "快修管理(&C)", "", shown, enabled, 0, none, "", 0, 0},
    {"2.1", "m_快速美容", "快速修车", "0210", shown, enabled, 0, window, "w_repair_check_kx", 0, 0},
    {"2.2", "m_预约报价", "预约安排", "0211", shown, enabled, 0, window, "w_repair_yuyue_check", 0, 0},
    {"2.3", "m_前台接车", "客户接待", "0201", shown, enabled, 0, window, "w_repair_check", 0, 0},
    {"2.4", "m_维修派工", "维修派工", "0202", shown, enabled, 0, window, "w_wtd_repair_pgd", 0, 0},
    {"2.5", "m_-1", "-", "", shown, enabled, 0, none, "", 0, 0},
    {"2.6", "m_维修领料", "维修领料", "0203", shown, enabled, 0, sheet, "w_wtd_repair_wxll_choose", 0, 1},
    {"2.7", "m_完工审核", "完工审核", "0204", shown, enabled, 0, sheet, "w_wtd_repair_wxll_end_check", 8, 2},
    {"2.8", "m_-27", "-", "", shown, enabled, 0, none, "", 0, 0},
    {"2.9", "m_财务结算", "结算出厂", "0205", shown, enabled, 0, sheet, "w_repair_check_jsd", 8, 2},
    {"2.10", "m_出厂收款", "结算单收款总账查询", "", hidden, enabled, 0, sheet, "w_jsd_repair_shoukuan_total_list", 8, 2},
    {"2.11", "m_结算单收款明细查询", "结算单收款明细查询", "", hidden, enabled, 0, sheet, "w_jsd_repair_shoukuan_detail_list", 8, 2},
    {"2.12", "m_-3", "-", "", shown, enabled, 0, none, "", 0, 0},
    {"2.13", "m_三包索赔结算", "三包索赔结算", "0207", shown, enabled, 0, window, "w_repair_check_jsd_sp", 0, 0},
    {"2.14", "m_保险理赔结算", "保险理赔结算", "0206", shown, enabled, 0, window, "w_repair_check_jsd_bx", 0, 0},
    {"2.15", "m_-26", "-", "", shown, enabled, 0, none, "", 0, 0},
    {"2.16", "m_保险跟踪", "保险跟踪", "0208", hidden, enabled, 0, sheet, "w_car_daiban_baixian_list", 8, 2},
    {"2.17", "m_售后服务", "售后服务", "0209", shown, enabled, 0, sheet, "w_car_daiban_shouhou_list", 8, 2},
    {"3", "m_汽修统计e", "快修统计(&E)", "", shown, enabled, 0, none, "", 0, 0},
    {"3.1", "m_预约提醒", "预约报价单统计", "0220", shown, enabled, 0, sheet, "w_repair_car_yuyue", 8, 2},
    {"3.2", "m_施工档案报表", "维修档案报表", "0221", shown, enabled, 0, sheet, "w_repair_search_repai_dangan_list", 8, 2},
    {"3.3", "m_维修项目统计", "维修项目统计", "0222", shown, enabled, 0, sheet, "w_repair_search_repai_xiangmu_list", 8, 2},
    {"3.4", "m_维修工艺统计", "维修工艺统计", "0223", shown, enabled, 0, sheet, "w_repair_search_repair_gongyi_search", 8, 2},
    {"3.5", "m_-30", "-", "", shown, enabled, 0, none, "", 0, 0},
    {"3.6", "m_收款总帐汇总表0", "收款总帐汇总表", "", hidden, enabled, 0, sheet, "w_repair_car_login_shoukuan_report", 8, 2},
    {"3.7", "m_-10", "-", "", shown, enabled, 0, none, "", 0, 0},
    {"3.8", "m_接车人统计", "接车人统计", "0224", shown, enabled, 0, sheet, "w_repair_search_repair_jieche_psn_search", 8, 2},
    {"3.9", "m_-11", "-", "", shown, enabled, 0, none, "", 0, 0},
    {"3.10", "m_维修领料统计", "维修领料统计", "0225", shown, enabled, 0, sheet, "w_repair_search_repair_lingliao_search", 8, 2},
    {"3.11", "m_工人工资统计", "工人工资统计", "0226", shown, enabled, 0, sheet, "w_repair_car_gongzi_report", 8, 2},
    {"3.12", "m_-12", "-", "", shown, enabled, 0, none, "", 0, 0},
    {"3.13", "m_维修收入利润帐", "维修收入利润帐", "0227", shown, enabled, 0, sheet, "w_repair_search_repair_shouruliru_search", 8, 2},
    {"3.14", "m_年审车辆统计", "年审车辆统计", "0228", hidden, enabled, 0, sheet, "w_repair_search_car_nianshen_search", 8, 2},
    {"3.15", "m_-13", "-", "", shown, enabled, 0, none, "", 0, 0},
    {"3.16", "m_保险索赔明细表", "保险索赔明细表", "0229", shown, enabled, 0, sheet, "w_repair_car_baoxian_mingxi", 8, 2},
    {"3.17", "m_工人工资列表", "工人工资列表", "0309", hidden, enabled, 0, sheet, "w_repair_search_car_repair_gongzi_search", 8, 2},
    {"4", "m_汽配管理d", "汽配管理(&D)", "", shown, enabled, 0, none, "", 0, 0},
    {"4.1", "m_采购货单", "采购订单", "0401", shown, enabled, 0, window, "w_car_buy_part_order", 0, 0},
    {"4.2", "m_采购入库", "采购入库", "0402", shown, enabled, 0, window, "w_car_buy_part_login", 0, 0},
    {"4.3", "m_采购退货", "采购退货", "0403", shown, enabled, 0, window, "w_car_buy_part_tuihuo", 0, 0},
    {"4.4", "m_-6", "-", "", shown, enabled, 0, none, "", 0, 0},
    {"4.5", "m_零售报价", "销售订单", "0404", shown, enabled, 0, window, "w_car_sale_part_dingdan", 0, 0},
    {"4.6", "m_零售单", "销售出库单", "0405", shown, enabled, 0, window, "w_car_sale_part_main", 0, 0},
    {"4.7", "m_零售退货", "销售退货单", "0407", shown, enabled, 0, window, "w_car_sale_part_tuihuo", 0, 0},
    {"5", "m_汽配统计d", "汽配统计(&D)", "", shown, enabled, 0, none, "", 0, 0},
    {"5.1", "m_进货订单报表", "采购订单报表", "0301", shown, enabled, 0, sheet, "w_car_part_sanjian_caigou_order_report", 8, 2},
    {"5.2", "m_散件入库统计", "采购入库表", "0302", shown, enabled, 0, sheet, "w_car_part_sanjian_ruku", 8, 2},
    {"5.3", "m_散件入库明细", "采购退货表", "0303", shown, enabled, 0, sheet, "w_car_part_sanjian_tuihuo", 8, 2},
    {"5.4", "m_-14", "-", "", shown, enabled, 0, none, "", 0, 0},
    {"5.5", "m_销售订单报表", "销售订单报表", "0408", shown, enabled, 0, sheet, "w_car_part_sale_order_report", 8, 2},
    {"5.6", "m_销售出库报表", "销售出库报表", "0409", shown, enabled, 0, sheet, "w_car_part_sale_outstore_report", 8, 2},
    {"5.7", "m_销售退货报表", "销售退货报表", "0410", shown, enabled, 0, sheet, "w_car_part_sale_tuihuo_report", 8, 2},
    {"5.8", "m_-34", "-", "", shown, enabled, 0, none, "", 0, 0},
    {"5.9", "m_零售单据汇总", "销售单据汇总", "0503", shown, enabled, 0, sheet, "w_car_part_pos_huizong_report", 8, 2},
    {"5.10", "m_零售明细账", "销售明细账", "0504", shown, enabled, 0, sheet, "w_car_part_pos_mingxi_report", 8, 2},
    {"5.11", "m_-15", "-", "", shown, enabled, 0, none, "", 0, 0},
    {"5.12", "m_货品进销明细账", "货品进销明细账", "0505", shown, enabled, 0, sheet, "w_car_part_login_out_report1", 8, 2},
    {"6", "m_应收应付", "财务管理(&E)", "", shown, enabled, 0, none, "", 0, 0},
    {"6.1", "m_供应商结算", "供货商结算", "0901", shown, enabled, 0, window, "w_car_cw_yfjsd", 0, 0},
    {"6.2", "m_供货商预付款", "供货商预付款", "0902", shown, enabled, 0, window, "w_car_cw_bus_yf", 0, 0},
    {"6.3", "m_供货商费用", "供货商费用", "0903", shown, enabled, 0, window, "w_car_cw_bus_fy", 0, 0},
    {"6.4", "m_应付明细账0", "应付明细账", "0904", shown, enabled, 0, sheet, "w_car_cw_yf_detail", 8, 2},
    {"6.5", "m_应付总账0", "应付总账", "0903", hidden, enabled, 0, sheet, "w_car_cw_yf_main", 8, 2},
    {"6.6", "m_-2", "-", "", shown, enabled, 0, none, "", 0, 0},
    {"6.7", "m_供货商往来账", "供货商往来账", "0905", shown, enabled, 0, sheet, "w_car_cw_bus_yf_report", 8, 2},
    {"6.8", "m_-31", "-", "", shown, enabled, 0, none, "", 0, 0},
    {"6.9", "m_凭证录入", "凭证录入", "0906", shown, enabled, 0, window, "w_car_cw_pz", 0, 0},
    {"6.10", "m_凭证报表统计", "凭证报表统计", "0907", shown, enabled, 0, sheet, "w_car_cw_pz_find", 8, 2},
    {"6.11", "m_财务日记账", "财务日记账", "0908", shown, enabled, 0, sheet, "w_car_cw_sz", 8, 2},
    {"6.12", "m_-38", "-", "", shown, enabled, 0, none, "", 0, 0},
    {"6.13", "m_应付总账1", "应收总账", "0901", hidden, enabled, 0, sheet, "w_car_cw_ys_main", 8, 2},
    {"6.14", "m_客户结算", "客户结算", "0909", shown, enabled, 0, window, "w_car_cw_ysjsd", 0, 0},
    {"6.15", "m_客户预付款", "客户预收款", "0910", shown, enabled, 0, window, "w_car_cw_cus_ys", 0, 0},
    {"6.16", "m_应收明细账", "应收明细账", "0911", shown, enabled, 0, sheet, "w_car_cw_ys_detail", 8, 2},
    {"6.17", "m_客户费用", "客户费用", "0913", shown, enabled, 0, window, "w_car_cw_cus_fy", 0, 0},
    {"6.18", "m_-37", "-", "", shown, enabled, 0, none, "", 0, 0},
    {"6.19", "m_客户往来账", "客户往来账", "0912", shown, enabled, 0, sheet, "w_car_cw_bus_ys_report", 8, 2},
    {"7", "m_库存管理h", "库存管理(&H)", "", shown, enabled, 0, none, "", 0, 0},
    {"7.1", "m_库存查询", "库存查询", "0601", shown, enabled, 0, sheet, "w_car_kucun_case_search", 8, 2},
    {"7.2", "m_-16", "-", "", shown, enabled, 0, none, "", 0, 0},
    {"7.3", "m_盘点初始化", "申请盘点批号", "0602", shown, enabled, 0, window, "w_peinit", 0, 0},
    {"7.4", "m_开始盘点配件", "开始盘点配件", "0603", shown, enabled, 0, sheet, "w_car_buy_kucun_pandian_in", 8, 2},
    {"7.5", "m_盘点单录入", "盘点差异处理", "0604", shown, enabled, 0, sheet, "w_car_buy_kucun_pandian_chayi_check", 8, 2},
    {"7.6", "m_盘点结束", "盘点结束", "0605", shown, enabled, 0, window, "w_pdd_starend_end", 0, 0},
    {"7.7", "m_盘点综合报表", "盘点综合报表", "0623", shown, enabled, 0, none, "", 0, 0},
    {"7.8", "m_-9", "-", "", shown, enabled, 0, none, "", 0, 0},
    {"7.9", "m_库存调整", "库存调整", "0606", hidden, disabled, 0, sheet, "w_car_kucun_tiaozheng", 8, 2},
    {"7.10", "m_-17", "-", "", hidden, enabled, 0, none, "", 0, 0},
    {"7.11", "m_库存调拨", "库存调拨", "0607", shown, enabled, 0, window, "w_car_kucun_diaobo", 0, 0},
    {"7.12", "m_库存调拨查询", "库存调拨查询", "0608", shown, enabled, 0, sheet, "w_car_kucun_diaobo_bill_search", 8, 2},
    {"7.13", "m_库存调拨报表", "库存调拨报表", "0620", shown, enabled, 0, sheet, "w_car_kucun_diaobo_report", 8, 2},
    {"7.14", "m_-4", "-", "", shown, enabled, 0, none, "", 0, 0},
    {"7.15", "m_库存损益", "库存损益", "0621", shown, enabled, 0, window, "w_car_kucun_sunyi", 0, 0},
    {"7.16", "m_盘点损益表", "库存损益报表", "0622", shown, enabled, 0, sheet, "w_repair_car_kucun_sunyi", 8, 2},
    {"8", "m_其他业务h", "其他业务(&H)", "", shown, enabled, 0, none, "", 0, 0},
    {"8.1", "m_工具领用", "工具领用", "0609", shown, enabled, 0, window, "w_repair_tool_gjly_login", 0, 0},
    {"8.2", "m_工具退料", "工具退料", "", shown, enabled, 0, window, "w_repair_tool_gjly_tuiliao", 0, 0},
    {"8.3", "m_-35", "-", "", shown, enabled, 0, none, "", 0, 0},
    {"8.4", "m_工具附料进货", "工具附料进货", "", hidden, enabled, 0, sheet, "w_repair_tool_buy_login", 8, 2},
    {"8.5", "m_工具附料领用", "工具附料领用", "", hidden, enabled, 0, sheet, "w_repair_tool_lingyong_mingxi_report", 8, 2},
    {"8.6", "m_营业外收支", "营业外收支", "", hidden, enabled, 0, sheet, "w_repair_other_free_login_out_report", 8, 2},
    {"8.7", "m_-18", "-", "", hidden, enabled, 0, none, "", 0, 0},
    {"8.8", "m_工具附料进货报表", "工具附料进货报表", "", hidden, enabled, 0, sheet, "w_repair_tool_lingyong_login_report", 8, 2},
    {"8.9", "m_工具附料领用报表", "工具领用报表", "0611", shown, enabled, 0, sheet, "w_repair_tool_lingyong_mingxi_report", 8, 2},
    {"8.10", "m_-20", "-", "", shown, enabled, 0, none, "", 0, 0},
    {"8.11", "m_现金流水帐", "现金流水帐", "", hidden, enabled, 0, sheet, "w_repair_other_money_checkout_search", 8, 2},
    {"8.12", "m_-21", "-", "", hidden, enabled, 0, none, "", 0, 0},
    {"8.13", "m_经理查询", "经理查询", "0612", shown, enabled, 0, sheet, "w_repair_other_manager_search_report", 8, 2},
    {"8.14", "m_其他费用", "其他费用", "", hidden, enabled, 0, sheet, "w_repair_other_free_search_report", 8, 2},
    {"9", "m_客户关系u", "客户管理(&U)", "", shown, enabled, 0, none, "", 0, 0},
    {"9.1", "m_车主与车辆档案管理", "维修档案管理", "0B01", shown, enabled, 0, window, "w_car_crm_khcar_main", 0, 0},
    {"9.2", "m_客户关怀", "客户关怀", "", shown, enabled, 0, none, "", 0, 0},
    {"9.2.1", "m_定期保养提醒", "定期保养提醒", "0B02", shown, enabled, 0, sheet, "w_car_crm_khcar_khls", 8, 2},
    {"9.2.2", "m_保险到期提醒", "保险到期提醒", "0B03", shown, enabled, 0, sheet, "w_car_crm_khcar_bxdq", 8, 2},
    {"9.2.3", "m_验车到期提醒", "验车到期提醒", "0B04", shown, enabled, 0, sheet, "w_car_crm_khcar_xszdq", 8, 2},
    {"9.2.4", "m_车主生日提醒", "车主生日提醒", "0B05", shown, enabled, 0, sheet, "w_car_crm_khcar_khsr", 8, 2},
    {"9.2.5", "m_客户流失报警", "客户流失报警", "0B06", shown, enabled, 0, sheet, "w_car_crm_khcar_lost_serach", 8, 2},
    {"9.2.6", "m_驾照到期提醒", "驾照到期提醒", "0B07", shown, enabled, 0, sheet, "w_car_crm_khcar_jzdq", 8, 2},
    {"9.3", "m_客户投诉", "客户投诉", "", shown, enabled, 0, none, "", 0, 0},
    {"9.3.1", "m_客户投诉接待", "客户投诉接待", "0B08", shown, enabled, 0, window, "w_car_crm_shouhou_khts_toushu_add", 0, 0},
    {"9.3.2", "m_客户投诉处理及分析", "客户投诉处理及分析", "", shown, enabled, 0, sheet, "w_car_crm_shouhou_toushu_search_new", 8, 2},
    {"9.4", "m_修后三天跟踪", "修后三天跟踪", "", shown, enabled, 0, none, "", 0, 0},
    {"9.4.1", "m_修后跟踪任务分配", "修后跟踪任务分配 ", "0B10", shown, enabled, 0, sheet, "w_car_crm_shouhou_list", 8, 2},
    {"9.4.2", "m_跟踪信息录入", "跟踪信息录入", "0B11", shown, enabled, 0, window, "w_car_crm_khcar_genzong_main", 0, 0},
    {"9.4.3", "m_跟踪录入查询", "跟踪录入查询", "0B12", shown, enabled, 0, sheet, "w_car_crm_shouhou_genzong_search", 8, 2},
    {"9.5", "m_客户消费排行", "客户消费排行", "0B13", shown, enabled, 0, sheet, "w_car_crm_khcar_xfph", 8, 2},
    {"9.6", "m_查询待预约客户", "查询待预约客户", "", shown, enabled, 0, sheet, "w_repair_car_yuyue_search_report", 8, 2},
    {"10", "m_美容管理p", "美容管理(&P)", "", shown, enabled, 0, none, "", 0, 0},
    {"10.1", "m_会员信息提醒", "会员信息提醒", "0G01", shown, enabled, 0, window, "w_hyxxtx", 0, 0},
    {"10.2", "m_卡类型对应项目设置", "卡类型对应项目设置", "0G02", shown, enabled, 0, window, "w_basic_car_hy_xmdy_list_wh", 0, 0},
    {"10.3", "m_-42", "-", "", shown, enabled, 0, none, "", 0, 0},
    {"10.4", "m_卡服务项目设置", "卡服务项目设置", "0G03", shown, enabled, 0, window, "w_basic_car_hy_fwxm_list_wh", 0, 0},
    {"10.5", "m_会员积分项目设置", "会员积分项目设置", "0G05", shown, enabled, 0, window, "w_basic_car_hy_jfxm_list_wh", 0, 0},
    {"10.6", "m_会员奖品项目设置", "会员奖品项目设置", "0G06", shown, enabled, 0, window, "w_basic_car_hy_jpxm_list_wh", 0, 0},
    {"10.7", "m_-43", "-", "", shown, enabled, 0, none, "", 0, 0},
    {"10.8", "m_卡类型设置", "卡类型设置", "0G07", shown, enabled, 0, window, "w_basic_car_hy_hyfl_list_wh", 0, 0},
    {"10.9", "m_会员开卡", "会员开卡", "0G08", shown, enabled, 0, window, "w_hygl_kk", 0, 0},
    {"10.10", "m_-44", "-", "", shown, enabled, 0, none, "", 0, 0},
    {"10.11", "m_会员次卡充值", "会员次卡充值", "0G09", shown, enabled, 0, window, "w_hygl_cz_new", 0, 0},
    {"10.12", "m_-45", "-", "", shown, enabled, 0, none, "", 0, 0},
    {"10.13", "m_会员卡刷卡消费", "会员卡刷卡消费", "0G11", shown, enabled, 0, window, "w_repair_check_kx_hyjsd_jsd", 0, 0},
    {"10.14", "m_-46", "-", "", shown, enabled, 0, none, "", 0, 0},
    {"10.15", "m_会员卡报表", "会员卡报表", "0G10", shown, enabled, 0, sheet, "w_hygl_report", 8, 2},
    {"11", "m_报表分析y", "报表分析(&Y)", "", shown, enabled, 0, none, "", 0, 0},
    {"11.1", "m_订单状态监控", "订单状态监控", "0701", shown, enabled, 0, sheet, "w_repair_search_repair_cgdd_search", 8, 2},
    {"11.2", "m_销售订单监控", "销售订单监控", "0702", shown, enabled, 0, sheet, "w_repair_search_repair_xxdd_search", 8, 2},
    {"11.3", "m_车牌统计", "车牌统计", "0703", shown, enabled, 0, sheet, "w_repair_search_car_chepai_add_search", 8, 2},
    {"11.4", "m_新增客户统计", "新增客户统计", "0704", shown, enabled, 0, sheet, "w_repair_search_clieck_add_search", 8, 2},
    {"11.5", "m_维护月报表", "维护月报表", "0705", shown, enabled, 0, sheet, "w_repair_search_repair_mouth_report", 8, 2},
    {"11.6", "m_车主档案表", "车主档案表", "0706", shown, enabled, 0, sheet, "w_repair_car_chezhu_huizong_search", 8, 2},
    {"11.7", "m_结算状态报表", "结算状态报表", "0707", shown, enabled, 0, sheet, "w_repair_car_jiesuan_case_report", 8, 2},
    {"11.8", "m_丢失客户统计", "丢失客户统计", "0708", hidden, enabled, 0, sheet, "w_repair_client_lost_serach_report", 8, 2},
    {"12", "m_智能扩展o", "智能扩展(&O)", "", shown, enabled, 0, none, "", 0, 0},
    {"12.1", "m_车间电子看板", "车间电子看板", "", shown, enabled, 0, window, "w_car_dzkb_cjkb", 0, 0},
    {"12.2", "m_客户电子看板", "客户电子看板", "", shown, enabled, 0, window, "w_car_dzkb_khkb", 0, 0},
    {"12.3", "m_-36", "-", "", shown, enabled, 0, none, "", 0, 0},
    {"13", "m_basedata", "基础数据(&B)", "", shown, enabled, 0, none, "", 0, 0},
    {"13.1", "m_b_dept", "仓库信息设置", "0104", shown, enabled, 0, window, "w_basic_cangku_info_list_wh", 0, 0},
    {"13.2", "m_21", "-", "", shown, enabled, 0, none, "", 0, 0},
    {"13.3", "m_b_technician", "供应商基本资料", "0113", shown, enabled, 0, sheet, "w_basic_gongyingshang_info_list_wh", 8, 2},
    {"13.4", "m_车辆类型设置", "车辆类型设置", "0102", shown, enabled, 0, window, "w_basic_cartype_list_wh", 0, 0},
    {"13.5", "m_-7", "-", "", shown, enabled, 0, none, "", 0, 0},
    {"13.6", "m_维修工种设置", "维修工艺设置", "0105", shown, enabled, 0, window, "w_basic_car_repair_gongzhong_list_wh", 0, 0},
    {"13.7", "m_-29", "-", "", shown, enabled, 0, none, "", 0, 0},
    {"13.8", "m_部门信息维护", "部门信息维护", "0118", shown, enabled, 0, window, "w_basic_car_repair_depart_info_wh", 0, 0},
    {"13.9", "m_-22", "-", "", shown, enabled, 0, none, "", 0, 0},
    {"13.10", "m_b_cost_item", "修理类别设置", "0106", shown, enabled, 0, window, "w_basic_car_repair_leibei_list", 0, 0},
    {"13.11", "m_b_cost_material", "修理项目设置", "0107", shown, enabled, 0, sheet, "w_basic_car_repair_xiangmu_list_new", 8, 2},
    {"13.12", "m_-8", "-", "", shown, enabled, 0, none, "", 0, 0},
    {"13.13", "m_员工资料设置", "其它费用设置", "0108", shown, enabled, 0, window, "w_basic_car_otherfree_info_list", 0, 0},
    {"13.14", "m_会计科目设置", "会计科目设置", "0128", shown, enabled, 0, window, "w_basic_kjkm_info_list", 0, 0},
    {"13.15", "m_零售客户设置", "零售客户设置", "0109", shown, enabled, 0, sheet, "w_basic_lingshou_customer_list_weihu", 8, 2},
    {"13.16", "m_22", "-", "", shown, enabled, 0, none, "", 0, 0},
    {"13.17", "m_b_material_unit", "派工结算方式设置", "0110", shown, enabled, 0, window, "w_basic_jiesuanfangshi_setup", 0, 0},
    {"13.18", "m_客户区域设置", "维修班组设置", "0117", shown, enabled, 0, window, "w_basic_car_repair_banzhu_info_list", 0, 0},
    {"13.19", "m_修理工设置", "修理工设置", "0129", shown, enabled, 0, window, "w_basic_xiuligong_info_list", 0, 0},
    {"13.20", "m_-23", "-", "", shown, enabled, 0, none, "", 0, 0},
    {"13.21", "m_客户类型设置", "领料员信息设置", "0116", shown, enabled, 0, window, "w_basic_lingliaoyuan_info_list", 0, 0},
    {"13.22", "m_售价系数设置", "售价系数设置", "0111", hidden, enabled, 0, window, "w_basic_shoujiaxishu_setup", 0, 0},
    {"13.23", "m_-32", "-", "", shown, enabled, 0, none, "", 0, 0},
    {"13.24", "m_系统单位设置", "单位设置", "0113", shown, enabled, 0, window, "w_basic_danwei_info_list", 0, 0},
    {"13.25", "m_接车人设置", "接车人设置", "0114", shown, enabled, 0, window, "w_basic_jiecheren_info_list", 0, 0},
    {"13.26", "m_-33", "-", "", shown, enabled, 0, none, "", 0, 0},
    {"13.27", "m_客户来源设置", "客户来源设置", "0115", shown, enabled, 0, window, "w_basic_customer_laiyuan_info_list", 0, 0},
    {"13.28", "m_索赔公司设置", "索赔公司设置", "0121", shown, enabled, 0, window, "w_basic_car_repair_suopei_list_wh", 0, 0},
    {"13.29", "m_保险公司设置", "保险公司设置", "0122", shown, enabled, 0, window, "w_basic_car_repair_baoxian_list_wh", 0, 0},
    {"13.30", "m_保险种类设置", "保险种类设置", "0123", shown, enabled, 0, window, "w_basic_car_repair_xianzhong_list_wh", 0, 0},
    {"13.31", "m_付款方式设置", "付款方式设置", "0124", shown, enabled, 0, window, "w_basic_fukuanfangshi_info_list", 0, 0},
    {"13.32", "m_-5", "-", "", shown, enabled, 0, none, "", 0, 0},
    {"13.33", "m_维修性质设置", "维修性质设置", "", shown, enabled, 0, window, "w_basic_car_repair_xinzhi_wh", 0, 0},
    {"13.34", "m_-24", "-", "", shown, enabled, 0, none, "", 0, 0},
    {"13.35", "m_配件大类设置", "配件大类设置", "0125", shown, enabled, 0, sheet, "w_basic_qxqp_part_fenlei_add", 8, 2},
    {"13.36", "m_配件信息设置", "配件信息设置", "0126", shown, enabled, 0, sheet, "w_basic_car_partinfo_list_new", 8, 2},
    {"13.37", "m_-25", "-", "", shown, enabled, 0, none, "", 0, 0},
    {"13.38", "m_客户区域设置0", "客户区域设置", "0120", shown, enabled, 0, sheet, "w_basic_customer_area_fenlei_add", 8, 2},
    {"13.39", "m_维修客户基本资料", "维修客户基本资料", "0127", shown, enabled, 0, sheet, "w_basic_customer_info_list_weihu", 8, 2},
    {"14", "m_help", "系统帮助(&H)", "", shown, enabled, 0, none, "", 0, 0},
    {"14.1", "m_h_about", "帮助主题\tShift+F1", "", shown, enabled, 1136, help, "", 0, 0},
    {"14.2", "m_-", "-", "", shown, enabled, 0, none, "", 0, 0},
    {"14.3", "m_今日睿岱川", "今日睿岱川", "", shown, enabled, 0, window, "w_vnkpop", 0, 0},
    {"14.4", "m_在线升级", "在线升级", "0822", shown, enabled, 0, window, "w_dtf3", 0, 0},
    {"14.5", "m_信息展示设置", "信息展示设置", "0823", shown, enabled, 0, window, "w_sys_web_info_setup", 0, 0},
    {"14.6", "m_岱川网站", "岱川网站", "", shown, enabled, 0, website, "", 0, 0},
    {"14.7", "m_关于软件", "关于软件", "0815", shown, enabled, 0, window, "w_about", 0, 0},
};
// clang-format on

struct object_seen {
  // Built by collect from the object's actual place, so an item inserted or moved in the menu
  // shows as a different position even if its name is right.
  std::string position;
  // Not owned: the object belongs to the menu tree, so the pointer is good for as long as the root
  // in the first test, or the frame in the second, is alive.
  forms::menu* object;
};

// The objects below the root, depth first, with their places.
void collect(forms::menu& owner, const std::string& prefix, std::vector<object_seen>& out) {
  // Items are numbered from 1 and upper_bound() is itself a valid index, hence the <=. An object
  // without items has nothing to loop over, which is what ends the recursion.
  for (int i = 1; i <= owner.upper_bound(); ++i) {
    // At the top the prefix is empty and no dot is written, so the ninth entry is "9"; its second
    // item becomes "9.2", and the first item of that one "9.2.1".
    const std::string position = prefix.empty() ? std::to_string(i) : prefix + "." + std::to_string(i);
    // The owner is recorded before the call below adds its items, which gives the order 9.2,
    // 9.2.1, ... 9.2.6, 9.3 used by the table. Swapping the two statements would put the items
    // first and misalign nearly every row.
    out.push_back({position, owner.item(i)});
    collect(*owner.item(i), position, out);
  }
}

// Adds nothing to the shared fixture; it gives the two tests a suite name of their own and lets
// them use open_frame.
class MenuTree : public menu_test::menu_case {};

// Checks the menu as it is created, without a frame around it and with no operator signed in, so
// the hidden and disabled states read here are those of the definition and not the result of
// somebody's permissions.
TEST_F(MenuTree, EveryObjectAsDefined) {
  // The result is kept for the whole test, since bar and the pointers in seen point into the tree
  // it holds.
  auto root = forms::create_object("m_main_mr");
  auto* bar = dynamic_cast<m_main_mr*>(root.get());
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->text(), "m_main");
  EXPECT_EQ(forms::last_instance<m_main_mr>().get(), bar);

  std::vector<object_seen> seen;
  collect(*bar, "", seen);
  // Has to be a stopping check: the loop indexes the table with the position in seen, so a menu
  // with more objects than rows would read past its end, and one with fewer would leave the last
  // rows unchecked.
  ASSERT_EQ(seen.size(), std::size(tree));
  for (std::size_t i = 0; i < seen.size(); ++i) {
    const object_row& want = tree[i];
    const forms::menu& m = *seen[i].object;
    // The objects are checked by one loop, so a failure would otherwise show two values and not
    // tell which of the 225 rows they belong to.
    SCOPED_TRACE(std::string(want.position) + " " + want.name);
    EXPECT_EQ(seen[i].position, want.position);
    EXPECT_EQ(m.name(), want.name);
    EXPECT_EQ(m.classname(), want.name);
    EXPECT_EQ(m.text(), want.text);
    EXPECT_EQ(m.tag(), want.tag);
    EXPECT_EQ(!m.visible(), want.hidden);
    EXPECT_EQ(!m.enabled(), want.disabled);
    EXPECT_EQ(m.shortcut(), want.shortcut);
    // Looks the name up from the bar, through all levels, and compares addresses. Two objects
    // sharing a name would fail here, as one lookup can return just one of them.
    EXPECT_EQ(bar->find_item(want.name), &m);
    // What the list shows: the caption as stored (a separator draws a line and no text).
    QAction* shown_as = seen[i].object->action();
    EXPECT_EQ(shown_as->isSeparator(), std::string(want.text) == "-");
    // Qt must hold the caption unchanged, with & and tab still in it. For a separator the expected
    // text is empty although the stored text is "-", so the stored text and the action's text
    // differ for those 50 objects.
    EXPECT_EQ(shown_as->text().toStdString(), shown_as->isSeparator() ? "" : want.text);
    EXPECT_EQ(shown_as->isVisible(), !want.hidden);
    // The one row marked disabled, 7.9, is hidden too, so with the present table each action that
    // reaches the check inside is expected to be enabled.
    if (!want.hidden) {
      EXPECT_EQ(shown_as->isEnabled(), !want.disabled);  // Qt reports a hidden action disabled
    }
  }

  // 226 objects with the bar; 50 separators, 21 hidden, 1 disabled, 136 coded, 132 codes.
  int separators = 0, hidden_objects = 0, disabled_objects = 0, coded = 0;
  // A set drops repeated codes, so its size against the count of coded objects shows how many rows
  // share one: 136 coded objects and 132 different codes leave four, the second uses of 0113,
  // 0815, 0901 and 0903.
  std::set<std::string> codes;
  for (const object_seen& s : seen) {
    // The bools add up as 0 or 1. The groups overlap: the separators 7.10, 8.7 and 8.12 are hidden
    // as well and count in both totals, so the totals must not be added together.
    separators += s.object->is_separator();
    hidden_objects += !s.object->visible();
    disabled_objects += !s.object->enabled();
    if (!s.object->tag().empty()) {
      ++coded;
      codes.insert(s.object->tag());
    }
  }
  // collect leaves out the bar itself, hence the 1 on top of 225 rows. These totals are written
  // out as numbers and not derived from the table, so dropping an object from the menu and its row
  // from the table together still fails; a wanted change has to update them too.
  EXPECT_EQ(seen.size() + 1, 226u);
  EXPECT_EQ(separators, 50);
  EXPECT_EQ(hidden_objects, 21);
  EXPECT_EQ(disabled_objects, 1);
  EXPECT_EQ(coded, 136);
  EXPECT_EQ(codes.size(), 132u);
}

// What was seen after one command, in the same terms as the last four columns of a table row. A
// default-made value means that nothing happened and equals the row ending none, "", 0, 0. The
// target is held as a string of its own because the window it names is closed before the
// comparison is made.
struct outcome {
  kind command = none;
  std::string target;
  int list_position = 0, arrangement = 0;
  // Compares the four members one by one, so a window of the right class still fails if it opened
  // as a sheet, or if a sheet is listed or placed differently.
  bool operator==(const outcome&) const = default;
};

// Lets the test framework print both sides of a failed comparison in a readable form. The command
// appears as its number in the enum, for example "{kind 2, w_sys_user_list, 8, 2}" for row 1.3.
std::ostream& operator<<(std::ostream& os, const outcome& o) {
  return os << "{kind " << o.command << ", " << o.target << ", " << o.list_position << ", " << o.arrangement << "}";
}

// What a window that opened says of the command: window, or sheet with its listing and placement.
outcome seen_open(forms::window& frame, forms::window& w) {
  outcome o;
  o.target = w.classname();
  o.command = w.is_sheet() ? sheet : window;
  // Listing and placement are asked for sheets alone; for any other window both stay 0, as the
  // table has them. They are read from the living frame and window, so this function has to be
  // called before the window is closed.
  if (w.is_sheet()) {
    EXPECT_EQ(w.parentwindow().get(), &frame);
    o.list_position = menu_test::listed_under(frame, w);
    o.arrangement = menu_test::placement_of(frame, w);
  }
  return o;
}

// Runs the item's clicked as the click does and tells what happened; what it opened is closed (a
// response window of `modal_class` while it is open, as its user would). A program the command
// starts gets its page in its own time: up to five seconds are given to the help viewer or the
// browser when `awaited` names it.
outcome run_command(forms::window& frame, forms::menu& m, kind awaited, const std::string& modal_class) {
  // Both lists keep growing through the whole test, so an earlier command's page is still in them.
  // The sizes taken before the click make it possible to count just what this command adds.
  const std::size_t helped_before = menu_test::helped().size(), browsed_before = frame_test::browsed().size();
  // The frame and whatever is already open with it must not be taken for the command's result. The
  // windows are told apart by address, not by class, so a second window of a class that was
  // already open still counts as new.
  const std::vector<forms::window*> open_before = forms::open_windows();
  const std::set<forms::window*> before(open_before.begin(), open_before.end());
  // Answering No keeps the frame alive: 1.20 is the twentieth of 225 objects, and the rest of the
  // loop needs the same frame and menu.
  message_script boxes({2});  // No to the exit question
  // The sign-in window is shut without signing anybody in, so operator 0001 stays in place. That
  // it ran at all is the sign by which a re-login is recognised further down.
  when_opened login("w_login", [](forms::window& w) { forms::close(&w); });
  outcome modal;
  // Rows without a target register under "-", which is no window class in the table, so this
  // watcher is not meant to fire for them.
  when_opened response(modal_class.empty() ? "-" : modal_class, [&](forms::window& w) {
    // Windows of other types are left open here; they are still in the list of open windows after
    // the click and are judged there.
    if (w.windowtype() != forms::window_type::response) return;
    // The order matters: a response window is gone by the time the open windows are compared, so
    // what it was has to be noted before the next line closes it.
    modal = seen_open(frame, w);
    forms::close(&w);
  });
  // A dialog the opened window asks first (an order to work on, say) is cancelled.
  when_opened asked("*", [&](forms::window& w) {
    // The expected response window is left to the watcher above, which records it first. The class
    // is matched here without regard to case, but the recorded name is later compared exactly, so
    // a difference in case is reported as a wrong target and not hidden by closing the window as a
    // stray dialog.
    if (w.windowtype() == forms::window_type::response && !forms::equals_ignoring_case(w.classname(), modal_class))
      forms::close(&w);
  }, true);
  // The event goes straight to the menu object and not through the list on the screen, so
  // captions, separators and hidden items are run too. Row 2.10 is hidden and 7.9 hidden and
  // disabled, yet both are expected to open their sheets.
  forms::dispatch([&] { m.trigger_event("clicked"); });
  forms::testing::pump();

  outcome o;
  std::vector<forms::window*> opened;
  for (forms::window* w : forms::open_windows())
    if (!before.count(w)) opened.push_back(w);
  // The special cases come first, since each is recognised by its own sign: the sign-in window
  // ran, or a single box with the exit title was shown. Then comes the response window noted while
  // it was open, and last a window that is still open.
  if (login.runs() == 1) {
    o.command = relogin;
  } else if (boxes.shown().size() == 1 && boxes.shown()[0].title == "关闭系统") {
    o.command = exit_frame;
  } else if (modal.command != none) {
    o = modal;
  } else if (opened.size() == 1) {
    // Needs exactly one new window. With none or several of them the outcome stays none, and a row
    // that names a window fails instead of being satisfied by whichever comes first in the list.
    o = seen_open(frame, *opened[0]);
  }
  // A message box other than the exit question fails the row, even if the right window opened as
  // well. The text after << is evaluated only on failure, and failure means that at least one box
  // was shown, so front() has an element to return.
  EXPECT_TRUE(boxes.shown().empty() || o.command == exit_frame) << boxes.summary().front();
  // Done after seen_open has read them. Leaving sheets behind would change later rows: the
  // re-login in 1.18 is refused with a message while a report is the active sheet, and 1.3 and 1.4
  // open sheets shortly before it.
  for (forms::window* w : opened) forms::close(w);
  forms::testing::pump();
  // The lists of pages are looked at only if nothing else was recognised. The long wait is tied to
  // the awaited kind because 68 of the rows expect nothing: five seconds each would add 340
  // seconds for the help viewer alone, and as much again for the browser. The sizes are compared
  // again afterwards, as the wait can also end without a new page.
  if (o.command == none) {
    if (menu_test::helped(helped_before + 1, awaited == help ? 5000 : 0).size() > helped_before) o.command = help;
    if (frame_test::browsed(browsed_before + 1, awaited == website ? 5000 : 0).size() > browsed_before)
      o.command = website;
  }
  return o;
}

// Runs each object's command in one and the same frame, in table order, and compares what happened
// with the row. Since the frame is shared, each command has to leave it as it was found;
// run_command sees to that by closing what was opened and declining to exit or sign in.
TEST_F(MenuTree, EveryCommandAsDefined) {
  // Gives row 14.6 an address known to the test; the last check expects the browser to have been
  // sent to exactly this one.
  menu_test::write_settings("[web]\nsite = http://www.example.com/");
  auto f = open_frame("0001", "演示员");
  ASSERT_TRUE(f.valid());
  std::vector<object_seen> seen;
  collect(*f->menuid(), "", seen);
  ASSERT_EQ(seen.size(), std::size(tree));

  // Counts by outcome. Asking for a kind that did not occur yields 0, so a missing kind shows as a
  // wrong number in the totals.
  std::map<kind, int> kinds;
  for (std::size_t i = 0; i < seen.size(); ++i) {
    const object_row& want = tree[i];
    SCOPED_TRACE(std::string(want.position) + " " + want.name);
    // The expected command and target are passed as hints on how long to wait and which response
    // window to record. What is returned is read from the windows, boxes and pages, so a wrong
    // expectation still shows as a difference below.
    const outcome got = run_command(*f, *seen[i].object, want.command, want.target);
    // The parentheses around the expected value are needed: the commas inside the braces would
    // otherwise split it into several macro arguments.
    EXPECT_EQ(got, (outcome{want.command, want.target, want.list_position, want.arrangement}));
    ++kinds[got.command];
    // If a command closed the frame, the menu pointers in seen would no longer be valid, so the
    // test stops before the next row uses one.
    ASSERT_TRUE(f.valid());
  }
  // Counted from what was seen, not from the table. Together 73 windows, 80 sheets and 4 special
  // commands make 157 of the 225 objects; the other 68 do nothing: 14 entries, 50 separators, the
  // three owners of nested lists 9.2 to 9.4, and 7.7.
  EXPECT_EQ(kinds[window], 73);
  EXPECT_EQ(kinds[sheet], 80);
  // Checks the sum only; that each of the four kinds came from its own row follows from the
  // comparison in the loop.
  EXPECT_EQ(kinds[relogin] + kinds[exit_frame] + kinds[help] + kinds[website], 4);
  // No other command started the viewer or the browser, however late.
  QThread::msleep(500);
  // The count covers the whole run, so the one page allowed is that of 14.1. It also catches a
  // viewer started by a row that was given no waiting time and whose page arrived after that row
  // had been judged.
  EXPECT_EQ(menu_test::helped().size(), 1u);
  EXPECT_EQ(frame_test::browsed(), (std::vector<std::string>{"http://www.example.com/"}));
}

}  // namespace
