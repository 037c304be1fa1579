#include "baselib/w_outside_placeholder.h"

#include <QCoreApplication>
#include <memory>

#include "forms/core/object.h"
#include "forms/core/text.h"

namespace {

// Each row pairs a window class name with the caption shown to the user. A row may stay when a
// real class exists: w_dtf3 is listed here and also registered by its own source, and the
// registration then leaves the real one in place.
const outside_window outside_table[] = {
    {"w_about", "关于软件"},
    {"w_backup", "备份数据库"},
    {"w_basic_cangku_info_list_wh", "仓库信息设置"},
    {"w_basic_car_hy_fwxm_list_wh", "卡服务项目设置"},
    {"w_basic_car_hy_hyfl_list_wh", "卡类型设置"},
    {"w_basic_car_hy_jfxm_list_wh", "会员积分项目设置"},
    {"w_basic_car_hy_jpxm_list_wh", "会员奖品项目设置"},
    {"w_basic_car_hy_xmdy_list_wh", "卡类型对应项目设置"},
    {"w_basic_car_repair_banzhu_info_list", "维修班组设置"},
    {"w_basic_car_repair_baoxian_list_wh", "保险公司设置"},
    {"w_basic_car_repair_depart_info_wh", "部门信息维护"},
    {"w_basic_car_repair_gongzhong_list_wh", "维修工艺设置"},
    {"w_basic_car_repair_suopei_list_wh", "索赔公司设置"},
    {"w_basic_car_repair_xianzhong_list_wh", "保险种类设置"},
    {"w_basic_car_repair_xinzhi_wh", "维修性质设置"},
    {"w_basic_cartype_list_wh", "车辆类型设置"},
    {"w_basic_customer_area_fenlei_add", "客户区域设置"},
    {"w_basic_customer_laiyuan_info_list", "客户来源设置"},
    {"w_basic_danwei_info_list", "单位设置"},
    {"w_basic_fukuanfangshi_info_list", "付款方式设置"},
    {"w_basic_gongyingshang_info_list_wh", "供应商基本资料"},
    {"w_basic_jiecheren_info_list", "接车人设置"},
    {"w_basic_kjkm_info_list", "会计科目设置"},
    {"w_basic_lingliaoyuan_info_list", "领料员信息设置"},
    {"w_basic_lingshou_customer_list_weihu", "零售客户设置"},
    {"w_basic_qxqp_part_fenlei_add", "配件大类设置"},
    {"w_basic_shoujiaxishu_setup", "售价系数设置"},
    {"w_basic_xiuligong_info_list", "修理工设置"},
    {"w_car_buy_kucun_pandian_chayi_check", "盘点差异处理"},
    {"w_car_buy_kucun_pandian_in", "开始盘点配件"},
    {"w_car_buy_part_login", "采购入库"},
    {"w_car_buy_part_order", "采购订单"},
    {"w_car_buy_part_tuihuo", "采购退货"},
    {"w_car_crm_khcar_bxdq", "保险到期提醒"},
    {"w_car_crm_khcar_genzong_main", "跟踪信息录入"},
    {"w_car_crm_khcar_jzdq", "驾照到期提醒"},
    {"w_car_crm_khcar_khls", "定期保养提醒"},
    {"w_car_crm_khcar_khsr", "车主生日提醒"},
    {"w_car_crm_khcar_lost_serach", "客户流失报警"},
    {"w_car_crm_khcar_main", "维修档案管理"},
    {"w_car_crm_khcar_xfph", "客户消费排行"},
    {"w_car_crm_khcar_xszdq", "验车到期提醒"},
    {"w_car_crm_shouhou_genzong_search", "跟踪录入查询"},
    {"w_car_crm_shouhou_khts_toushu_add", "客户投诉接待"},
    {"w_car_crm_shouhou_list", "修后跟踪任务分配"},
    {"w_car_crm_shouhou_toushu_search_new", "客户投诉处理及分析"},
    {"w_car_cw_bus_fy", "供货商费用"},
    {"w_car_cw_bus_yf_report", "供货商往来账"},
    {"w_car_cw_bus_yf", "供货商预付款"},
    {"w_car_cw_bus_ys_report", "客户往来账"},
    {"w_car_cw_cus_fy", "客户费用"},
    {"w_car_cw_cus_ys", "客户预收款"},
    {"w_car_cw_pz_find", "凭证报表统计"},
    {"w_car_cw_pz", "凭证录入"},
    {"w_car_cw_sz", "财务日记账"},
    {"w_car_cw_yf_detail", "应付明细账"},
    {"w_car_cw_yf_main", "应付总账"},
    {"w_car_cw_yfjsd", "供货商结算"},
    {"w_car_cw_ys_detail", "应收明细账"},
    {"w_car_cw_ys_main", "应收总账"},
    {"w_car_cw_ysjsd", "客户结算"},
    {"w_car_daiban_baixian_list", "保险跟踪"},
    {"w_car_daiban_shouhou_list", "售后服务"},
    {"w_car_dzkb_cjkb", "车间电子看板"},
    {"w_car_dzkb_khkb", "客户电子看板"},
    {"w_car_kucun_case_search", "库存查询"},
    {"w_car_kucun_diaobo_bill_search", "库存调拨查询"},
    {"w_car_kucun_diaobo_report", "库存调拨报表"},
    {"w_car_kucun_diaobo", "库存调拨"},
    {"w_car_kucun_sunyi", "库存损益"},
    {"w_car_kucun_tiaozheng", "库存调整"},
    {"w_car_part_login_out_report1", "货品进销明细账"},
    {"w_car_part_pos_huizong_report", "销售单据汇总"},
    {"w_car_part_pos_mingxi_report", "销售明细账"},
    {"w_car_part_sale_order_report", "销售订单报表"},
    {"w_car_part_sale_outstore_report", "销售出库报表"},
    {"w_car_part_sale_tuihuo_report", "销售退货报表"},
    {"w_car_part_sanjian_caigou_order_report", "采购订单报表"},
    {"w_car_part_sanjian_ruku", "采购入库表"},
    {"w_car_part_sanjian_tuihuo", "采购退货表"},
    {"w_car_sale_part_dingdan", "销售订单"},
    {"w_car_sale_part_main", "销售出库单"},
    {"w_car_sale_part_tuihuo", "销售退货单"},
    {"w_data_delete_all_asa", "清空数据"},
    {"w_data_import_sql", "数据导入"},
    {"w_data_restore_asa", "数据库恢复"},
    {"w_data_transall", "数据导出"},
    {"w_dtf3", "在线升级"},
    {"w_hygl_report", "会员卡报表"},
    {"w_hyxxtx", "会员信息提醒"},
    {"w_jsd_repair_shoukuan_detail_list", "结算单收款明细查询"},
    {"w_jsd_repair_shoukuan_total_list", "结算单收款总账查询"},
    {"w_login", "重新登录"},
    {"w_pdd_starend_end", "盘点结束"},
    {"w_peinit", "申请盘点批号"},
    {"w_repair_car_baoxian_mingxi", "保险索赔明细表"},
    {"w_repair_car_chezhu_huizong_search", "车主档案表"},
    {"w_repair_car_gongzi_report", "工人工资统计"},
    {"w_repair_car_jiesuan_case_report", "结算状态报表"},
    {"w_repair_car_kucun_sunyi", "库存损益报表"},
    {"w_repair_car_login_shoukuan_report", "收款总帐汇总表"},
    {"w_repair_car_yuyue_search_report", "查询待预约客户"},
    {"w_repair_client_lost_serach_report", "丢失客户统计"},
    {"w_repair_other_free_login_out_report", "营业外收支"},
    {"w_repair_other_free_search_report", "其他费用"},
    {"w_repair_other_manager_search_report", "经理查询"},
    {"w_repair_other_money_checkout_search", "现金流水帐"},
    {"w_repair_search_car_chepai_add_search", "车牌统计"},
    {"w_repair_search_car_nianshen_search", "年审车辆统计"},
    {"w_repair_search_car_repair_gongzi_search", "工人工资列表"},
    {"w_repair_search_clieck_add_search", "新增客户统计"},
    {"w_repair_search_repai_dangan_list", "维修档案报表"},
    {"w_repair_search_repai_xiangmu_list", "维修项目统计"},
    {"w_repair_search_repair_cgdd_search", "订单状态监控"},
    {"w_repair_search_repair_gongyi_search", "维修工艺统计"},
    {"w_repair_search_repair_jieche_psn_search", "接车人统计"},
    {"w_repair_search_repair_lingliao_search", "维修领料统计"},
    {"w_repair_search_repair_mouth_report", "维护月报表"},
    {"w_repair_search_repair_shouruliru_search", "维修收入利润帐"},
    {"w_repair_search_repair_xxdd_search", "销售订单监控"},
    {"w_repair_tool_buy_login", "工具附料进货"},
    {"w_repair_tool_gjly_login", "工具领用"},
    {"w_repair_tool_gjly_tuiliao", "工具退料"},
    {"w_repair_tool_lingyong_login_report", "工具附料进货报表"},
    {"w_repair_tool_lingyong_mingxi_report", "工具领用报表"},
    {"w_repair_yuyue_check", "预约安排"},
    {"w_sys_web_info_setup", "信息展示设置"},
    {"w_system_commany_info", "公司信息设置"},
    {"w_vnkpop", "今日睿岱川"},
    {"w_wtd_repair_wxll_choose", "维修领料"},
    {"w_wtd_repair_wxll_end_check", "完工审核"},
};

// Compares without regard to case, so "W_BACKUP" also gives 备份数据库. A name outside the table is
// returned as its own caption, which keeps the title and the notice from being blank.
std::string caption_of(std::string_view class_name) {
  for (const auto& w : outside_table)
    if (forms::equals_ignoring_case(w.class_name, class_name)) return std::string(w.caption);
  return std::string(class_name);
}

}  // namespace

// Returns the whole table, including names that a real class holds, such as w_dtf3. Being listed
// therefore does not mean that a name opens a placeholder; is_outside_placeholder answers that for
// an existing object.
const std::vector<outside_window>& outside_windows() {
  // The vector is built at the first call and kept for the rest of the run, so callers may hold on
  // to the reference.
  static const std::vector<outside_window> all(std::begin(outside_table), std::end(outside_table));
  return all;
}

// Members are initialised in the order of their declaration, not of this list. class_name_ has to
// be declared before caption_, because caption_of reads it; the parameter itself has been moved
// from by then.
w_outside_placeholder::w_outside_placeholder(std::string class_name)
    : class_name_(std::move(class_name)), caption_(caption_of(class_name_)) {
  set_title(caption_);
  set_center(true);
  set_maxbox(false);
  set_resizable(false);
  resize(1920, 700);

  st_1 = add<forms::statictext>("st_1", 80, 80, 1740, 120);
  // The caption appears in the title and again in the notice: for w_about the bold line reads
  // 【关于软件】.
  st_1->set_text("【" + caption_ + "】");
  st_1->set_font({.face = "宋体", .points = 12, .weight = 700});
  st_1->set_textcolor(forms::colour::navy);
  st_2 = add<forms::statictext>("st_2", 80, 240, 1740, 180);
  st_2->set_text("此功能不在本系统之内，请与软件商联系。");
  cb_1 = add<forms::commandbutton>("cb_1", 1460, 480, 360, 100);
  cb_1->set_text("关闭(&C)");
  // The one button is both default and cancel, so Enter and Esc each close the notice.
  cb_1->set_default(true);
  cb_1->set_cancel(true);
  cb_1->set_taborder(10);
  cb_1->script("clicked", [this] { forms::close(this); });
}

// Tests the object's actual type rather than its name, so a real window under a listed name gives
// false. A null pointer also gives false, as dynamic_cast passes null through.
bool is_outside_placeholder(const forms::object* o) { return dynamic_cast<const w_outside_placeholder*>(o) != nullptr; }

// Has to run after the real classes are registered. Run earlier, it would find their names free
// and claim them for placeholders.
void register_outside_placeholders() {
  for (const auto& w : outside_table) {
    // An owned copy of the name serves the lookup, the registration and the factory below.
    const std::string name(w.class_name);
    // The check also covers repetition: a name registered by an earlier row or an earlier pass is
    // found here and skipped.
    if (forms::find_class(name)) continue;  // a real class holds the name
    // The factory captures the name by value because it is called long after this loop has ended;
    // a reference would dangle. Each call creates a new window, so several placeholders can exist
    // side by side.
    forms::register_class(name, forms::class_kind::window,
                          [name] { return std::unique_ptr<forms::object>(new w_outside_placeholder(name)); });
  }
}

// After the static initialisers of every library: their classes are registered by then.
Q_COREAPP_STARTUP_FUNCTION(register_outside_placeholders)
