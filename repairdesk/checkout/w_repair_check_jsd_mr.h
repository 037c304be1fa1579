#pragma once
// The check-out settlement form "结算出厂": the cashier picks a finished repair order, checks or
// adjusts its service items, parts and other fees, posts its payment (入账), locks it (审核) or
// frees it again (反审核), saves it and prints the settlement sheet and the car-out pass.
//
// The class is written in several sources, one per concern:
//   w_repair_check_jsd_mr.cpp          the window, its controls and toolbar, opening, the order
//                                      look-up and the header's editing aids
//   w_repair_check_jsd_mr_lines.cpp    line grids: insertion, deletion, edit rules, stock parts,
//                                      totals
//   w_repair_check_jsd_mr_save.cpp     new order, deletion, the save and the close question
//   w_repair_check_jsd_mr_post.cpp     posting, lock, printing, the pass, claims and side commands
// The shared logic of the four order forms lives in repairdesk/orderform/; the form calls it, and
// the events every order form has come from its ancestor orderform::order_window.
//
// Controls are members in their creation order; the events of a control are members named
// <control>_<event>, wired to the control in the constructor. Window user events extend the
// ancestor's (super first) unless said otherwise.
#include <cstdint>
#include <string>

#include "appcore/globals/structures.h"
#include "baselib/u_dw.h"
#include "baselib/uo_dw.h"
#include "forms/core/decimal.h"
#include "forms/core/value.h"
#include "forms/dwui/datawindow.h"
#include "forms/ui/controls.h"
#include "forms/ui/tab.h"
#include "repairdesk/orderform/order_grids.h"
#include "repairdesk/orderform/order_window.h"
#include "repairdesk/orderform/totals.h"

class w_repair_check_jsd_mr : public orderform::order_window {
  FORMS_CLASS(w_repair_check_jsd_mr, orderform::order_window)

 public:
  // ---- Controls, in creation order (dw_button comes from the ancestor) ----
  forms::datawindow* dw_print = nullptr;  // dw_repair_check_wtd_print1, hidden, unused
  forms::tab* tab_1 = nullptr;
  forms::tabpage* tabpage_1 = nullptr;    // 维修项目
  u_dw* dw_2 = nullptr;                   //   service items
  forms::commandbutton* cb_1 = nullptr;   //   添加(&I), does nothing
  forms::commandbutton* cb_2 = nullptr;   //   删除(&D) (hidden), does nothing
  forms::tabpage* tabpage_2 = nullptr;    // 领用配件
  u_dw* dw_3 = nullptr;                   //   parts
  forms::commandbutton* cb_3 = nullptr;   //   添加(&I) (hidden)
  forms::commandbutton* cb_4 = nullptr;   //   删除(&D) (hidden)
  forms::tabpage* tabpage_3 = nullptr;    // 其他费用
  u_dw* dw_4 = nullptr;                   //   other fees
  forms::tabpage* tabpage_4 = nullptr;    // 本单备注
  u_dw* dw_6 = nullptr;                   //   remarks
  forms::tabpage* tabpage_5 = nullptr;    // 保险与索赔
  forms::commandbutton* cb_8 = nullptr;   //   三包索赔收款
  forms::commandbutton* cb_6 = nullptr;   //   保险理赔收款
  uo_dw* dw_7 = nullptr;                  //   claims
  u_dw* dw_5 = nullptr;                   // second copy of the parts (hidden)
  forms::datawindow* dw_time = nullptr;   // dw_databasetime, hidden, unused
  forms::commandbutton* cb_select = nullptr;  // "..." : the customer picker
  forms::commandbutton* cb_5 = nullptr;   // 查找分类 (hidden): parts from stock
  forms::commandbutton* cb_7 = nullptr;   // 放行条
  u_dw* dw_1 = nullptr;                   // the order header
  forms::datawindow* dw_8 = nullptr;      // hidden, unused

  // ---- Instance variables (is_message, is_select, istr_select and is_yw_code, the scratch number
  // of the opening ("yyyymmddhhmmss"): the order window's) ----
  std::string is_filter =
      " ( qx_jsd_main.yw_code  not in  (SELECT qx_jsd_main.yw_code  FROM qx_jsd_main  WHERE ( qx_jsd_main.zt is "
      "null or qx_jsd_main.zt <> '是' ) and (qx_jsd_main.djzt = '完工已结算') ))";
  std::int16_t ii_win = 0;  // the grid ue_delete acts on (0: the header)
  forms::decimal id_xlf, id_clf, id_qtfy;
  // The running totals the line grids add into (ue_sum), zero between two recomputations.
  orderform::totals is_totals;

  w_repair_check_jsd_mr();
  ~w_repair_check_jsd_mr() override;

  // The order's grids as the core sees them (dw_1 … dw_7).
  orderform::order_grids grids() override;
  // Whether the paid mark t_fk of the header is shown.
  bool paid_mark_shown() const;
  // Whether the grids 1, 2, 3, 4, 6 and 7 hold a change of the user's (what the close question asks
  // about): a row made, edited or deleted, the rows the form prepared not counted.
  bool of_user_changes();

  // ---- Window events (ue_open, ue_retrieve, ue_other and ue_f_insert: the order window's) ----
  void on_open() override;            // replaces the ancestor's
  long on_closequery() override;      // replaces the ancestor's
  long ue_delete() override;
  long ue_insert() override;
  long ue_print() override;
  long ue_save(forms::value abswitch) override;
  // Replaces the order window's look-up, whose rule it runs with the lines loaded once, the paid
  // mark and the toolbar.
  long ue_find() override;
  long ue_sum() override;

  FORMS_EVENT(void, ue_repair_car_beizhu);
  FORMS_EVENT(void, ue_deletedw1);
  FORMS_EVENT(void, ue_deletedw2);
  FORMS_EVENT(void, ue_deletedw3);
  FORMS_EVENT(void, ue_deletedw4);
  FORMS_EVENT(void, ue_repair_beizhu);
  FORMS_EVENT(void, ue_pgd);
  FORMS_EVENT(void, ue_car_case);
  FORMS_EVENT(void, ue_insertdw1);
  FORMS_EVENT(std::int16_t, ue_insertdw2, bool abswitch);
  FORMS_EVENT(long, ue_insertdw3, bool abswitch);
  FORMS_EVENT(std::int16_t, ue_insertdw4, bool abswitch);
  FORMS_EVENT(void, ue_fukuan);
  FORMS_EVENT(void, ue_sh);
  FORMS_EVENT(void, ue_fsh);

  // ---- Control events ----
  // dw_1, the header
  long dw_1_ue_enter();
  long dw_1_itemfocuschanged(long row, forms::value dwo);
  long dw_1_editchanged(long row, forms::value dwo, std::string data);
  long dw_1_rowfocuschanged(long currentrow) override;  // nothing while the look-up loads
  void cb_select_clicked();
  // line grids
  long dw_2_itemchanged(long row, forms::value dwo, std::string data);
  long dw_3_itemchanged(long row, forms::value dwo, std::string data);
  long dw_4_itemchanged(long row, forms::value dwo, std::string data);
  long dw_2_ue_sum();
  long dw_3_ue_sum();
  long dw_4_ue_sum();
  long dw_6_ue_sum();
  long dw_2_ue_del();
  long dw_2_ue_keyenter();
  void cb_1_clicked();
  void cb_2_clicked();
  void cb_3_clicked();
  void cb_4_clicked();
  void cb_5_clicked();
  // the pass and the claims
  void cb_7_clicked();
  void cb_8_clicked();
  void cb_6_clicked();

 private:
  void wire_control_events();
  // The header's current row, when it is one the user has not touched since it was prepared
  // (the opening's scratch row, the empty row a deletion leaves).
  bool untouched_header();
  // The whole order of the header's current row made pending: its lines, remarks and claims, then
  // the header row itself. The number it had (empty when it had none).
  std::string of_delete_whole_order();
  // Locks (true) or frees the grids and switches the toolbar as 审核 and 反审核 do.
  void of_lock(bool lock);
  // A line grid's sum: inside the window's ue_sum it adds its lines; posted on its own after an
  // edit, the order is recomputed from zero.
  long of_grid_sum(int n);
  bool following_ = true;                // rowfocuschanged loads the new row's lines
  bool summing_ = false;                 // the window's ue_sum is running
  std::string deleted_number_;           // the stored order a pending deletion removes
};
