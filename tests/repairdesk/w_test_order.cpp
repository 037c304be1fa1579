/*
 * Builds a quick-repair order window whose methods hand nearly all work to the orderform
 * functions, passing the grids as g. The constructor creates the controls, numbers the grids in g
 * and hangs scripts on them; on_open then reads the dispatch mode, binds the grids and starts a
 * new order through ue_insert. Edits in the items grid are priced with the discount in istr_select
 * and the settings in mode. ue_save sums the order and stores the grids as one request, while
 * ue_find leaves the window on a loaded order and a successful ue_delete on a fresh one.
 */
#include "tests/repairdesk/w_test_order.h"

#include "appcore/globals/globals.h"
#include "forms/core/message.h"
#include "forms/sql/transaction.h"
#include "forms/ui/messagebox.h"
#include "forms/ui/window.h"
#include "repairdesk/orderform/presets.h"
#include "repairdesk/orderform/cards.h"
#include "repairdesk/orderform/commands.h"
#include "repairdesk/orderform/customer.h"
#include "repairdesk/orderform/delete.h"
#include "repairdesk/orderform/lines.h"
#include "repairdesk/orderform/numbering.h"
#include "repairdesk/orderform/popup.h"
#include "repairdesk/orderform/pricing.h"
#include "repairdesk/orderform/printing.h"
#include "repairdesk/orderform/save.h"
#include "repairdesk/orderform/totals.h"

FORMS_REGISTER(w_test_order, window);

using forms::value;
using namespace orderform;

w_test_order::w_test_order() {
  set_title("测试单据");
  resize(3900, 2300);
  dw_button->script("constructor", [this] { add_toolbar(*dw_button, *this, preset_for(form_kind::quick).toolbar); });
  dw_1 = add<u_dw>("dw_1", 10, 110, 3800, 560);
  dw_1->set_dataobject("dw_car_recevice_repair_main");
  cb_select = add<forms::commandbutton>("cb_select", 2300, 20, 110, 84);
  cb_select->set_text("...");
  tab_1 = add<forms::tab>("tab_1", 10, 690, 3800, 1250);
  // Each entry holds the address of a member pointer, so the loop below can create the grid and
  // store it in dw_2, dw_3 and so on. n counts pages, not grids: dw_2 sits on tabpage_1 and dw_7
  // on tabpage_5.
  struct page {
    u_dw** grid;
    const char* name;
    const char* caption;
    const char* object;
  } pages[] = {{&dw_2, "dw_2", "维修项目", "dw_car_recevice_repair_project_kx2"},
               {&dw_3, "dw_3", "领用配件", "dw_car_recevice_repair_part_jsd"},
               {&dw_4, "dw_4", "其他费用", "vn_qxqp_car_repair_other_money"},
               {&dw_6, "dw_6", "本单备注", "dw_car_recevice_repair_beizhu"},
               {&dw_7, "dw_7", "保险索赔", "dw_car_recevice_repair_baoxian"}};
  int n = 1;
  for (const page& p : pages) {
    forms::tabpage* tp = tab_1->add_page("tabpage_" + std::to_string(n++), p.caption);
    *p.grid = tp->add<u_dw>(p.name, 10, 10, 3740, 1100);
    (*p.grid)->set_dataobject(p.object);
  }
  dw_5 = add<u_dw>("dw_5", 10, 1960, 400, 100);
  dw_5->set_dataobject("dw_car_recevice_repair_part");
  dw_5->set_visible(false);
  dw_8 = add<forms::datawindow>("dw_8", 420, 1960, 400, 100);
  dw_8->set_dataobject("d_hy_hykckxfmx");
  dw_8->set_visible(false);
  ddlb_1 = add<forms::dropdownlistbox>("ddlb_1", 1100, 1980, 900, 400);
  cb_6 = add<forms::commandbutton>("cb_6", 2020, 1980, 110, 84);
  cb_6->set_text("...");
  cb_7 = add<forms::commandbutton>("cb_7", 2200, 1980, 300, 84);
  cb_7->set_text("放行条");

  // The index is the number in the control's name, and later calls such as g.pick({2, 3, 4}) rely
  // on it. The grids must exist by now, since each pointer is dereferenced here.
  g[1] = grid(*dw_1);
  g[2] = grid(*dw_2);
  g[3] = grid(*dw_3);
  g[4] = grid(*dw_4);
  g[5] = grid(*dw_5);
  g[6] = grid(*dw_6);
  g[7] = grid(*dw_7);
  g[8] = grid(*dw_8);

  dw_1->script("rowfocuschanged", [this](long row) { follow_header_row(g, row); });
  // The rule is put together at each edit from the members as they are then, so a discount
  // replaced by cb_6 or cleared by ue_insert applies to the next price.
  dw_2->script("itemchanged_user", [this](long row, value dwo, std::string data) -> long {
    return price_item({item_rule::member, istr_select.ld_zk, mode.ii_fs, mode.amount}, dw_2->engine(),
                      row, forms::dwobject_of(dwo).name, data, forms::sqlca());
  });
  dw_2->script("itemchanged", [this](long, value, std::string) { dw_2->accept_text(); });
  dw_3->script("itemchanged", [this](long row, value dwo, std::string data) {
    const std::string col = forms::dwobject_of(dwo).name;
    append_on_last_row(g[3], col, "je");
    part_amount(part_rule::quick, dw_3->engine(), row, col, data);
    dw_3->accept_text();
  });
  dw_4->script("itemchanged_user", [this](long row, value dwo, std::string data) -> long {
    return price_fee(dw_4->engine(), row, forms::dwobject_of(dwo).name, data, forms::sqlca());
  });
  cb_select->script("clicked", [this] {
    const long row = dw_1->get_row();
    const auto codes = pick_codes("w_bus_sel", "S");
    if (codes.empty() || row < 1) return;
    if (auto c = read_customer(forms::sqlca(), codes.front())) fill_header(g[1], row, *c, {.khcode = false});
  });
  cb_6->script("clicked", [this] {
    const std::string card = card_number_of(ddlb_1->text());
    if (card.empty() || dw_1->get_row() < 1) return;
    forms::open_with_parm("w_hygl_hyxx", value(card));
    const str_select* back = forms::message().parm_as<str_select>();
    if (!back) return;
    istr_select = *back;
    book_card_services(forms::sqlca(), g[1], g[2], g[8], card, istr_select.s_code.items(),
                       {.khcode = false, .lines_on_top = true, .commit_now = false}, gs_opername);
  });
  cb_7->script("clicked", [this] { car_out_pass(forms::sqlca(), g, forms::today()); });
  // Date cells drop down the calendar: the header as the quick-repair form places it, the items
  // grid counting a header height that is no number as 0.
  dw_1->script("ue_dropdown", [this]() -> long { return calendar_drop_down(*dw_1, *this, "uo_comctl_month_fordw_time", true); });
  dw_2->script("ue_dropdown", [this]() -> long { return calendar_drop_down(*dw_2, *this, "uo_comctl_month_fordw_time", false); });
  event("ue_wxpjadd", &w_test_order::ue_wxpjadd);
  event("ue_insertdw2", &w_test_order::ue_insertdw2);
}

void w_test_order::on_open() {
  mode = read_dispatch_mode(forms::sqlca());
  // The exchange of the DataWindow object comes before bind_grids, so that the binding is done on
  // the object in use.
  if (mode.kx1) dw_2->set_dataobject("dw_car_recevice_repair_project_kx1");
  bind_grids(g, preset_for(form_kind::quick).binding, forms::sqlca());
  for (const std::string& e : card_entries(forms::sqlca())) ddlb_1->additem(e);
  ue_insert();
}

long w_test_order::ue_insert() {
  super::ue_insert();
  istr_select.ld_zk = forms::decimal(0);  // a new order starts without a member's discount
  start_new_order(g, preset_for(form_kind::quick).new_order, next_w_number(forms::sqlca(), forms::today()));
  of_reset_changes();
  return 1;
}

long w_test_order::ue_insertdw2() { return insert_numbered_line(g[2], g[1], false); }

long w_test_order::ue_sum() {
  super::ue_sum();
  recompute_totals(dw_1->engine(), &dw_7->engine(), dw_2->engine(), dw_3->engine(), dw_4->engine(), "ssje",
                   preset_for(form_kind::quick).totals);
  return 1;
}

long w_test_order::ue_save(forms::value abswitch) {
  super::ue_save(abswitch);
  // Text still being typed in a cell is not yet in its row; accepting it first lets
  // pending_changes count it and the save include it.
  for (u_dw* d : {dw_1, dw_2, dw_3, dw_4, dw_6}) d->accept_text();
  if (pending_changes(g.pick({1, 2, 3, 4, 6})) < 1) {
    forms::messagebox("操作提示", "没有修改数据，不能保存！");
    return -1;
  }
  if (check_plate_and_model(g[1]) != 1) return -1;
  is_yw_code = stamp_and_clean(g[1], standard_line_keys(g), g[7], true);
  // The totals come after stamp_and_clean, so they are taken from the lines as it leaves them.
  trigger_event("ue_sum");
  const long row = dw_1->get_row();
  save_request r;
  r.trans = &forms::sqlca();
  r.header = g[1];
  r.lines = g.pick({2, 3, 4});
  r.further = g.pick({6, 7, 8});
  r.carriers = standard_carriers(g);
  customer_row c = walk_in_row(g[1], row);
  // The question is put only when plate_customers gives 0. On any answer but 1, r.customer stays
  // unset and no code is asked of next_customer_code.
  if (plate_customers(forms::sqlca(), c.mc) == 0 &&
      forms::messagebox("提示信息", "新增加客户自动添加到客户信息中吗?", forms::icon::question, forms::buttons::yes_no, 2) ==
          1) {
    c.customer_id = next_customer_code(forms::sqlca(), workshop_customer_codes, gs_operid);
    r.customer = walk_in{c, workshop_customer_codes, gs_operid};
  }
  header_states(g[1], g[3], g[2], pgzt_rule::not_null, 1);
  const save_outcome out = save_unit(r);
  // When further_failed is set, the number is taken over and the changes are reset even if result
  // is not 1; the caller still gets that result.
  if (out.result == 1 || out.further_failed) {
    is_yw_code = out.number;
    of_reset_changes();
  }
  return out.result;
}

long w_test_order::ue_find() {
  super::ue_find();
  find_order(g, istr_select, preset_for(form_kind::quick).find);
  // Runs before the reset, so that whatever it changes in the order just loaded does not count as
  // an edit by the user.
  ue_sum();
  of_reset_changes();
  return 1;
}

long w_test_order::ue_print() {
  super::ue_print();
  if (auto request = settlement_print_request(g)) open_print_chooser(*request);
  return 1;
}

// Returns 1 on every path, so the caller cannot tell from it whether anything was deleted. Only a
// 1 from delete_order brings the success message and a new order.
long w_test_order::ue_delete() {
  super::ue_delete();
  const long row = dw_1->get_row();
  if (row < 1) return 1;
  const auto number = dw_1->get_item_string(row, "yw_code");
  if (!number || number->empty()) {
    forms::messagebox("提示", "单号为空不能删除");
    return 1;
  }
  if (delete_order(forms::sqlca(), *number, {}) == 1) {
    forms::messagebox("提示", "数据删除成功");
    ue_insert();
  }
  return 1;
}

// Needs a current header row and returns 0 without one, before the picker opens. Unlike cb_select,
// which uses the first code only, it passes on the whole list.
long w_test_order::ue_wxpjadd() {
  if (dw_1->get_row() < 1) return 0;
  const auto codes = pick_codes("w_car_part_select_jcsp", "M");
  return add_catalogue_parts(g[3], codes, forms::sqlca(), {"配件名称规格", false});
}
