#pragma once
// The member-card settlement form "会员刷卡消费": one window in which the cashier finds a stored
// repair order or starts a new one ("K" + the server time), fills its header (plate, customer,
// car), its service items, parts, other fees, remarks and claims, books member-card services,
// saves, approves, takes payment and prints.
//
// The class is written in several sources, one per concern:
//   w_repair_check_kx_hyjsd_jsd.cpp          the window, its controls and toolbar, the approval
//                                            state, opening and the window commands
//   w_repair_check_kx_hyjsd_jsd_header.cpp   new order, numbering, order query, customer match
//   w_repair_check_kx_hyjsd_jsd_delete.cpp   deleting a whole order
//   w_repair_check_kx_hyjsd_jsd_dispatch.cpp dispatch, car history, pictures
//   w_repair_check_kx_hyjsd_jsd_lines.cpp    line grids, insertion, deletion, totals, pricing,
//                                            requisition, member cards, the item grid's calendar
//   w_repair_check_kx_hyjsd_jsd_save.cpp     the two saves
//   w_repair_check_kx_hyjsd_jsd_approve.cpp  approval and its reversal
//   w_repair_check_kx_hyjsd_jsd_payment.cpp  posting, receipt, claim receipts
//   w_repair_check_kx_hyjsd_jsd_print.cpp    the settlement sheet and the car-out pass
// The shared logic of the four order forms lives in repairdesk/orderform/; the form calls it, and
// the events every order form has come from its ancestor orderform::order_window.
//
// Controls are members in their creation order; the events of a control are members named
// <control>_<event>, wired to the control in the constructor. Window user events extend the
// ancestor's (super first) unless said otherwise.
#include <cstdint>
#include <optional>
#include <string>

#include "appcore/globals/structures.h"
#include "baselib/u_dw.h"
#include "forms/core/decimal.h"
#include "forms/core/value.h"
#include "forms/dwui/datawindow.h"
#include "forms/ui/controls.h"
#include "forms/ui/tab.h"
#include "repairdesk/orderform/customer.h"
#include "repairdesk/orderform/order_grids.h"
#include "repairdesk/orderform/order_window.h"
#include "repairdesk/orderform/totals.h"

class w_repair_check_kx_hyjsd_jsd : public orderform::order_window, public orderform::named_totals {
  FORMS_CLASS(w_repair_check_kx_hyjsd_jsd, orderform::order_window)

 public:
  // ---- Controls, in creation order (dw_button comes from the ancestor) ----
  forms::datawindow* dw_print = nullptr;  // dw_repair_check_wtd_print1, hidden, unused
  forms::tab* tab_1 = nullptr;
  forms::tabpage* tabpage_1 = nullptr;    // 维修项目
  forms::commandbutton* cb_5 = nullptr;   //   转派工 (hidden)
  forms::commandbutton* cb_1 = nullptr;   //   添加(&I), does nothing
  forms::commandbutton* cb_2 = nullptr;   //   删除(&D) (hidden)
  u_dw* dw_2 = nullptr;                   //   service items
  forms::tabpage* tabpage_2 = nullptr;    // 领用配件
  forms::commandbutton* cb_8 = nullptr;   //   添加领料
  u_dw* dw_3 = nullptr;                   //   parts
  forms::commandbutton* cb_3 = nullptr;   //   添加(&I) (hidden)
  forms::commandbutton* cb_4 = nullptr;   //   删除(&D) (hidden)
  forms::tabpage* tabpage_3 = nullptr;    // 其他费用
  u_dw* dw_4 = nullptr;                   //   other fees
  forms::tabpage* tabpage_4 = nullptr;    // 本单备注
  u_dw* dw_6 = nullptr;                   //   remarks
  forms::tabpage* tabpage_5 = nullptr;    // 保险索赔
  forms::commandbutton* cb_10 = nullptr;  //   三包索赔收款
  forms::commandbutton* cb_9 = nullptr;   //   保险理赔收款
  u_dw* dw_7 = nullptr;                   //   claims
  u_dw* dw_1 = nullptr;                   // the order header
  u_dw* dw_5 = nullptr;                   // second parts list (hidden)
  forms::datawindow* dw_time = nullptr;   // dw_databasetime, hidden, unused
  forms::commandbutton* cb_select = nullptr;  // "..." over dw_1: the customer picker
  forms::datawindow* dw_8 = nullptr;      // member-card consumption rows (hidden)
  forms::commandbutton* cb_7 = nullptr;   // 放行条
  forms::commandbutton* cb_6 = nullptr;   // 新增车辆图片
  forms::statictext* st_sh = nullptr;     // the approval stamp (hidden at first)
  forms::statictext* st_1 = nullptr;      // 会员卡号：
  forms::commandbutton* cb_11 = nullptr;  // 显示: books the chosen card's service
  forms::dropdownlistbox* ddlb_1 = nullptr;  // the active member cards
  forms::groupbox* gb_1 = nullptr;        // the member-card strip

  // ---- Instance variables (is_message, is_yw_code, is_select, istr_select: the order window's) ----
  std::int16_t ii_fs = 0;     // dispatch mode read at open
  std::string is_filter =
      " ( VN_qxqp_wtd_repair_main.yw_code  not in  (SELECT VN_qxqp_wtd_repair_main.yw_code  FROM "
      "VN_qxqp_wtd_repair_main  WHERE ( VN_qxqp_wtd_repair_main.zt is null or VN_qxqp_wtd_repair_main.zt <> '是' ) "
      "and (VN_qxqp_wtd_repair_main.djzt = '完工已结算') ))";
  forms::dw_engine* ldw_child = nullptr;  // the drop-down child of dw_4's fee-name column
  std::string ls_return;      // the last customer code of wf_get_code (and the payment's answer)
  // is_totals and its names: named_totals.

  w_repair_check_kx_hyjsd_jsd();
  ~w_repair_check_kx_hyjsd_jsd() override;

  // The order's grids as the core sees them (dw_1 … dw_8).
  orderform::order_grids grids() override;

  // The approved (true) or not-approved state of the order on display: protection of dw_1, dw_2,
  // dw_3, dw_4, dw_6, dw_7 read-only, the buttons 删除, 保存, 审核, 反审核, 收款 in that order, and
  // st_sh ("已审核" / "未审核", shown). The order query, the approval and the reversal use it.
  void of_set_approved_state(bool approved);
  // The order on display is left (closed, replaced by 新单 or a look-up): the card uses booked on
  // it go when it was never stored (orderform::discard_card_uses). 1, or -1 when that failed.
  int of_leave_order();

  // ---- Window events (ue_open, ue_retrieve, ue_other and ue_f_insert: the order window's) ----
  // open replaces the ancestor's.
  void on_open() override;
  long ue_delete() override;             // delete the whole order
  long ue_insert() override;             // 新单
  long ue_print() override;              // (save part)
  // abswitch arrives without a value (null) from the toolbar's click.
  long ue_save(forms::value abswitch) override;  // (save part)
  // 查询单据: replaces the order window's, whose look-up it runs with the leaving order's card
  // uses, the totals and the approval state.
  long ue_find() override;
  long on_closequery() override;         // the ancestor's question, then of_leave_order
  long ue_sum() override;                // (lines part) the totals

  FORMS_EVENT(void, ue_repair_car_beizhu);
  FORMS_EVENT(void, ue_deletedw1);
  FORMS_EVENT(void, ue_deletedw2);       // (lines part)
  FORMS_EVENT(void, ue_deletedw3);       // (lines part)
  FORMS_EVENT(void, ue_deletedw4);       // (lines part)
  FORMS_EVENT(void, ue_pgd);
  FORMS_EVENT(void, ue_insertdw1);
  FORMS_EVENT(std::int16_t, ue_insertdw2, bool abswitch);  // (lines part)
  FORMS_EVENT(long, ue_insertdw3, bool abswitch);          // (lines part)
  FORMS_EVENT(std::int16_t, ue_insertdw4, bool abswitch);  // (lines part)
  FORMS_EVENT(void, ue_wxpjadd);         // (lines part)
  FORMS_EVENT(void, ue_wxxm_addrow);     // (lines part)
  FORMS_EVENT(void, ue_wxmx_delrow);     // (lines part)
  FORMS_EVENT(void, ue_fukuan);          // (save part)
  FORMS_EVENT(void, ue_qtfy_addrow);     // (lines part)
  FORMS_EVENT(void, ue_sh);              // (save part)
  FORMS_EVENT(void, ue_fsh);             // (save part)
  FORMS_EVENT(void, ue_saveprint);       // (save part)
  FORMS_EVENT(long, ue_save1, forms::value abswitch);      // (save part)
  FORMS_EVENT(void, ue_shoukuan);        // (save part)
  FORMS_EVENT(void, ue_fb);              // (save part)

  // ---- Functions (uf_get_x, uf_get_y and wf_dataobject: the order window's) ----
  // Where the calendar opens under a column of dw_2 (lines part).
  long uf_get_x1(const std::string& arg_object, forms::alignment arg_alignment, int arg_width,
                 forms::window* iw_parent);
  long uf_get_y1(const std::string& arg_object, int arg_height, forms::window* iw_parent);
  // The code of a new customer ("QXKH-yymmdd-<operator>-0001"), also into ls_return and khcode.
  std::string wf_get_code();

  // ---- Control events ----
  // dw_1, the header
  long dw_1_ue_enter();
  long dw_1_ue_enchange();
  long dw_1_editchanged(long row, forms::value dwo, std::string data);
  long dw_1_itemchanged(long row, forms::value dwo, std::string data);
  void cb_select_clicked();
  // tabpage_1
  void cb_5_clicked();
  void cb_1_clicked();
  void cb_2_clicked();
  long dw_2_ue_del();                    // (lines part)
  long dw_2_ue_keyenter();               // (lines part)
  long dw_2_ue_sum();                    // (lines part)
  long dw_2_ue_dropdown();               // (lines part)
  long dw_2_rbuttondown(int xpos, int ypos, long row, forms::value dwo);   // (lines part) replaces
  void dw_2_constructor();               // (lines part) replaces
  long dw_2_itemchanged(long row, forms::value dwo, std::string data);     // (lines part)
  long dw_2_itemchanged_user(long row, forms::value dwo, std::string data);  // (lines part)
  long dw_2_editchanged(long row, forms::value dwo, std::string data);     // (lines part)
  // tabpage_2
  void cb_8_clicked();                   // (lines part)
  long dw_3_ue_sum();                    // (lines part)
  long dw_3_rbuttondown(int xpos, int ypos, long row, forms::value dwo);   // (lines part) replaces
  long dw_3_itemchanged(long row, forms::value dwo, std::string data);     // (lines part)
  void cb_3_clicked();
  void cb_4_clicked();
  // tabpage_3
  long dw_4_ue_sum();                    // (lines part)
  long dw_4_rbuttondown(int xpos, int ypos, long row, forms::value dwo);   // (lines part)
  long dw_4_itemchanged(long row, forms::value dwo, std::string data);     // (lines part)
  long dw_4_itemchanged_user(long row, forms::value dwo, std::string data);  // (lines part)
  long dw_4_editchanged(long row, forms::value dwo, std::string data);     // (lines part)
  // tabpage_4
  long dw_6_ue_sum();                    // (lines part)
  // tabpage_5
  void cb_10_clicked();                  // (save part)
  void cb_9_clicked();                   // (save part)
  // the window's other controls
  void cb_7_clicked();                   // (save part)
  void cb_6_clicked();
  void cb_11_clicked();                  // (lines part)
  void ddlb_1_constructor();             // (lines part)
  void ddlb_1_modified();                // (lines part)
  long ddlb_1_rbuttondown(unsigned long flags, int xpos, int ypos);  // (lines part)

 private:
  void wire_control_events();
  // The customer match of the plate entry, ue_enchange and the picker button: the open-orders
  // warning on the customer's plate, then the debt warning on its code, then the fill of header row
  // `row` (after a Yes, or with `focus`, the cursor goes to jcr). The event's result: 1 Cancel
  // (the typed plate refused), 0 No, otherwise the runtime's default.
  long of_warn_and_fill(long row, const orderform::customer& c, bool focus, bool accept_typed = false);
  // The customer picked in w_bus_sel ("S") and read by its code; nullopt when nothing was picked
  // or the read found nothing or failed (its error shown).
  std::optional<orderform::customer> of_pick_customer();
  // The several-customers question of a plate: the picked customer after Yes; `result` receives the
  // event's result when there is none to go on with.
  std::optional<orderform::customer> of_choose_among(long count, long& result);
  // The whole-order deletion of the current header row (ue_delete, ue_deletedw1).
  void of_delete_order();
  // A line grid's ue_sum: its own lines into the running totals (dw_2, dw_3, dw_4).
  long of_add_lines(int n);
};
