#pragma once
// The window of an order form: the events every order form has with one body, declared and wired
// here once and run with the form's preset. A form derives from it with its form_kind, gives its
// grids (grids()) and calls wire_order_events() where it wires its own controls' events; it keeps
// its own events, and extends or replaces these as its own rules ask (super first).
#include <initializer_list>
#include <string>

#include "appcore/globals/structures.h"
#include "baselib/w_public_window.h"
#include "forms/core/decimal.h"
#include "forms/dwui/datawindow.h"
#include "forms/ui/controls.h"
#include "forms/ui/window.h"
#include "repairdesk/orderform/order_grids.h"
#include "repairdesk/orderform/presets.h"
#include "repairdesk/orderform/totals.h"

namespace orderform {

// The running totals of the line grids (ue_sum), zero between two recomputations: the core's
// totals under the names the settlement, quick-repair and reception forms give them.
struct named_totals {
  totals is_totals;
  forms::decimal& is_维修费用总 = is_totals.labour;
  forms::decimal& is_其他费用总 = is_totals.fees;
  forms::decimal& is_配件金额总 = is_totals.parts;
  forms::decimal& is_其他费用成本总 = is_totals.fee_cost;
  forms::decimal& is_维修费用实收金额总 = is_totals.labour_customer;
  forms::decimal& is_保险金额总 = is_totals.labour_insurance;
  forms::decimal& is_三包索赔金额总 = is_totals.labour_warranty;
  forms::decimal& is_保险配件金额总 = is_totals.parts_insurance;
  forms::decimal& is_三包配件金额总 = is_totals.parts_warranty;
  forms::decimal& is_配件金额实收总 = is_totals.parts_customer;
};

class order_window : public w_public_window {
  FORMS_CLASS(order_window, w_public_window)

 public:
  explicit order_window(form_kind kind);

  // ---- Instance variables of every order form ----
  std::string is_message;   // the order number passed at open (ue_open moves to it)
  std::string is_yw_code;   // the order number the form works with (the last saved; the check-out
                            // form's scratch number until its first save)
  std::string is_select;    // the complete SELECT of dw_1 a caller places before wf_dataobject
  str_select istr_select;   // exchanged with the order look-up and the picker windows

  // The order's grids as the core sees them (dw_1 … dw_9 the form has).
  virtual order_grids grids() = 0;
  // What the core's routines are given for this form.
  const form_preset& order_preset() const { return preset_; }

  // ---- Window events ----
  long ue_open() override;      // the header retrieved and moved to the order is_message names
  long ue_retrieve() override;  // the header retrieved again for its current row
  long ue_find() override;      // 查询单据: the order chosen loaded, closing asks nothing about it
  long ue_other() override;     // the remarks window
  // A second blank header row (is_yw_code, the plate gs_sh) with a first line in each line grid,
  // made by the form's ue_insertdw2/3/4.
  FORMS_EVENT(void, ue_f_insert, bool abswitch);

  // ---- Functions ----
  // dw_1's SELECT from is_select, with the unsettled-orders condition for staff codes starting A/a.
  void wf_dataobject();
  // Where the calendar opens under a column of dw_1 (layout units of iw_parent's work area); a
  // header height that is no number counts 0 (gives -1 with the preset's header_nan_refuses), other
  // bad geometry gives -1.
  long uf_get_x(const std::string& arg_object, forms::alignment arg_alignment, int arg_width,
                forms::window* iw_parent);
  long uf_get_y(const std::string& arg_object, int arg_height, forms::window* iw_parent);

  // ---- Control events ----
  void dw_button_constructor();  // the toolbar of the preset
  // dw_1: the lines of the header's new current row (follow_header_row); the event's result.
  virtual long dw_1_rowfocuschanged(long currentrow);
  // dw_1: the preset's calendar, placed as uf_get_x and uf_get_y place it (1 opened).
  long dw_1_ue_dropdown();

 protected:
  // The toolbar's constructor and dw_1's rowfocuschanged and ue_dropdown wired to the events above
  // (the form's controls exist).
  void wire_order_events();
  // The look-up in the query window with the form's rule; *number receives the chosen number.
  found of_find_order(std::string* number = nullptr);
  // The grids dw_1, dw_2 … in that order (nullptr: a grid the form lacks).
  static order_grids grids_of(std::initializer_list<forms::datawindow*> dw);
  // ue_sum's body: with a current header row, each line grid's ue_sum adds its lines into `t`, then
  // the header (dw_1) and the claims row (dw_7) take the totals as computed values. 1.
  long sum_order(totals& t);
  // A line grid's ue_sum (dw_2, dw_3, dw_4): its lines into `t`. 0.
  long add_lines(totals& t, int n);

 private:
  const form_preset& preset_;
};

}  // namespace orderform
