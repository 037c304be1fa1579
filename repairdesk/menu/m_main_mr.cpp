/*
 * Builds the main menu from one constant table and carries out the command of the item clicked.
 * The table is flat: a row's level and its place in the order decide where it hangs, so moving a
 * row moves the item. m_main_mr::on_create makes the bar entries, and each object's own on_create
 * makes the rows below it, so the tree grows by recursion through create_items. Each object learns
 * its row from g_making, which must be set just before the object is created. A click then acts on
 * the kind, target and sheet settings of that row.
 */
#include "repairdesk/menu/m_main_mr.h"

#include <iterator>
#include <string>
#include <vector>

#include "appcore/globals/externals.h"
#include "appcore/globals/globals.h"
#include "forms/sys/settings.h"
#include "forms/ui/messagebox.h"
#include "forms/ui/window.h"
#include "repairdesk/frame/home_sheet.h"
#include "repairdesk/frame/vendor_site.h"

FORMS_REGISTER(m_main_mr, menu);

namespace {

// What a click does. Only window and sheet read the row's target, and only sheet reads position
// and arrangement. Bar entries, separators and submenu heads stay at none, so clicking them runs
// nothing.
enum class command { none, window, sheet, relogin, exit, help, website };

// One object of the menu tree. Rows stand in display order, each entry followed by its items and
// each nested submenu by its own items; `level` says where a row hangs.
struct row {
  // A row may be at most one level deeper than the row before it. A level 3 row placed straight
  // after a level 1 row would be skipped by the entry and have no item to create it, so it would
  // never appear.
  int level;  // 1: an entry of the bar, 2: an item of an entry, 3: an item of a nested submenu
  // Serves as the object's name and its class name, and may differ from what the user sees:
  // m_客户区域设置 is shown as 维修班组设置. Search by text when starting from the screen.
  const char* name;
  // An & marks the access key, as in (&S). What follows \t is only shown beside the item; the key
  // that works is set by shortcut.
  const char* text;
  // Copied to the menu object when not empty. A tag does not identify one row: "0113" stands on
  // both m_b_technician and m_系统单位设置.
  const char* tag = "";
  // A hidden row is still created, with its place in the tree and its tag; it is only made
  // invisible.
  bool hidden = false;
  bool disabled = false;
  // 0 means no shortcut, and on_create then leaves the object's shortcut alone.
  int shortcut = 0;
  command kind = command::none;
  // The window class to open, given by name. The compiler cannot check it, so a renamed window
  // class must be changed here too.
  const char* target = "";
  // Handed to open_class_sheet unchanged, and without effect for other kinds of row.
  int position = 0, arrangement = 0;

  // This and the three functions after it change a copy and return it, so they can be chained in
  // the constant table, as in .hide().disable() on m_库存调整.
  constexpr row hide() const {
    row r = *this;
    r.hidden = true;
    return r;
  }
  constexpr row disable() const {
    row r = *this;
    r.disabled = true;
    return r;
  }
  // Sets only the code. The name of the key must be written in the text as well, as the exit row
  // does with \tAlt+F4 and key(627).
  constexpr row key(int code) const {
    row r = *this;
    r.shortcut = code;
    return r;
  }
  // The builders below make items of level 2; this moves one into the submenu above it. It sets
  // the level to 3 and does not add to it, so using it twice changes nothing.
  constexpr row nested() const {
    row r = *this;
    r.level = 3;
    return r;
  }
};

// The builders fill row by position, so their values must follow the order of its fields. A field
// added or moved in the middle of row means changing the longer lists below as well.
constexpr row entry(const char* name, const char* text) { return {1, name, text}; }
// The text "-" is what makes the menu draw a dividing line. The name is still needed, because each
// separator becomes an object too.
constexpr row separator(const char* name) { return {2, name, "-"}; }
// Same as a plain item without a tag. It becomes a submenu only through the nested() rows that
// follow it, so those must stay directly behind it.
constexpr row submenu(const char* name, const char* text) { return {2, name, text}; }
// An item that carries a tag but does nothing when clicked; m_盘点综合报表 is made this way.
constexpr row without_command(const char* name, const char* text, const char* tag) { return {2, name, text, tag}; }
// The false, false and 0 fill hidden, disabled and shortcut, only to reach kind and target; hide()
// and the others change them afterwards.
constexpr row window_command(const char* name, const char* text, const char* tag, const char* target) {
  return {2, name, text, tag, false, false, 0, command::window, target};
}
// Most sheets take the defaults 8 and 2. A row that needs others gives both, as m_s_purview does
// with 1, 1 and m_维修领料 with 0, 1.
constexpr row sheet_command(const char* name, const char* text, const char* tag, const char* target,
                            int position = 8, int arrangement = 2) {
  return {2, name, text, tag, false, false, 0, command::sheet, target, position, arrangement};
}
// For commands that on_clicked carries out by itself, so there is no target to give and the tag
// stays empty.
constexpr row special(const char* name, const char* text, command kind) {
  return {2, name, text, "", false, false, 0, kind};
}

// clang-format off
constexpr row rows[] = {
entry("m_system", "系统管理(&S)"),
    window_command("m_s_company", "公司信息设置", "0801", "w_system_commany_info"),
    separator("m_11"),
    sheet_command("m_s_parameter", "操作员设置", "0802", "w_sys_user_list"),
    sheet_command("m_s_purview", "操作权限设置", "0803", "w_s_purview2", 1, 1),
    separator("m_12"),
    window_command("m_s_backup", "备份数据库", "0804", "w_backup"),
    window_command("m_数据库恢复", "数据库恢复", "0805", "w_data_restore_asa"),
    separator("m_-19"),
    window_command("m_还原数据库", "清空数据", "0806", "w_data_delete_all_asa"),
    window_command("m_数据导入", "数据导入", "", "w_data_import_sql").hide(),
    window_command("m_数据导出", "数据导出", "0813", "w_data_transall"),
    separator("m_14"),
    window_command("m_短信帐号设置", "短信帐号设置", "0812", "w_sys_sms_setup"),
    window_command("m_系统提醒设置", "系统提醒设置", "0815", "w_b_hyk_tx_setup"),
    window_command("m_信息提醒", "信息提醒", "0814", "w_xxtx"),
    separator("m_-28"),
    window_command("m_s_update_key", "修改密码", "", "w_change_password2"),
    special("m_s_reenter", "重新登录", command::relogin),
    separator("m_15"),
    special("m_s_exit", "退出系统\tAlt+F4", command::exit).key(627),
entry("m_汽修管理c", "快修管理(&C)"),
    window_command("m_快速美容", "快速修车", "0210", "w_repair_check_kx"),
    window_command("m_预约报价", "预约安排", "0211", "w_repair_yuyue_check"),
    window_command("m_前台接车", "客户接待", "0201", "w_repair_check"),
    window_command("m_维修派工", "维修派工", "0202", "w_wtd_repair_pgd"),
    separator("m_-1"),
    sheet_command("m_维修领料", "维修领料", "0203", "w_wtd_repair_wxll_choose", 0, 1),
    sheet_command("m_完工审核", "完工审核", "0204", "w_wtd_repair_wxll_end_check"),
    separator("m_-27"),
    sheet_command("m_财务结算", "结算出厂", "0205", "w_repair_check_jsd"),
    sheet_command("m_出厂收款", "结算单收款总账查询", "", "w_jsd_repair_shoukuan_total_list").hide(),
    sheet_command("m_结算单收款明细查询", "结算单收款明细查询", "", "w_jsd_repair_shoukuan_detail_list").hide(),
    separator("m_-3"),
    window_command("m_三包索赔结算", "三包索赔结算", "0207", "w_repair_check_jsd_sp"),
    window_command("m_保险理赔结算", "保险理赔结算", "0206", "w_repair_check_jsd_bx"),
    separator("m_-26"),
    sheet_command("m_保险跟踪", "保险跟踪", "0208", "w_car_daiban_baixian_list").hide(),
    sheet_command("m_售后服务", "售后服务", "0209", "w_car_daiban_shouhou_list"),
entry("m_汽修统计e", "快修统计(&E)"),
    sheet_command("m_预约提醒", "预约报价单统计", "0220", "w_repair_car_yuyue"),
    sheet_command("m_施工档案报表", "维修档案报表", "0221", "w_repair_search_repai_dangan_list"),
    sheet_command("m_维修项目统计", "维修项目统计", "0222", "w_repair_search_repai_xiangmu_list"),
    sheet_command("m_维修工艺统计", "维修工艺统计", "0223", "w_repair_search_repair_gongyi_search"),
    separator("m_-30"),
    sheet_command("m_收款总帐汇总表0", "收款总帐汇总表", "", "w_repair_car_login_shoukuan_report").hide(),
    separator("m_-10"),
    sheet_command("m_接车人统计", "接车人统计", "0224", "w_repair_search_repair_jieche_psn_search"),
    separator("m_-11"),
    sheet_command("m_维修领料统计", "维修领料统计", "0225", "w_repair_search_repair_lingliao_search"),
    sheet_command("m_工人工资统计", "工人工资统计", "0226", "w_repair_car_gongzi_report"),
    separator("m_-12"),
    sheet_command("m_维修收入利润帐", "维修收入利润帐", "0227", "w_repair_search_repair_shouruliru_search"),
    sheet_command("m_年审车辆统计", "年审车辆统计", "0228", "w_repair_search_car_nianshen_search").hide(),
    separator("m_-13"),
    sheet_command("m_保险索赔明细表", "保险索赔明细表", "0229", "w_repair_car_baoxian_mingxi"),
    sheet_command("m_工人工资列表", "工人工资列表", "0309", "w_repair_search_car_repair_gongzi_search").hide(),
entry("m_汽配管理d", "汽配管理(&D)"),
    window_command("m_采购货单", "采购订单", "0401", "w_car_buy_part_order"),
    window_command("m_采购入库", "采购入库", "0402", "w_car_buy_part_login"),
    window_command("m_采购退货", "采购退货", "0403", "w_car_buy_part_tuihuo"),
    separator("m_-6"),
    window_command("m_零售报价", "销售订单", "0404", "w_car_sale_part_dingdan"),
    window_command("m_零售单", "销售出库单", "0405", "w_car_sale_part_main"),
    window_command("m_零售退货", "销售退货单", "0407", "w_car_sale_part_tuihuo"),
entry("m_汽配统计d", "汽配统计(&D)"),
    sheet_command("m_进货订单报表", "采购订单报表", "0301", "w_car_part_sanjian_caigou_order_report"),
    sheet_command("m_散件入库统计", "采购入库表", "0302", "w_car_part_sanjian_ruku"),
    sheet_command("m_散件入库明细", "采购退货表", "0303", "w_car_part_sanjian_tuihuo"),
    separator("m_-14"),
    sheet_command("m_销售订单报表", "销售订单报表", "0408", "w_car_part_sale_order_report"),
    sheet_command("m_销售出库报表", "销售出库报表", "0409", "w_car_part_sale_outstore_report"),
    sheet_command("m_销售退货报表", "销售退货报表", "0410", "w_car_part_sale_tuihuo_report"),
    separator("m_-34"),
    sheet_command("m_零售单据汇总", "销售单据汇总", "0503", "w_car_part_pos_huizong_report"),
    sheet_command("m_零售明细账", "销售明细账", "0504", "w_car_part_pos_mingxi_report"),
    separator("m_-15"),
    sheet_command("m_货品进销明细账", "货品进销明细账", "0505", "w_car_part_login_out_report1"),
entry("m_应收应付", "财务管理(&E)"),
    window_command("m_供应商结算", "供货商结算", "0901", "w_car_cw_yfjsd"),
    window_command("m_供货商预付款", "供货商预付款", "0902", "w_car_cw_bus_yf"),
    window_command("m_供货商费用", "供货商费用", "0903", "w_car_cw_bus_fy"),
    sheet_command("m_应付明细账0", "应付明细账", "0904", "w_car_cw_yf_detail"),
    sheet_command("m_应付总账0", "应付总账", "0903", "w_car_cw_yf_main").hide(),
    separator("m_-2"),
    sheet_command("m_供货商往来账", "供货商往来账", "0905", "w_car_cw_bus_yf_report"),
    separator("m_-31"),
    window_command("m_凭证录入", "凭证录入", "0906", "w_car_cw_pz"),
    sheet_command("m_凭证报表统计", "凭证报表统计", "0907", "w_car_cw_pz_find"),
    sheet_command("m_财务日记账", "财务日记账", "0908", "w_car_cw_sz"),
    separator("m_-38"),
    sheet_command("m_应付总账1", "应收总账", "0901", "w_car_cw_ys_main").hide(),
    window_command("m_客户结算", "客户结算", "0909", "w_car_cw_ysjsd"),
    window_command("m_客户预付款", "客户预收款", "0910", "w_car_cw_cus_ys"),
    sheet_command("m_应收明细账", "应收明细账", "0911", "w_car_cw_ys_detail"),
    window_command("m_客户费用", "客户费用", "0913", "w_car_cw_cus_fy"),
    separator("m_-37"),
    sheet_command("m_客户往来账", "客户往来账", "0912", "w_car_cw_bus_ys_report"),
entry("m_库存管理h", "库存管理(&H)"),
    sheet_command("m_库存查询", "库存查询", "0601", "w_car_kucun_case_search"),
    separator("m_-16"),
    window_command("m_盘点初始化", "申请盘点批号", "0602", "w_peinit"),
    sheet_command("m_开始盘点配件", "开始盘点配件", "0603", "w_car_buy_kucun_pandian_in"),
    sheet_command("m_盘点单录入", "盘点差异处理", "0604", "w_car_buy_kucun_pandian_chayi_check"),
    window_command("m_盘点结束", "盘点结束", "0605", "w_pdd_starend_end"),
    without_command("m_盘点综合报表", "盘点综合报表", "0623"),
    separator("m_-9"),
    sheet_command("m_库存调整", "库存调整", "0606", "w_car_kucun_tiaozheng").hide().disable(),
    separator("m_-17").hide(),
    window_command("m_库存调拨", "库存调拨", "0607", "w_car_kucun_diaobo"),
    sheet_command("m_库存调拨查询", "库存调拨查询", "0608", "w_car_kucun_diaobo_bill_search"),
    sheet_command("m_库存调拨报表", "库存调拨报表", "0620", "w_car_kucun_diaobo_report"),
    separator("m_-4"),
    window_command("m_库存损益", "库存损益", "0621", "w_car_kucun_sunyi"),
    sheet_command("m_盘点损益表", "库存损益报表", "0622", "w_repair_car_kucun_sunyi"),
entry("m_其他业务h", "其他业务(&H)"),
    window_command("m_工具领用", "工具领用", "0609", "w_repair_tool_gjly_login"),
    window_command("m_工具退料", "工具退料", "", "w_repair_tool_gjly_tuiliao"),
    separator("m_-35"),
    sheet_command("m_工具附料进货", "工具附料进货", "", "w_repair_tool_buy_login").hide(),
    sheet_command("m_工具附料领用", "工具附料领用", "", "w_repair_tool_lingyong_mingxi_report").hide(),
    sheet_command("m_营业外收支", "营业外收支", "", "w_repair_other_free_login_out_report").hide(),
    separator("m_-18").hide(),
    sheet_command("m_工具附料进货报表", "工具附料进货报表", "", "w_repair_tool_lingyong_login_report").hide(),
    sheet_command("m_工具附料领用报表", "工具领用报表", "0611", "w_repair_tool_lingyong_mingxi_report"),
    separator("m_-20"),
    sheet_command("m_现金流水帐", "现金流水帐", "", "w_repair_other_money_checkout_search").hide(),
    separator("m_-21").hide(),
    sheet_command("m_经理查询", "经理查询", "0612", "w_repair_other_manager_search_report"),
    sheet_command("m_其他费用", "其他费用", "", "w_repair_other_free_search_report").hide(),
entry("m_客户关系u", "客户管理(&U)"),
    window_command("m_车主与车辆档案管理", "维修档案管理", "0B01", "w_car_crm_khcar_main"),
    submenu("m_客户关怀", "客户关怀"),
        sheet_command("m_定期保养提醒", "定期保养提醒", "0B02", "w_car_crm_khcar_khls").nested(),
        sheet_command("m_保险到期提醒", "保险到期提醒", "0B03", "w_car_crm_khcar_bxdq").nested(),
        sheet_command("m_验车到期提醒", "验车到期提醒", "0B04", "w_car_crm_khcar_xszdq").nested(),
        sheet_command("m_车主生日提醒", "车主生日提醒", "0B05", "w_car_crm_khcar_khsr").nested(),
        sheet_command("m_客户流失报警", "客户流失报警", "0B06", "w_car_crm_khcar_lost_serach").nested(),
        sheet_command("m_驾照到期提醒", "驾照到期提醒", "0B07", "w_car_crm_khcar_jzdq").nested(),
    submenu("m_客户投诉", "客户投诉"),
        window_command("m_客户投诉接待", "客户投诉接待", "0B08", "w_car_crm_shouhou_khts_toushu_add").nested(),
        sheet_command("m_客户投诉处理及分析", "客户投诉处理及分析", "", "w_car_crm_shouhou_toushu_search_new").nested(),
    submenu("m_修后三天跟踪", "修后三天跟踪"),
        sheet_command("m_修后跟踪任务分配", "修后跟踪任务分配 ", "0B10", "w_car_crm_shouhou_list").nested(),
        window_command("m_跟踪信息录入", "跟踪信息录入", "0B11", "w_car_crm_khcar_genzong_main").nested(),
        sheet_command("m_跟踪录入查询", "跟踪录入查询", "0B12", "w_car_crm_shouhou_genzong_search").nested(),
    sheet_command("m_客户消费排行", "客户消费排行", "0B13", "w_car_crm_khcar_xfph"),
    sheet_command("m_查询待预约客户", "查询待预约客户", "", "w_repair_car_yuyue_search_report"),
entry("m_美容管理p", "美容管理(&P)"),
    window_command("m_会员信息提醒", "会员信息提醒", "0G01", "w_hyxxtx"),
    window_command("m_卡类型对应项目设置", "卡类型对应项目设置", "0G02", "w_basic_car_hy_xmdy_list_wh"),
    separator("m_-42"),
    window_command("m_卡服务项目设置", "卡服务项目设置", "0G03", "w_basic_car_hy_fwxm_list_wh"),
    window_command("m_会员积分项目设置", "会员积分项目设置", "0G05", "w_basic_car_hy_jfxm_list_wh"),
    window_command("m_会员奖品项目设置", "会员奖品项目设置", "0G06", "w_basic_car_hy_jpxm_list_wh"),
    separator("m_-43"),
    window_command("m_卡类型设置", "卡类型设置", "0G07", "w_basic_car_hy_hyfl_list_wh"),
    window_command("m_会员开卡", "会员开卡", "0G08", "w_hygl_kk"),
    separator("m_-44"),
    window_command("m_会员次卡充值", "会员次卡充值", "0G09", "w_hygl_cz_new"),
    separator("m_-45"),
    window_command("m_会员卡刷卡消费", "会员卡刷卡消费", "0G11", "w_repair_check_kx_hyjsd_jsd"),
    separator("m_-46"),
    sheet_command("m_会员卡报表", "会员卡报表", "0G10", "w_hygl_report"),
entry("m_报表分析y", "报表分析(&Y)"),
    sheet_command("m_订单状态监控", "订单状态监控", "0701", "w_repair_search_repair_cgdd_search"),
    sheet_command("m_销售订单监控", "销售订单监控", "0702", "w_repair_search_repair_xxdd_search"),
    sheet_command("m_车牌统计", "车牌统计", "0703", "w_repair_search_car_chepai_add_search"),
    sheet_command("m_新增客户统计", "新增客户统计", "0704", "w_repair_search_clieck_add_search"),
    sheet_command("m_维护月报表", "维护月报表", "0705", "w_repair_search_repair_mouth_report"),
    sheet_command("m_车主档案表", "车主档案表", "0706", "w_repair_car_chezhu_huizong_search"),
    sheet_command("m_结算状态报表", "结算状态报表", "0707", "w_repair_car_jiesuan_case_report"),
    sheet_command("m_丢失客户统计", "丢失客户统计", "0708", "w_repair_client_lost_serach_report").hide(),
entry("m_智能扩展o", "智能扩展(&O)"),
    window_command("m_车间电子看板", "车间电子看板", "", "w_car_dzkb_cjkb"),
    window_command("m_客户电子看板", "客户电子看板", "", "w_car_dzkb_khkb"),
    separator("m_-36"),
entry("m_basedata", "基础数据(&B)"),
    window_command("m_b_dept", "仓库信息设置", "0104", "w_basic_cangku_info_list_wh"),
    separator("m_21"),
    sheet_command("m_b_technician", "供应商基本资料", "0113", "w_basic_gongyingshang_info_list_wh"),
    window_command("m_车辆类型设置", "车辆类型设置", "0102", "w_basic_cartype_list_wh"),
    separator("m_-7"),
    window_command("m_维修工种设置", "维修工艺设置", "0105", "w_basic_car_repair_gongzhong_list_wh"),
    separator("m_-29"),
    window_command("m_部门信息维护", "部门信息维护", "0118", "w_basic_car_repair_depart_info_wh"),
    separator("m_-22"),
    window_command("m_b_cost_item", "修理类别设置", "0106", "w_basic_car_repair_leibei_list"),
    sheet_command("m_b_cost_material", "修理项目设置", "0107", "w_basic_car_repair_xiangmu_list_new"),
    separator("m_-8"),
    window_command("m_员工资料设置", "其它费用设置", "0108", "w_basic_car_otherfree_info_list"),
    window_command("m_会计科目设置", "会计科目设置", "0128", "w_basic_kjkm_info_list"),
    sheet_command("m_零售客户设置", "零售客户设置", "0109", "w_basic_lingshou_customer_list_weihu"),
    separator("m_22"),
    window_command("m_b_material_unit", "派工结算方式设置", "0110", "w_basic_jiesuanfangshi_setup"),
    window_command("m_客户区域设置", "维修班组设置", "0117", "w_basic_car_repair_banzhu_info_list"),
    window_command("m_修理工设置", "修理工设置", "0129", "w_basic_xiuligong_info_list"),
    separator("m_-23"),
    window_command("m_客户类型设置", "领料员信息设置", "0116", "w_basic_lingliaoyuan_info_list"),
    window_command("m_售价系数设置", "售价系数设置", "0111", "w_basic_shoujiaxishu_setup").hide(),
    separator("m_-32"),
    window_command("m_系统单位设置", "单位设置", "0113", "w_basic_danwei_info_list"),
    window_command("m_接车人设置", "接车人设置", "0114", "w_basic_jiecheren_info_list"),
    separator("m_-33"),
    window_command("m_客户来源设置", "客户来源设置", "0115", "w_basic_customer_laiyuan_info_list"),
    window_command("m_索赔公司设置", "索赔公司设置", "0121", "w_basic_car_repair_suopei_list_wh"),
    window_command("m_保险公司设置", "保险公司设置", "0122", "w_basic_car_repair_baoxian_list_wh"),
    window_command("m_保险种类设置", "保险种类设置", "0123", "w_basic_car_repair_xianzhong_list_wh"),
    window_command("m_付款方式设置", "付款方式设置", "0124", "w_basic_fukuanfangshi_info_list"),
    separator("m_-5"),
    window_command("m_维修性质设置", "维修性质设置", "", "w_basic_car_repair_xinzhi_wh"),
    separator("m_-24"),
    sheet_command("m_配件大类设置", "配件大类设置", "0125", "w_basic_qxqp_part_fenlei_add"),
    sheet_command("m_配件信息设置", "配件信息设置", "0126", "w_basic_car_partinfo_list_new"),
    separator("m_-25"),
    sheet_command("m_客户区域设置0", "客户区域设置", "0120", "w_basic_customer_area_fenlei_add"),
    sheet_command("m_维修客户基本资料", "维修客户基本资料", "0127", "w_basic_customer_info_list_weihu"),
entry("m_help", "系统帮助(&H)"),
    special("m_h_about", "帮助主题\tShift+F1", command::help).key(1136),
    separator("m_-"),
    window_command("m_今日睿岱川", "今日睿岱川", "", "w_vnkpop"),
    window_command("m_在线升级", "在线升级", "0822", "w_dtf3"),
    window_command("m_信息展示设置", "信息展示设置", "0823", "w_sys_web_info_setup"),
    special("m_岱川网站", "岱川网站", command::website),
    window_command("m_关于软件", "关于软件", "0815", "w_about"),

};
// clang-format on

// The frame whose menu bar holds the item; the null-object error when the menu is on no window.
forms::window& frame_of(const forms::menu& item) {
  forms::ref<forms::window> w = item.parentwindow();
  return *w;
}

// The row of the object being made: the constructor takes it, before the object's create runs.
const row* g_making = nullptr;

// An object of the tree: its create sets what its row says and makes the rows hanging below it;
// its clicked runs the row's command.
class m_main_mr_item : public forms::menu {
 public:
  using super = forms::menu;
  // Takes the pointer at once, because g_making moves on to other rows as soon as the object's own
  // items are made.
  m_main_mr_item() : row_(g_making) {}
  // Each object is of a class of its own, named like the object.
  std::string classname() const override { return row_->name; }
  void on_create() override;
  void on_clicked() override;

 private:
  // Points into rows itself, not at a copy: on_create steps on from it to row_ + 1 to find the
  // items below. The table is constant and lasts as long as the program, so the pointer stays
  // valid.
  const row* row_;
};

// Creates the objects of the rows that hang directly below `first - 1` (level `level`), then
// appends them in display order: all are created before the first is appended.
void create_items(forms::menu& owner, const row* first, int level) {
  std::vector<forms::menu*> made;
  // A row of a lower level ends the group. For m_客户关怀 the walk begins at its first nested row with
  // level 3, takes six rows and stops at m_客户投诉, which has level 2. The end of the table is tested
  // first, so the row after the last one is never read.
  for (const row* r = first; r != std::end(rows) && r->level >= level; ++r) {
    // Deeper rows belong to an item made in this same walk, and that item's on_create makes them.
    if (r->level != level) continue;
    // Must be set anew for each row: making the previous object's items has left it pointing at
    // one of those.
    g_making = r;
    made.push_back(owner.create_item<m_main_mr_item>(r->name));
  }
  for (forms::menu* m : made) owner.append(m);
}

// Sets only what the row states, and leaves the rest as the base class made it. The items below
// come last, when this object is complete.
void m_main_mr_item::on_create() {
  super::on_create();
  // Tests the first character, so tag must be a string, possibly empty, and never null. The
  // default "" keeps to this.
  if (*row_->tag) set_tag(row_->tag);
  if (row_->hidden) set_visible(false);
  set_text(row_->text);
  if (row_->disabled) set_enabled(false);
  if (row_->shortcut) set_shortcut(row_->shortcut);
  // The rows below an item start right after it. For an item with nothing below, the next row is
  // not deeper, so the walk ends at once and no object is made.
  create_items(*this, row_ + 1, row_->level + 1);
}

// Opens the login window only if no sheet other than the home sheet is active. Otherwise it names
// the active sheet and asks the user to close it first, and nothing is opened.
void relogin(const forms::menu& item) {
  forms::window& frame = frame_of(item);
  forms::ref<forms::window> lw = frame.getactivesheet();
  const forms::window* home = repairdesk::home_sheet_of(frame);
  // lw is tested first, as there may be no active sheet. A frame without a home sheet also goes
  // straight to the login, whatever sheet is active.
  if (!lw || !home || lw.get() == home) {
    forms::open_class("w_login");
    return;
  }
  forms::messagebox(gs_appname, "请先关闭窗口----【" + lw->title() + "】。");
}

// One handler serves all the items; the row alone decides what happens. The switch names each
// command and has no default, so a compiler that warns about unhandled enum values will point here
// when a command is added.
void m_main_mr_item::on_clicked() {
  super::on_clicked();
  switch (row_->kind) {
    case command::none:
      return;
    case command::window:
      forms::open_class(row_->target);
      return;
    case command::sheet:
      // A sheet opens inside the frame that holds this menu, which is why the frame is passed here
      // and not for a plain window.
      forms::open_class_sheet(row_->target, frame_of(*this), row_->position, row_->arrangement);
      return;
    case command::relogin:
      relogin(*this);
      return;
    case command::exit:
      // Leaving the program means closing the frame, so the frame's own closing steps apply here
      // just as when the user closes it directly.
      forms::close(&frame_of(*this));
      return;
    case command::help:
      // The handle is passed as a long, and the frame becomes the owner of the help window. In the
      // file argument, the part after > names the help window to use; index.htm is the page shown.
      htmlhelpa(static_cast<long>(frame_of(*this).handle()), "main.chm > main", 0, "index.htm");
      return;
    case command::website:
      // The address comes from the settings, section web, key site, so it can change without
      // touching the menu table.
      repairdesk::run_browser(forms::settings().get("web", "site"));
      return;
  }
}

}  // namespace

// m_main inherits this, so an m_main object is also recorded under the name m_main_mr. Code that
// looks the menu up by its last instance must use that name.
void m_main_mr::on_create() {
  forms::set_last_instance("m_main_mr", this);
  super::on_create();
  set_text("m_main");
  // Asks for level 1 only, but each entry makes its own items in turn, so this one call yields the
  // whole tree.
  create_items(*this, std::begin(rows), 1);
}
