#pragma once
// What differs between the four order forms, one declaration per form: each form passes its own
// (preset_for(form_kind::…)) to the core's routines, field by field. A field that holds a callback
// in its routine's parameters (the posting's saves, the dispatch's save) is left empty here: the
// form adds its own before the call.
#include <optional>
#include <string>
#include <vector>

#include "repairdesk/orderform/cards.h"
#include "repairdesk/orderform/commands.h"
#include "repairdesk/orderform/customer.h"
#include "repairdesk/orderform/delete.h"
#include "repairdesk/orderform/lines.h"
#include "repairdesk/orderform/loading.h"
#include "repairdesk/orderform/numbering.h"
#include "repairdesk/orderform/posting.h"
#include "repairdesk/orderform/pricing.h"
#include "repairdesk/orderform/save.h"
#include "repairdesk/orderform/totals.h"

namespace orderform {

struct form_preset {
  form_kind kind;
  std::string window_class;  // the form's own class
  std::string title;

  // ---- Opening, new order, the order on screen ----
  std::vector<int> binding;      // bind_grids
  new_order_preset new_order;    // 新单 (start_new_order)
  f_insert_rule f_insert;        // ue_f_insert
  find_rule find;                // 查询单据 (find_order)
  header_row_rule header_row;    // the header's rowfocuschanged (follow_header_row)
  std::string order_table;       // the table named in the header's SELECT (apply_dataobject)
  bool dispatch_mode = false;    // read_dispatch_mode at opening

  // ---- The header's customer ----
  fill_rule customer_fill;       // the customer picker (fill_header)
  std::string customer_source = "BA_qxqp_repair_repaircustomer_info";  // read_customer
  std::optional<customer_code_rule> customer_codes;  // next_customer_code (none: no walk-ins)
  bool customer_question = false;  // the walk-in is registered after "新增加客户自动添加到客户信息中吗?"
  bool customer_commit_now = false;  // the walk-in's row is committed before the order's unit

  // ---- Lines and pricing ----
  item_rule items = item_rule::member;  // price_item
  bool prices_items = true;             // the check-out form prices no item choice
  part_rule parts = part_rule::settlement;
  std::optional<catalogue_rule> catalogue;  // add_catalogue_parts (none: the form has no catalogue)
  bool stock_parts = false;                 // add_stock_parts
  bool renumber_parts = false;              // delete_line renumbers parts too (check-out)
  std::string fee_date_column;              // insert_numbered_line's today column of dw_4
  bool wg_date_of_row_1 = false;            // wg_date of the first item line at construction
  std::optional<card_booking> cards;        // book_card_services (none: no member cards)

  // ---- Totals ----
  std::string fee_amount_column = "ssje";  // compute_totals, add_grid_lines
  total_options totals;                    // write_totals (the form adds its writer)

  // ---- Saving ----
  numbering rule = numbering::w_daily;
  bool change_test = false;        // "没有修改数据，不能保存！" when nothing is the user's
  bool plate_check = true;         // check_plate_and_model
  bool keeps_lines = false;        // fill_line_numbers instead of stamp_and_clean
  bool jz_bj = true;               // stamp_and_clean marks item lines "O"
  bool header_states = true;       // header_states (djzt, llzt, pgzt) before the unit
  pgzt_rule pgzt = pgzt_rule::not_null;
  std::vector<int> saved_lines = {2, 3, 4};  // in the order's unit
  std::vector<int> further;                  // after the order, inside a savepoint

  // ---- Approval, posting, deletion ----
  std::vector<int> locked;         // lock_grids
  int read_only_grid = 0;          // the grid locked by DataWindow.ReadOnly
  std::optional<posting_policy> posting;  // post_payment (none: the form does not post)
  delete_rules deletion;
  std::vector<int> after_deletion_resets;  // emptied after a whole-order deletion

  // ---- Printing and side commands ----
  bool car_out_pass = false;       // stamp_car_out + car_out_pass_request
  bool claim_receipts = false;     // open_claim_receipt
  std::string claim_receipt_closes = "w_repair_check_jsd";
  dispatch_policy dispatch;        // ue_pgd
  bool history_null_refuses = false;  // open_car_history
  std::string calendar_class = "uo_comctl_month_fordw_time";
  bool header_nan_refuses = false;    // popup_y of the header
  std::vector<toolbar_item> toolbar;  // add_toolbar
};

// The declaration of each form.
const form_preset& preset_for(form_kind f);

}  // namespace orderform
