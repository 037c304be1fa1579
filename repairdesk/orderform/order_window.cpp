/*
 * Runs the events shared by the order forms by passing the form's grids and preset to the core
 * routines. Handlers that need the grids ask grids() for them at the time of the event, and the
 * handles they get point to the live controls. The overrides of ancestor events run the ancestor
 * first and return -1 unless it gave 1. Recomputing totals goes through the line grids' own ue_sum
 * events before the header and claims rows are written.
 */
#include "repairdesk/orderform/order_window.h"

#include <cstddef>

#include "appcore/globals/globals.h"
#include "forms/core/message.h"
#include "forms/core/value.h"
#include "forms/ui/window.h"
#include "repairdesk/orderform/commands.h"
#include "repairdesk/orderform/loading.h"
#include "repairdesk/orderform/popup.h"
#include "repairdesk/orderform/totals.h"

namespace orderform {

namespace {

// What an event returns when it sets no result of its own.
long unset_result() { return static_cast<long>(forms::message().longparm); }

}  // namespace

// The preset is held by reference, not copied, so it must outlive the window.
order_window::order_window(form_kind kind) : preset_(preset_for(kind)) {}

void order_window::wire_order_events() {
  dw_button->script("constructor", [this] { dw_button_constructor(); });
  // A header that is a bare engine raises no control events, so there is nothing to wire.
  if (forms::datawindow* header = grids()[1].control()) {
    header->script("rowfocuschanged", [this](long currentrow) { return dw_1_rowfocuschanged(currentrow); });
    header->script("ue_dropdown", [this] { return dw_1_ue_dropdown(); });
  }
}

// A nullptr still uses up its position: {a, nullptr, c} puts c in slot 3, which keeps slot numbers
// equal to the dw_ numbers.
order_grids order_window::grids_of(std::initializer_list<forms::datawindow*> dw) {
  order_grids g;
  int n = 1;
  for (forms::datawindow* d : dw) {
    if (d) g[n] = *d;
    ++n;
  }
  return g;
}

// ---- Opening ----

long order_window::ue_open() {
  if (super::ue_open() != 1) return -1;
  const order_grids g = grids();
  reopen(g[1], is_message, g.pick({1, 2, 3, 4}));
  return 1;
}

long order_window::ue_retrieve() {
  if (super::ue_retrieve() != 1) return -1;
  retrieve_current(grids()[1]);
  return 1;
}

// ---- The order on screen ----

found order_window::of_find_order(std::string* number) {
  order_grids g = grids();
  return find_order(g, istr_select, preset_.find, number);
}

long order_window::ue_find() {
  if (super::ue_find() != 1) return -1;
  // Finding nothing is also a normal end, but it returns before the reset, so edits already
  // pending are still asked about on closing.
  if (of_find_order() == found::nothing) return 1;
  // What was found is the order as stored: closing asks nothing until the user edits it.
  of_reset_changes();
  return 1;
}

void order_window::ue_f_insert(bool abswitch) {
  order_grids g = grids();
  f_insert(g, is_yw_code, gs_sh, abswitch, preset_.f_insert, [this, abswitch](int n) {
    // The number is that of the line grid; anything other than 2 or 3 goes to ue_insertdw4. Going
    // through the event lets the form's own line rules run.
    const char* line_event = n == 2 ? "ue_insertdw2" : n == 3 ? "ue_insertdw3" : "ue_insertdw4";
    trigger_event(line_event, {forms::value(abswitch)});
  });
}

long order_window::dw_1_rowfocuschanged(long currentrow) {
  order_grids g = grids();
  follow_header_row(g, currentrow, preset_.header_row);
  return unset_result();
}

void order_window::wf_dataobject() { apply_dataobject(grids()[1], is_select, preset_.order_table, g_ry_code); }

// ---- The header's calendar ----

long order_window::dw_1_ue_dropdown() {
  const int opened =
      calendar_drop_down(*grids()[1].control(), *this, preset_.calendar_class, preset_.header_nan_refuses);
  // A column without a calendar gives 0 from the call above, and the event then ends with its
  // unset result.
  return opened == 1 ? 1 : unset_result();
}

long order_window::uf_get_x(const std::string& arg_object, forms::alignment, int arg_width, forms::window* iw_parent) {
  return popup_x(*grids()[1].control(), arg_object, arg_width, iw_parent);
}

long order_window::uf_get_y(const std::string& arg_object, int arg_height, forms::window* iw_parent) {
  return popup_y(*grids()[1].control(), arg_object, arg_height, iw_parent, preset_.header_nan_refuses);
}

// ---- Window commands ----

long order_window::ue_other() {
  if (super::ue_other() != 1) return -1;
  forms::open_with_parm("w_wtd_bz", forms::value("wtd"));
  return 1;
}

void order_window::dw_button_constructor() { add_toolbar(*dw_button, *this, preset_.toolbar); }

long order_window::sum_order(totals& t) {
  const order_grids g = grids();
  forms::datawindow& header = *g[1].control();
  // Without a current header row there is nowhere to write, so t is left untouched.
  if (header.get_row() < 1) return 1;
  // These must run before the totals are closed, because they fill t. Grids 2, 3, 4 and 7 must
  // have controls here, since the pointers are used untested.
  for (int n : {2, 3, 4}) g[n].control()->trigger_event("ue_sum");
  forms::datawindow& claims = *g[7].control();
  // This is a copy, so setting the write hook does not change the preset.
  total_options o = preset_.totals;
  // Computed values: the save stores them, the close question does not count them.
  o.write = [this, &header, &claims](forms::dw_engine& e, long row, const std::string& col, const forms::value& v) {
    // The hook receives an engine but the setter needs a control, so the engine's address tells
    // the claims grid from the header.
    return of_set_item_unchanged(&e == &claims.engine() ? claims : header, row, col, v);
  };
  close_totals_cycle(t, header.engine(), &claims.engine(), g[2].e(), o);
  return 1;
}

long order_window::add_lines(totals& t, int n) {
  // Lines are added to what t already holds, so t must start at zero for each recomputation.
  add_grid_lines(t, n, grids()[n].e(), preset_.fee_amount_column);
  return 0;
}

}  // namespace orderform
