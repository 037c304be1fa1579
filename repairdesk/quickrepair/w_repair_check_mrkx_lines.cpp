// The quick-repair form's line grids: insertion, deletion, totals, pricing, the parts page with
// its requisition, the fee and remark pages, member-card booking and the item grid's calendar.
#include <optional>
#include <string>
#include <vector>

#include "appcore/globals/globals.h"
#include "appcore/globals/structures.h"
#include "forms/core/datetime.h"
#include "forms/core/message.h"
#include "forms/core/text.h"
#include "forms/dw/dwobject.h"
#include "forms/sql/transaction.h"
#include "forms/ui/system.h"
#include "forms/ui/messagebox.h"
#include "forms/ui/window.h"
#include "repairdesk/orderform/cards.h"
#include "repairdesk/orderform/prepared.h"
#include "repairdesk/orderform/customer.h"
#include "repairdesk/orderform/lines.h"
#include "repairdesk/orderform/popup.h"
#include "repairdesk/orderform/pricing.h"
#include "repairdesk/orderform/totals.h"
#include "repairdesk/quickrepair/w_repair_check_mrkx.h"

using forms::value;
using W = w_repair_check_mrkx;

namespace {

std::string column_of(const value& dwo) { return forms::dwobject_of(dwo).name; }


}  // namespace

// ---- Insertion ----

std::int16_t W::ue_insertdw2(bool abswitch) {
  // The header grid goes along with the line grid, so the new line can be tied to the order. The
  // helper's result is narrowed to the 16 bits this event returns; ue_insertdw3 passes it on at
  // full width.
  return static_cast<std::int16_t>(orderform::insert_numbered_line(*dw_2, *dw_1, abswitch));
}

long W::ue_insertdw3(bool abswitch) { return orderform::insert_numbered_line(*dw_3, *dw_1, abswitch); }

std::int16_t W::ue_insertdw4(bool abswitch) {
  return static_cast<std::int16_t>(orderform::insert_numbered_line(*dw_4, *dw_1, abswitch));
}

// Only the line grid is handed over here; ue_insertdw2 also passes the header and the switch.
void W::ue_wxxm_addrow() { orderform::plain_add_line(*dw_2); }

void W::ue_qtfy_addrow() { orderform::plain_add_line(*dw_4); }

// No question text is passed, unlike in ue_deletedw2, which hands its wording to the helper.
void W::ue_wxmx_delrow() { orderform::delete_current_line(*dw_2); }

// ---- Deletion: pending in the grid until the order's save writes it ----

void W::ue_deletedw2() { orderform::delete_line(*dw_2, "真的要删除 '修理项目' 这一行吗?", true); }

void W::ue_deletedw3() { orderform::delete_line(*dw_3, "真的要删除 '材料项目' 这一行吗?", false); }

void W::ue_deletedw4() { orderform::delete_line(*dw_4, "真的要删除 '其它费用' 这一行吗?", true); }

long W::dw_2_ue_del() {
  // The event belongs to the item grid, but the row it needs is the header's, because a confirmed
  // answer takes the whole order. The result is 0 on every path, so a caller cannot tell a
  // deletion from a refusal.
  if (dw_1->get_row() < 1) {
    forms::messagebox("提示", "没有数据不能删除");
    return 0;
  }
  if (forms::messagebox("注意", "是否真的删除当前行数据？", forms::icon::question, forms::buttons::yes_no, 1) != 1)
    return 0;
  // The header row goes with its lines, claims and pictures, as the toolbar's deletion takes it.
  ue_delete();
  return 0;
}

// ---- Totals ----

long W::ue_sum() {
  // The inherited script runs first and its result is dropped; the caller gets sum_order's.
  // is_totals is the same object that of_add_lines hands to add_lines, so the full sum and the
  // single-grid sums work on shared figures.
  super::ue_sum();
  return sum_order(is_totals);
}

long W::dw_2_ue_sum() { return of_add_lines(2); }
long W::dw_3_ue_sum() { return of_add_lines(3); }
long W::dw_4_ue_sum() { return of_add_lines(4); }

long W::of_add_lines(int n) { return add_lines(is_totals, n); }

// This grid takes no part in the sums: is_totals stays untouched.
long W::dw_6_ue_sum() { return 0; }

// ---- Service items ----

long W::dw_2_itemchanged_user(long row, value dwo, std::string data) {
  orderform::item_pricing p;
  p.rule = preset().items;
  // The factor is the member's discount that cb_6_clicked leaves in istr_select. ue_insertdw1 sets
  // it back to 0, so a new order starts without the previous member's rate.
  p.factor = istr_select.ld_zk;
  p.dispatch_mode = ii_fs;
  p.rate = gdc_je;
  return orderform::price_item(p, dw_2->engine(), row, column_of(dwo), data, forms::sqlca());
}

long W::dw_2_itemchanged(long row, value dwo, std::string data) {
  // No line is appended after an item, unlike in the part and fee grids, whose handlers call
  // append_on_last_row as well.
  dw_2->accept_text();
  return 0;
}

long W::dw_2_editchanged(long row, value dwo, std::string data) {
  // Only the item column uses the item list; typing in another column goes to the grid's general
  // search. The name is compared without regard to case.
  if (!forms::equals_ignoring_case(column_of(dwo), "xlxm")) {
    dw_2->inv_dropdownsearch->pfc_editchanged(row, dwo, data);
    return 0;
  }
  forms::dw_engine* list = nullptr;
  // Both the result and the pointer are tested: without a child list, typing simply goes on with
  // no suggestions.
  if (dw_2->get_child("xlxm", list) != 1 || !list) return 0;
  orderform::list_type_ahead(*list, orderform::item_list, data, &forms::sqlca());
  return 0;
}

long W::dw_2_rbuttondown(int xpos, int ypos, long row, value dwo) {
  orderform::pop_line_menu(*dw_2, *tab_1, "m_repair_wxxm", 0);
  return 0;
}

void W::dw_2_constructor() { orderform::stamp_first_work_date(*dw_2); }

long W::dw_2_ue_keyenter() { return 0; }

// ---- The item grid's calendar ----

long W::dw_2_ue_dropdown() {
  // The cast gives null when the tab control's parent is not a window, and then no calendar is
  // opened.
  forms::window* w = dynamic_cast<forms::window*>(tab_1->getparent());
  if (!w) return 0;
  // Placed as uf_get_x1 and uf_get_y1 place it: a header height that is no number counts 0.
  return orderform::calendar_drop_down(*dw_2, *w, preset().calendar_class, /*header_nan_refuses=*/false);
}

long W::uf_get_x1(const std::string& arg_object, forms::alignment arg_alignment, int arg_width,
                  forms::window* iw_parent) {
  return orderform::popup_x(*dw_2, arg_object, arg_width, iw_parent);
}

long W::uf_get_y1(const std::string& arg_object, int arg_height, forms::window* iw_parent) {
  return orderform::popup_y(*dw_2, arg_object, arg_height, iw_parent, /*header_nan_refuses=*/false);
}

// ---- Parts ----

void W::ue_wxpjadd() {
  // Parts need an order to belong to, so the picker is not even opened without a header row. An
  // empty pick leaves the grid as it was.
  if (dw_1->get_row() < 1) return;
  const std::vector<std::string> codes = orderform::pick_codes("w_car_part_select_jcsp", "M");
  if (codes.empty()) return;
  orderform::add_catalogue_parts(*dw_3, codes, forms::sqlca(), *preset().catalogue);
}

long W::dw_3_itemchanged(long row, value dwo, std::string data) {
  const std::string column = column_of(dwo);
  orderform::append_on_last_row(*dw_3, column, "je");
  // The amount is worked out from data, the text just typed, because the grid accepts that text
  // only in the next step. The event's own row is used, so a line appended just before does not
  // shift the calculation to another row.
  orderform::part_amount(preset().parts, dw_3->engine(), row, column, data);
  dw_3->accept_text();
  return 0;
}

long W::dw_3_rbuttondown(int xpos, int ypos, long row, value dwo) {
  orderform::pop_line_menu(*dw_3, *tab_1, "m_kx", 160);
  return 0;
}

// ---- Other fees ----

long W::dw_4_itemchanged_user(long row, value dwo, std::string data) {
  // Fees get no member discount: istr_select is not consulted, unlike in dw_2_itemchanged_user.
  return orderform::price_fee(dw_4->engine(), row, column_of(dwo), data, forms::sqlca());
}

long W::dw_4_itemchanged(long row, value dwo, std::string data) {
  // The je column is checked before the text is accepted, the fymc step runs after it. Only the
  // second step decides the result: 1 when it reports anything but zero, otherwise 0.
  orderform::append_on_last_row(*dw_4, column_of(dwo), "je");
  dw_4->accept_text();
  return orderform::append_after_last_column(*dw_4, "fymc") ? 1 : 0;
}

long W::dw_4_editchanged(long row, value dwo, std::string data) {
  if (!forms::equals_ignoring_case(column_of(dwo), "fymc")) {
    // This grid may have no search object; typing in the other columns then has no further effect.
    if (dw_4->inv_dropdownsearch) dw_4->inv_dropdownsearch->pfc_editchanged(row, dwo, data);
    return 0;
  }
  forms::dw_engine* list = nullptr;
  if (dw_4->get_child("fymc", list) != 1 || !list) return 0;
  orderform::list_type_ahead(*list, orderform::fee_list_as_typed, data, &forms::sqlca());
  return 0;
}

long W::dw_4_rbuttondown(int xpos, int ypos, long row, value dwo) {
  orderform::pop_line_menu(*dw_4, *tab_1, "m_repair_qtfy", 80);
  return 0;
}

// ---- Parts requisition ----

void W::cb_8_clicked() {
  // The requisition books its parts on the stored order: pending edits are saved first (the
  // plain save, no question), and the parts it issued then count in the totals.
  orderform::requisition(grids(), istr_select, {1, 2, 3, 6, 4}, [this] { return trigger_event("ue_save").as_long(); },
                         [this] { trigger_event("ue_sum"); });
}

// ---- Member cards ----

void W::ddlb_1_constructor() {
  // The list is filled when the control is constructed. ddlb_1_modified completes against these
  // entries, while the right-click looks its card up through the transaction.
  for (const std::string& entry : orderform::card_entries(forms::sqlca())) ddlb_1->additem(entry);
}

void W::ddlb_1_modified() {
  std::vector<std::string> entries;
  // List positions start at 1, vector positions at 0: with three entries, items 1 to 3 become
  // entries[0] to entries[2].
  for (int i = 1; i <= ddlb_1->totalitems(); ++i) entries.push_back(ddlb_1->text(i));
  const orderform::completion c = orderform::complete_card_text(
      entries, ddlb_1->text(), forms::key_down(8), forms::key_down(46));
  // An absent text means the box keeps what the user typed. The selection comes second because its
  // positions refer to the new text.
  if (c.text) {
    ddlb_1->set_text(*c.text);
    ddlb_1->selecttext(c.select_start, c.select_length);
  }
  // Booking is raised as a click on cb_6, so a typed card takes the same path as the button.
  if (c.book) cb_6->trigger_event("clicked");
}

long W::ddlb_1_rbuttondown(unsigned long flags, int xpos, int ypos) {
  forms::open("w_hykh_find");
  const std::string card = forms::message().stringparm;
  // An empty answer clears the box, including a card entered earlier. This handler books nothing
  // itself; that is left to cb_6.
  ddlb_1->set_text(card.empty() ? std::string() : orderform::find_card_entry(forms::sqlca(), card));
  return 0;
}

void W::cb_6_clicked() {
  const std::string card = orderform::card_number_of(ddlb_1->text(), false);
  if (card.empty()) return;
  const long h = dw_1->get_row();
  if (h < 1) return;
  forms::open_with_parm("w_hygl_hyxx", value(card));
  // The whole structure is kept before the codes are looked at. A member who picked no services
  // still brings the discount, which dw_2_itemchanged_user reads from istr_select for later price
  // changes.
  if (const str_select* s = forms::message().parm_as<str_select>()) istr_select = *s;
  const std::vector<std::string> codes = istr_select.s_code.items();
  if (codes.empty()) return;
  // Focus moves to the item grid only on a positive result; with 0 or less it stays where it was.
  if (orderform::book_card_services(forms::sqlca(), *dw_1, *dw_2, *dw_8, card, codes, *preset().cards, gs_opername) > 0)
    dw_2->setfocus();
}
