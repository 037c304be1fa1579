/*
 * Builds the fixed settings of the four order forms and hands them out through preset_for. Each
 * builder starts from form_preset's defaults and sets only what its form does differently, so a
 * field missing from a builder has the default of the struct. Settlement and quick repair share
 * their posting rules through workshop_posting, and three forms share the front of the toolbar
 * through common_head. The finished presets are constant and shared by all callers.
 */
#include "repairdesk/orderform/presets.h"

namespace orderform {

namespace {

// An item with all fields at their defaults, placed between buttons as the divider.
const toolbar_item sep{};

// The list ends with a divider, so a tail passed to with_tail begins directly with its first
// button.
std::vector<toolbar_item> common_head() {
  return {{"pics\\wtb_new.bmp", "新单", "Ue_insert", "新单"},     sep,
          {"pics\\wtb_del.bmp", "删除", "ue_delete", "删除"},     sep,
          {"pics\\wtb_save.bmp", "保存", "ue_save", "保存"},      sep,
          {"pics\\wtb_print.bmp", "打印", "ue_print", "打印"},    sep,
          {"pics\\wtb_find.bmp", "查询单据", "ue_find", "查询单据"}, sep};
}

// Both lists are taken by value, so the head can be extended in place without changing the
// caller's list.
std::vector<toolbar_item> with_tail(std::vector<toolbar_item> head, std::vector<toolbar_item> tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// The posting of the settlement and quick-repair forms ("已付清", "挂帐", "已付部分款").
posting_policy workshop_posting(bool settlement) {
  posting_policy p;
  // These are the same three jsfs values that the answers below write, so a second posting of the
  // order meets refused_text, not just the beep for a method that is not allowed.
  p.refused = {"已付清", "已付部分款", "挂帐"};
  p.refused_text = "已入账单据不允许再次入账，请在应收应付里面，应收明细里面选择到账即可交款";
  p.allowed = {"未结算", ""};
  p.khcode = settlement;
  // For settlement, an order that is already posted or unapproved shows its message even when the
  // first save failed; for quick repair, the failed save ends the posting at once.
  p.refusals_before_save_test = settlement;
  // The key is the text the payment window returns: "0" sets djzt to 完工已结算 and jsfs to 挂帐. Since
  // restore_on_failure stays false, these values remain in the header if the second save fails.
  p.answers = {{"1", {{"djzt", "完工已结算"}, {"jsfs", "已付清"}}},
               {"0", {{"djzt", "完工已结算"}, {"jsfs", "挂帐"}}},
               {"-1", {{"djzt", "完工已结算"}, {"jsfs", "已付部分款"}}}};
  return p;
}

form_preset settlement_preset() {
  form_preset p;
  p.kind = form_kind::settlement;
  p.window_class = "w_repair_check_kx_hyjsd_jsd";
  p.title = "会员刷卡消费";
  p.binding = {1, 2, 3, 4, 6, 7, 5, 8};
  // The values are matched by position, so reordering the members of new_order_preset could swap
  // the flags without a compile error.
  p.new_order = {{1, 2, 3, 4, 6, 7}, {2, 3, 4, 6, 7}, false, true, true, true};
  p.find.blank_is_nothing = true;
  p.order_table = "VN_qxqp_wtd_repair_main";
  p.dispatch_mode = true;
  // Named initializers must follow the order in which fill_rule declares its members, or the code
  // does not compile.
  p.customer_fill = {.khcode = true, .djzt = true, .focus = false, .jcr = true};
  p.customer_codes = settlement_customer_codes;
  p.items = item_rule::member;
  p.parts = part_rule::settlement;
  // Assigning even a default rule switches the catalogue on; an unset optional would mean the form
  // has none.
  p.catalogue = catalogue_rule{};
  p.wg_date_of_row_1 = true;
  p.cards = card_booking{.khcode = true, .lines_on_top = true, .commit_now = true};
  p.totals.labour_cost = true;
  // Settlement alone sets a numbering rule; the other three keep the default w_daily.
  p.rule = numbering::k_server_time;
  // These grids are saved after the order, inside a savepoint, while grids 2, 3 and 4 go with the
  // order itself through the default saved_lines.
  p.further = {6, 7, 8};
  p.locked = {1, 2, 3, 4, 6};
  p.read_only_grid = 7;
  p.posting = workshop_posting(true);
  p.deletion = {.settlement = true};
  p.after_deletion_resets = {1, 2, 3, 4, 6};
  p.car_out_pass = true;
  p.claim_receipts = true;
  p.dispatch.close_class = "w_repair_check";
  p.history_null_refuses = true;
  p.toolbar = with_tail(common_head(), {{"pics\\wtb_check.bmp", "收款", "ue_shoukuan", "收款"},
                                        {"pics\\check.bmp", "审核", "ue_sh", "审核"},
                                        {"pics\\checknot.bmp", "反审核", "ue_fsh", "反审核"}, sep,
                                        {"pics\\wtb_exit.bmp", "退出", "ue_close", "退出"}, sep});
  return p;
}

form_preset quick_preset() {
  form_preset p;
  p.kind = form_kind::quick;
  p.window_class = "w_repair_check_mrkx";
  p.title = "快速修车";
  p.binding = {1, 2, 3, 4, 6, 7, 5, 8};
  p.new_order = {{1, 2, 3, 4, 6, 7, 8}, {2, 3, 4, 6, 7}, false, false, true, true};
  p.find.replaced = {8};
  p.order_table = "VN_qxqp_wtd_repair_main";
  p.dispatch_mode = true;
  p.customer_fill = {.khcode = false, .djzt = true, .focus = false, .jcr = true};
  // Walk-in customers are numbered by a different rule than at settlement, and the next setting
  // makes the form ask before it registers them.
  p.customer_codes = workshop_customer_codes;
  p.customer_question = true;
  p.items = item_rule::member;
  p.parts = part_rule::quick;
  p.catalogue = catalogue_rule{.name_column = "配件名称规格"};
  p.wg_date_of_row_1 = true;
  p.cards = card_booking{.khcode = false, .lines_on_top = true, .commit_now = false};
  p.totals.labour_cost = true;
  // A save with nothing of the user's in it is refused, which settlement and check-out leave off.
  p.change_test = true;
  p.further = {6, 7, 8};
  p.locked = {1, 2, 3, 4, 6};
  p.read_only_grid = 7;
  // With false, the hand-over carries no khcode and a failed first save stops the posting before
  // any refusal is shown.
  p.posting = workshop_posting(false);
  p.after_deletion_resets = {1, 2, 3, 4, 6};
  p.car_out_pass = true;
  p.claim_receipts = true;
  p.dispatch.close_class = "w_repair_check";
  p.header_nan_refuses = true;
  p.toolbar = with_tail(common_head(), {{"pics\\wtb_check.bmp", "入账", "ue_fukuan", "入账"},
                                        {"pics\\check.bmp", "审核", "ue_sh", "审核"},
                                        {"pics\\checknot.bmp", "反审核", "ue_fsh", "反审核"}, sep,
                                        {"pics\\wtb_exit.bmp", "退出", "ue_close", "退出"}, sep});
  return p;
}

// Posting, locked and read_only_grid are left at their defaults, so this form neither posts
// payments nor names grids to lock.
form_preset reception_preset() {
  form_preset p;
  p.kind = form_kind::reception;
  p.window_class = "w_repair_check_mr";
  p.title = "受理登记";
  p.binding = {1, 2, 3, 4, 6, 7, 5};
  p.new_order = {{1, 2, 3, 4, 6, 7, 8, 9}, {2, 3, 4, 6, 7}, false, false, true, true};
  p.f_insert.fee_date_column = "qt_date";
  p.find.blank_resets = {2, 3, 4, 6};
  p.find.replaced = {8, 9};
  p.find.remarks = find_rule::remark_row::on_load;
  p.order_table = "VN_qxqp_wtd_repair_main";
  p.customer_fill = {.khcode = false, .djzt = true, .focus = false, .jcr = true, .djzt_unless_settled = true};
  p.customer_codes = workshop_customer_codes;
  p.customer_question = true;
  // The walk-in's row is committed on its own, so it stays stored even if the order's save fails
  // afterwards.
  p.customer_commit_now = true;
  p.items = item_rule::plain;
  p.parts = part_rule::reception;
  p.catalogue = catalogue_rule{.name_column = "配件名称", .model = true};
  p.stock_parts = true;
  p.fee_date_column = "qt_date";
  p.cards = card_booking{.khcode = false, .lines_on_top = false, .commit_now = false};
  p.change_test = true;
  // With this and the next flag off, saving neither marks item lines "O" nor sets djzt, llzt and
  // pgzt in the header.
  p.jz_bj = false;
  p.header_states = false;
  p.further = {6, 7, 8, 9};
  p.after_deletion_resets = {1, 2, 3, 4, 6};
  p.dispatch.sheet = false;
  p.dispatch.refuse_unnumbered = true;
  p.dispatch.close_class = "w_repair_check_mr";  // the form passes its own classname() (its descendant's)
  p.toolbar = with_tail(common_head(), {{"pics\\wtb_other.bmp", "维修历史", "ue_wxls", "维修历史"},
                                        {"pics\\wtb_other.bmp", "转派工单", "ue_pgd", "转派工单"}, sep,
                                        {"pics\\wtb_exit.bmp", "退出", "ue_close", "退出"}, sep});
  return p;
}

// Customer codes, catalogue and cards stay unset, so check-out registers no walk-ins, adds no
// catalogue parts and books no member cards.
form_preset checkout_preset() {
  form_preset p;
  p.kind = form_kind::checkout;
  p.window_class = "w_repair_check_jsd_mr";
  p.title = "结算出厂";
  p.binding = {1, 2, 3, 4, 5, 6, 7};
  p.new_order = {{2, 3, 4, 6, 7, 1}, {2, 3, 4}, false, false, false, true};
  p.f_insert.reset = {2, 3, 4, 7};
  p.find.query_class = "w_wtd_repair_wtd_query_new_jsd";
  p.find.remarks = find_rule::remark_row::never;
  p.header_row = {.loads = {2, 3, 4, 5, 6, 7}, .blank_resets = {2, 3, 4, 6, 7}};
  // The table must match the one in the SELECT of this form's header; the other three forms use
  // VN_qxqp_wtd_repair_main.
  p.order_table = "qx_jsd_main";
  p.customer_fill = {.khcode = false, .djzt = false, .focus = true, .jcr = true};
  p.customer_source = "fb_xskh";
  p.prices_items = false;
  p.parts = part_rule::checkout;
  p.stock_parts = true;
  p.renumber_parts = true;
  p.fee_amount_column = "je";
  p.totals.keep_gjljfy = true;
  p.totals.leave_untouched = true;
  p.plate_check = false;
  p.keeps_lines = true;
  // Lines get their missing numbers through fill_line_numbers instead of passing through
  // stamp_and_clean.
  p.jz_bj = false;
  p.header_states = false;
  p.further = {6, 7};
  p.locked = {2, 3, 4, 6, 7};
  p.read_only_grid = 1;
  posting_policy post;
  post.refused = {"付讫", "部分已付款", "挂帐", "已付款"};
  post.refused_text = "已入账单据不允许再次入账";
  // sh is not looked at, so an unapproved order can be posted here; only its jsfs decides.
  post.approval_test = false;
  post.allowed = {"未付款", ""};
  // Answer "0" writes jsfs alone and leaves djzt as it was; an answer other than these two writes
  // nothing and ends as no_answer.
  post.answers = {{"1", {{"djzt", "完工已结算"}, {"jsfs", "付讫"}}}, {"0", {{"jsfs", "挂帐"}}}};
  // If the second save fails after "1", djzt and jsfs both return to their earlier values, unlike
  // in workshop_posting.
  post.restore_on_failure = true;
  p.posting = post;
  p.car_out_pass = true;
  p.claim_receipts = true;
  p.dispatch.position = 8;
  p.history_null_refuses = true;
  p.calendar_class = "uo_comctl_month_fordw";
  p.toolbar = {{"pics\\wtb_del.bmp", "删除", "ue_delete", "删除"},     sep,
               {"pics\\wtb_save.bmp", "保存", "ue_save", "保存"},      sep,
               {"pics\\wtb_save.bmp", "查询单据", "ue_find", "查询单据"}, sep,
               {"pics\\wtb_check.bmp", "入账", "ue_fukuan", "入账"},
               {"pics\\check.bmp", "审核", "ue_sh", "审核"},
               {"pics\\checknot.bmp", "反审核", "ue_fsh", "反审核"},  sep,
               {"pics\\wtb_print.bmp", "打印", "ue_print", "打印"},    sep,
               {"pics\\exit.bmp", "退出", "ue_close", "退出"},          sep};
  return p;
}

}  // namespace

// The first call builds all four presets, and the references stay valid until the program ends.
// Being const, a preset must be copied in part before a form adds its callbacks.
const form_preset& preset_for(form_kind f) {
  static const form_preset s = settlement_preset();
  static const form_preset q = quick_preset();
  static const form_preset r = reception_preset();
  static const form_preset c = checkout_preset();
  switch (f) {
    case form_kind::settlement: return s;
    case form_kind::quick: return q;
    case form_kind::reception: return r;
    case form_kind::checkout: return c;
  }
  // Reached only for a value outside the four kinds, which then gets the settlement preset.
  return s;
}

}  // namespace orderform
