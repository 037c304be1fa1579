/*
 * Describes nine database tables as editing windows, one class for each. A table() function
 * returns the description (key, columns, limits, sort, search fields and texts), and the
 * constructor hands it to the common base w_table_editor. Two windows add code of their own:
 * w_basic_jiesuanfangshi_setup checks its rows against each other in of_validate, and
 * w_basic_customer_info_list_weihu fills new rows in of_new_row. The tables are linked: the
 * services on a card refer to cards by number and to repair items by code.
 */
#include "repairdesk/maintenance/maintenance_editors.h"

#include "appcore/globals/globals.h"
#include "forms/sql/transaction.h"
#include "forms/ui/messagebox.h"
#include "repairdesk/orderform/numbering.h"

// The windows are registered by class name, so a renamed class must also be renamed wherever that
// name is used as text.
FORMS_REGISTER(w_b_hyk_tx_setup, window);
FORMS_REGISTER(w_hygl_kk, window);
FORMS_REGISTER(w_hygl_cz_new, window);
FORMS_REGISTER(w_basic_car_repair_leibei_list, window);
FORMS_REGISTER(w_basic_car_otherfree_info_list, window);
FORMS_REGISTER(w_basic_jiesuanfangshi_setup, window);
FORMS_REGISTER(w_basic_car_repair_xiangmu_list_new, window);
FORMS_REGISTER(w_basic_customer_info_list_weihu, window);
FORMS_REGISTER(w_basic_car_partinfo_list_new, window);

using forms::value;

// The descriptions name only what differs from a column's or a table's defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

// ---- Reminder switches ----------------------------------------------------------------------------

maint_table w_b_hyk_tx_setup::table() {
  // Edits the switch rows that w_xxtx_mr looks up by id when it opens. The codes 106 to 110 must
  // therefore agree with the ids listed there, and this is why id is read-only and rows can be
  // neither added nor deleted: a missing row reads there as switched off. The check box stores "t"
  // or "f", and the reminders window accepts exactly "t" as on. One column, shu, serves two
  // meanings, days ahead for 106 and 109 and a threshold for 107, 108 and 110.
  return {.title = "系统提醒设置",
          .table = "vn_qxqp_car_repair_xxtx",
          .key = {"id"},
          .columns = {{.name = "id",
                       .heading = "提醒项目",
                       .type = "long",
                       .width = 700,
                       .read_only = true,
                       .codes = {{"卡到期提醒", "106"},
                                 {"卡余额提醒", "107"},
                                 {"卡剩余次数提醒", "108"},
                                 {"会员生日提醒", "109"},
                                 {"会员积分提醒", "110"}}},
                      {.name = "io", .heading = "启用", .type = "char(2)", .width = 200, .checkbox = {{"t", "f"}}},
                      {.name = "shu", .heading = "提前天数/提醒数值", .type = "decimal(2)", .width = 560}},
          .sort = "id A",
          .can_insert = false,
          .can_delete = false,
          .note = "卡到期、会员生日：提前提醒的天数；卡余额、卡剩余次数：不超过此数时提醒；会员积分：达到此数时提醒。启用的提醒在登录时显示。",
          .width = 2800,
          .height = 1500};
}
// Both arguments are evaluated before the base exists, so table() must not depend on any state of
// the window. The same holds for the constructors below.
w_b_hyk_tx_setup::w_b_hyk_tx_setup() : w_table_editor(static_class_name(), table()) {}

// ---- Member cards ---------------------------------------------------------------------------------

maint_table w_hygl_kk::table() {
  // The card number is the key. A new card starts with hykb_zt 1, in use, and the column is
  // required, so a card cannot be left without a status. zk is a factor and not a percentage taken
  // off: 0.90 turns 100.00 into 90.00, and the limits 0 and 1 refuse an entry such as 90. By the
  // note, 0 means no discount, the same as an empty field, and not a free service.
  return {.title = "会员开卡",
          .table = "hykb",
          .key = {"hykb_kh"},
          .columns = {{.name = "hykb_kh", .heading = "卡号", .type = "char(30)", .width = 360},
                      {.name = "hykb_zt",
                       .heading = "状态",
                       .type = "long",
                       .width = 200,
                       .required = true,
                       .codes = {{"在用", "1"}, {"停用", "0"}},
                       .initial = value(1)},
                      {.name = "cz", .heading = "持卡人", .type = "char(40)", .width = 300},
                      {.name = "cp", .heading = "车牌号码", .type = "char(20)", .width = 300},
                      {.name = "cx", .heading = "车型", .type = "char(40)", .width = 300},
                      {.name = "phone", .heading = "电话", .type = "char(30)", .width = 400},
                      {.name = "dz", .heading = "地址", .type = "char(100)", .width = 600},
                      {.name = "customer_id", .heading = "客户编码", .type = "char(40)", .width = 620},
                      {.name = "yxq_date", .heading = "有效期至", .type = "date", .width = 300},
                      {.name = "ye", .heading = "余额", .type = "decimal(2)", .width = 260},
                      {.name = "zk",
                       .heading = "折扣",
                       .type = "decimal(2)",
                       .width = 200,
                       .min = forms::decimal(0),
                       .max = forms::decimal(1)},
                      {.name = "sr_date", .heading = "生日", .type = "date", .width = 300},
                      {.name = "jf", .heading = "积分", .type = "decimal(0)", .width = 240}},
          .sort = "hykb_kh A",
          .search = {"hykb_kh", "cz", "cp", "phone"},
          .note = "折扣：0 到 1 之间的系数（0.90 即九折），不填或填 0 表示不打折。停用的卡不能刷卡消费。"};
}
w_hygl_kk::w_hygl_kk() : w_table_editor(static_class_name(), table()) {}

// ---- The services held on a card -----------------------------------------------------------------

maint_table w_hygl_cz_new::table() {
  // Holds one row per card and service. The scope picks the card, so hykb_kh stays hidden, and
  // choosing a service code fills the read-only xmmc from mc. ysycs is not stored but counted from
  // hykckxfmx: 10 bought and 3 consumption rows leave 7. That subquery names hykxmhz directly, so
  // the outer query must not give the table an alias. In the card list coalesce is needed because
  // joining a null with || would make the whole label null; any status other than 1, null
  // included, is marked as disabled.
  return {.title = "会员次卡充值",
          .table = "hykxmhz",
          .key = {"hykb_kh", "xmbh"},
          .columns = {{.name = "hykb_kh", .heading = "卡号", .type = "char(30)", .hidden = true},
                      {.name = "xmbh",
                       .heading = "项目编号",
                       .type = "char(20)",
                       .width = 300,
                       .lookup_select = "SELECT code, mc FROM BA_qxqp_repair_xiangmu_info "
                                        "WHERE code IS NOT NULL AND code <> '' ORDER BY code",
                       .lookup_columns = {{"code", "项目编号"}, {"mc", "项目名称"}},
                       .lookup_fills = {{"mc", "xmmc"}}},
                      {.name = "xmmc", .heading = "项目名称", .type = "char(60)", .width = 600, .read_only = true},
                      {.name = "sycs",
                       .heading = "次数",
                       .type = "long",
                       .width = 200,
                       .required = true,
                       .min = forms::decimal(0)},
                      {.name = "ysycs",
                       .heading = "已用次数",
                       .type = "long",
                       .width = 240,
                       .sql = "(SELECT count(*) FROM hykckxfmx x WHERE x.hykb_kh = hykxmhz.hykb_kh "
                              "AND x.xmbh = hykxmhz.xmbh)"}},
          .sort = "xmbh A",
          .search = {"xmbh", "xmmc"},
          .scope = maint_scope{.column = "hykb_kh",
                               .label = "卡号：",
                               .noun = "会员卡",
                               .select = "SELECT hykb_kh, hykb_kh || '  ' || coalesce(cz, '') || '  ' || coalesce(cp, '') "
                                         "|| CASE WHEN hykb_zt = 1 THEN '' ELSE '  （停用）' END "
                                         "FROM hykb WHERE hykb_kh <> '' ORDER BY hykb_kh",
                               .missing = "没有卡号为“%s”的会员卡。"},
          .note = "次数是卡上购买的次数，每刷卡消费一次记为已用一次；剩余次数 = 次数 − 已用次数。",
          .width = 3000,
          .height = 1800};
}
w_hygl_cz_new::w_hygl_cz_new() : w_table_editor(static_class_name(), table()) {}

// ---- Catalogues -----------------------------------------------------------------------------------

maint_table w_basic_car_repair_leibei_list::table() {
  // The name itself is the key, so there is no separate number behind a type. It also carries
  // meaning: by the note, orders whose type is called “报价” cannot be assigned, so that text is
  // more than a label. tybz counts whole days and may be 0 but not negative.
  return {.title = "修理类别设置",
          .table = "BA_qxqp_repair_type_info",
          .key = {"mc"},
          .columns = {{.name = "mc", .heading = "修理类别", .type = "char(30)", .width = 500},
                      {.name = "tybz", .heading = "回访间隔（天）", .type = "decimal(0)", .width = 400, .min = forms::decimal(0)}},
          .sort = "mc A",
          .search = {"mc"},
          .note = "审核后按回访间隔安排售后回访；修理类别为“报价”的单据不能派工。",
          .width = 2400,
          .height = 1600};
}
w_basic_car_repair_leibei_list::w_basic_car_repair_leibei_list() : w_table_editor(static_class_name(), table()) {}

maint_table w_basic_car_otherfree_info_list::table() {
  // Charges are keyed by their name, fymc; code is an ordinary column that can be searched but
  // identifies nothing. fy and cb have no lower limit here, unlike the prices of parts and the
  // hourly amount.
  return {.title = "其它费用设置",
          .table = "BA_qxqp_otherfree_shezhi_info",
          .key = {"fymc"},
          .columns = {{.name = "code", .heading = "编码", .type = "char(20)", .width = 260},
                      {.name = "fymc", .heading = "费用名称", .type = "char(60)", .width = 600},
                      {.name = "fy", .heading = "标准金额", .type = "decimal(2)", .width = 300},
                      {.name = "cb", .heading = "成本", .type = "decimal(2)", .width = 300}},
          .sort = "fymc A",
          .search = {"fymc", "code"},
          .width = 2800,
          .height = 1600};
}
w_basic_car_otherfree_info_list::w_basic_car_otherfree_info_list() : w_table_editor(static_class_name(), table()) {}

maint_table w_basic_jiesuanfangshi_setup::table() {
  // With fs as the key, each of the three methods can stand in one row at most; of_validate
  // narrows this further by refusing 1 and 2 together. je matters for method 1 only: 2.5 hours at
  // 40.00 make 100.00.
  return {.title = "派工结算方式设置",
          .table = "BA_qxqp_paigong_type_info",
          .key = {"fs"},
          .columns = {{.name = "fs",
                       .heading = "结算方式",
                       .type = "long",
                       .width = 860,
                       .codes = {{"按工时计算（工时 × 每工时金额）", "1"}, {"按比例计算", "2"}, {"不计派工金额", "3"}}},
                      {.name = "je", .heading = "每工时金额", .type = "decimal(2)", .width = 360, .min = forms::decimal(0)}},
          .sort = "fs A",
          .note = "“按工时计算”和“按比例计算”只能设置其中一种；按工时计算时填写每工时金额。",
          .width = 2400,
          .height = 1300};
}
w_basic_jiesuanfangshi_setup::w_basic_jiesuanfangshi_setup() : w_table_editor(static_class_name(), table()) {}

// Allows at most one row whose method computes an amount. It remembers the first such row and
// reports the next one: with fs 1 in row 1, 3 in row 2 and 2 in row 3, the message is put on row 3
// and names rows 3 and 1. The result is then that of of_cell_message.
bool w_basic_jiesuanfangshi_setup::of_validate() {
  // Rows count from 1, so 0 can stand for "none found yet".
  long first = 0;
  for (long r = 1; r <= dw_1->row_count(); ++r) {
    const auto fs = dw_1->get_item_number(r, "fs");
    // Method 3 computes nothing and goes with either of the others; a row without a method is
    // passed over as well.
    if (!fs || *fs >= 3) continue;
    if (first == 0) {
      first = r;
      continue;
    }
    // Reached at the second row below 3, whatever the two values are, so a method entered twice is
    // reported too.
    return of_cell_message(r, "fs",
                           "第" + std::to_string(r) + "行与第" + std::to_string(first) +
                               "行都是计算派工金额的方式，“按工时计算”和“按比例计算”只能设置其中一种。");
  }
  return true;
}

maint_table w_basic_car_repair_xiangmu_list_new::table() {
  // The key is the item name, while code may stay empty. An item without a code is still listed
  // here, but the service list of w_hygl_cz_new leaves it out, so it needs a code before it can be
  // put on a card. Changing a code does not touch the card rows that hold the earlier one as xmbh,
  // as nothing in this description links them. pycode is derived from mc when left empty.
  return {.title = "修理项目设置",
          .table = "BA_qxqp_repair_xiangmu_info",
          .key = {"mc"},
          .columns = {{.name = "code", .heading = "项目编码", .type = "char(20)", .width = 260},
                      {.name = "mc", .heading = "项目名称", .type = "char(60)", .width = 600},
                      {.name = "pycode", .heading = "拼音码", .type = "char(20)", .width = 260, .pinyin_of = "mc"},
                      {.name = "wxgz", .heading = "维修工种", .type = "char(30)", .width = 300},
                      {.name = "xlf", .heading = "工时费", .type = "decimal(2)", .width = 260},
                      {.name = "pgzje", .heading = "派工金额", .type = "decimal(2)", .width = 260}},
          .sort = "code A, mc A",
          .search = {"mc", "code", "pycode"},
          .note = "项目编码用于会员卡的服务项目；拼音码不填时按项目名称自动生成。",
          .width = 3000};
}
w_basic_car_repair_xiangmu_list_new::w_basic_car_repair_xiangmu_list_new()
    : w_table_editor(static_class_name(), table()) {}

maint_table w_basic_customer_info_list_weihu::table() {
  // The column names need care: mc holds the plate number here, not a name as in the catalogues
  // above, and cz holds the owner, from which pycode is derived. Only the plate is required. 录入人
  // is hidden but has to stay among the columns, because of_new_row writes the operator into it.
  return {.title = "维修客户基本资料",
          .table = "BA_qxqp_repair_repaircustomer_info",
          .key = {"customer_id"},
          .columns = {{.name = "customer_id", .heading = "客户编码", .type = "char(40)", .width = 640},
                      {.name = "mc", .heading = "车牌号码", .type = "char(20)", .width = 300, .required = true},
                      {.name = "cz", .heading = "车主", .type = "char(40)", .width = 300},
                      {.name = "pycode", .heading = "拼音码", .type = "char(20)", .width = 220, .pinyin_of = "cz"},
                      {.name = "cx", .heading = "车型", .type = "char(40)", .width = 300},
                      {.name = "phone", .heading = "电话", .type = "char(30)", .width = 400},
                      {.name = "mobile", .heading = "手机", .type = "char(30)", .width = 400},
                      {.name = "linkman", .heading = "联系人", .type = "char(40)", .width = 260},
                      {.name = "address", .heading = "地址", .type = "char(100)", .width = 600},
                      {.name = "fdjhm", .heading = "发动机号", .type = "char(40)", .width = 360},
                      {.name = "cjhm", .heading = "车架号", .type = "char(40)", .width = 400},
                      {.name = "录入人", .heading = "录入人", .type = "char(20)", .hidden = true}},
          .sort = "mc A, customer_id A",
          .search = {"mc", "cz", "pycode", "phone", "mobile", "customer_id"},
          .note = "新客户的编码自动生成；拼音码不填时按车主姓名自动生成。"};
}
w_basic_customer_info_list_weihu::w_basic_customer_info_list_weihu() : w_table_editor(static_class_name(), table()) {}

// Gives a new row its customer code and the operator's id. The proposed code comes from the
// numbering through the database, which cannot know of rows added in this window and not yet
// stored, so the code is moved on until no other row here holds it. If the proposal ends in 0007,
// a pending row has it and next_sequence answers 0008, the new row gets the same prefix with 0008.
void w_basic_customer_info_list_weihu::of_new_row(long row) {
  std::string code = orderform::next_customer_code(forms::sqlca(), orderform::workshop_customer_codes, gs_operid);
  // Past the codes of new rows not yet stored.
  forms::dw_engine& e = dw_1->engine();
  // taken starts as true so that the first check runs. Every change of the code starts a full new
  // pass, since the new code may equal that of a row already passed. The length test keeps size()
  // - 4 below from wrapping around on a short code.
  for (bool taken = true; taken && code.size() >= 4;) {
    taken = false;
    // Rows hidden by a filter are still pending and keep their codes, so both buffers are
    // searched.
    for (forms::dw_buffer b : {forms::dw_buffer::primary, forms::dw_buffer::filter}) {
      const long n = b == forms::dw_buffer::primary ? e.row_count() : e.filtered_count();
      // The new row is left out of its own check, but only in the primary buffer: the same row
      // number in the filter buffer is a different row.
      for (long r = 1; r <= n && !taken; ++r)
        if (r != row || b != forms::dw_buffer::primary)
          taken = e.get_item(r, "customer_id", b).as_string() == code;
    }
    // Only the last four characters are replaced; the part before them stays as the numbering made
    // it.
    if (taken) code = code.substr(0, code.size() - 4) + orderform::next_sequence(code);
  }
  // Written after the search, so the row receives only the final code.
  dw_1->set_item(row, "customer_id", value(code));
  dw_1->set_item(row, "录入人", value(gs_operid));
}

maint_table w_basic_car_partinfo_list_new::table() {
  // The Chinese names are the real column names of the table and not only headings, so translating
  // one would break the access to its column. Parts are keyed by 配件编码, the name is required, and
  // neither price may be negative, though both may be 0.
  return {.title = "配件信息设置",
          .table = "ba_car_partinfo_list",
          .key = {"配件编码"},
          .columns = {{.name = "配件编码", .heading = "配件编码", .type = "char(30)", .width = 360},
                      {.name = "配件名称", .heading = "配件名称", .type = "char(100)", .width = 500, .required = true},
                      {.name = "配件名称规格", .heading = "名称规格", .type = "char(150)", .width = 600},
                      {.name = "所属车型", .heading = "所属车型", .type = "char(40)", .width = 300},
                      {.name = "单位", .heading = "单位", .type = "char(10)", .width = 160},
                      {.name = "销售价格", .heading = "销售价格", .type = "decimal(2)", .width = 260, .min = forms::decimal(0)},
                      {.name = "进价", .heading = "进价", .type = "decimal(2)", .width = 260, .min = forms::decimal(0)}},
          .sort = "配件编码 A",
          .search = {"配件编码", "配件名称", "配件名称规格"}};
}
w_basic_car_partinfo_list_new::w_basic_car_partinfo_list_new() : w_table_editor(static_class_name(), table()) {}
