#pragma once
// The quick-repair form "快速修车": one window in which front-desk staff take a car in for quick
// work. It shows one "W" order at a time: the header (plate, customer, car), the service items,
// parts, other fees, remarks and claims on five tab pages, and a member-card strip above the
// header. The order is saved, audited, posted to the payment window and printed from the toolbar.
//
// The class is written in several sources, one per concern:
//   w_repair_check_mrkx.cpp          the window, its controls and toolbar, opening, window commands
//   w_repair_check_mrkx_header.cpp   new order, numbering, customer pick
//   w_repair_check_mrkx_save.cpp     the save, the whole-order deletion
//   w_repair_check_mrkx_workflow.cpp audit, posting, printing, car-out pass, claims, dispatch,
//                                    car history, pictures
//   w_repair_check_mrkx_lines.cpp    line grids, pricing, totals, requisition, member cards, the
//                                    item grid's calendar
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
#include "forms/core/decimal.h"
#include "forms/core/value.h"
#include "forms/dwui/datawindow.h"
#include "forms/ui/controls.h"
#include "forms/ui/tab.h"
#include "repairdesk/orderform/order_grids.h"
#include "repairdesk/orderform/order_window.h"
#include "repairdesk/orderform/presets.h"
#include "repairdesk/orderform/totals.h"

class w_repair_check_mrkx : public orderform::order_window, public orderform::named_totals {
  FORMS_CLASS(w_repair_check_mrkx, orderform::order_window)

 public:
  // ---- Controls, in creation order (dw_button comes from the ancestor) ----
  forms::groupbox* gb_1 = nullptr;          // the member-card strip
  forms::statictext* st_1 = nullptr;        // 会员卡号：
  forms::dropdownlistbox* ddlb_1 = nullptr;  // the active member cards
  forms::commandbutton* cb_6 = nullptr;     // "...": books the chosen card's services
  u_dw* dw_1 = nullptr;                     // the order header
  forms::commandbutton* cb_select = nullptr;  // "..." over dw_1: the customer picker
  forms::tab* tab_1 = nullptr;
  forms::tabpage* tabpage_1 = nullptr;      // 维修项目
  forms::commandbutton* cb_5 = nullptr;     //   转派工 (hidden)
  forms::commandbutton* cb_1 = nullptr;     //   添加(&I), does nothing
  forms::commandbutton* cb_2 = nullptr;     //   删除(&D) (hidden)
  u_dw* dw_2 = nullptr;                     //   service items
  forms::tabpage* tabpage_2 = nullptr;      // 领用配件
  forms::commandbutton* cb_8 = nullptr;     //   添加领料
  u_dw* dw_3 = nullptr;                     //   parts
  forms::commandbutton* cb_3 = nullptr;     //   添加(&I) (hidden)
  forms::commandbutton* cb_4 = nullptr;     //   删除(&D) (hidden)
  forms::tabpage* tabpage_3 = nullptr;      // 其他费用
  u_dw* dw_4 = nullptr;                     //   other fees
  forms::tabpage* tabpage_4 = nullptr;      // 本单备注
  u_dw* dw_6 = nullptr;                     //   remarks
  forms::tabpage* tabpage_5 = nullptr;      // 保险索赔
  forms::commandbutton* cb_10 = nullptr;    //   三包索赔收款
  forms::commandbutton* cb_9 = nullptr;     //   保险理赔收款
  u_dw* dw_7 = nullptr;                     //   claims
  forms::commandbutton* cb_7 = nullptr;     // 放行条
  forms::commandbutton* cb_11 = nullptr;    // 新增车辆图片
  u_dw* dw_5 = nullptr;                     // second parts list (hidden)
  forms::datawindow* dw_8 = nullptr;        // member-card consumption rows (hidden)

  // ---- Instance variables (is_message, is_yw_code, is_select, istr_select: the order window's) ----
  std::int16_t ii_fs = 0;   // dispatch mode read at open
  // Kept for the header query's callers; the form itself adds wf_dataobject's condition instead.
  std::string is_filter =
      " ( VN_qxqp_wtd_repair_main.yw_code  not in  (SELECT VN_qxqp_wtd_repair_main.yw_code  FROM "
      "VN_qxqp_wtd_repair_main  WHERE ( VN_qxqp_wtd_repair_main.zt is null or VN_qxqp_wtd_repair_main.zt <> '是' ) "
      "and (VN_qxqp_wtd_repair_main.djzt = '完工已结算') ))";
  // istr_select's ld_zk prices later items.
  std::string ls_return;    // the last customer code of wf_get_code (and the payment's answer)
  // is_totals and its names: named_totals.

  w_repair_check_mrkx();
  ~w_repair_check_mrkx() override;

  // The order's grids as the core sees them (dw_1 … dw_8), and what the core knows of this form.
  orderform::order_grids grids() override;
  static const orderform::form_preset& preset() { return orderform::preset_for(orderform::form_kind::quick); }

  // ---- Window events (ue_open, ue_retrieve, ue_find, ue_other and ue_f_insert: the order window's) ----
  void on_open() override;               // replaces the ancestor's
  long ue_delete() override;             // 删除: the whole order
  long ue_insert() override;             // 新单
  long ue_print() override;              // 打印
  // abswitch arrives without a value (null) from the toolbar's click and from cb_8.
  long ue_save(forms::value abswitch) override;
  long ue_sum() override;                // the totals (lines part)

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
  FORMS_EVENT(void, ue_fukuan);          // 入账
  FORMS_EVENT(void, ue_qtfy_addrow);     // (lines part)
  FORMS_EVENT(void, ue_sh);              // 审核
  FORMS_EVENT(void, ue_fsh);             // 反审核

  // ---- Functions (uf_get_x, uf_get_y and wf_dataobject: the order window's) ----
  // Where the calendar opens under a column of dw_2 (lines part); a header height that is no number
  // counts 0.
  long uf_get_x1(const std::string& arg_object, forms::alignment arg_alignment, int arg_width,
                 forms::window* iw_parent);
  long uf_get_y1(const std::string& arg_object, int arg_height, forms::window* iw_parent);
  // The code of a new customer ("KH-yymmdd-<operator>-0001"), also into ls_return.
  std::string wf_get_code();

  // ---- Control events ----
  // dw_1, the header
  long dw_1_ue_enter();
  long dw_1_editchanged(long row, forms::value dwo, std::string data);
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
  void cb_10_clicked();
  void cb_9_clicked();
  // the window's other controls
  void cb_7_clicked();
  void cb_11_clicked();
  void cb_6_clicked();                   // (lines part)
  void ddlb_1_constructor();             // (lines part)
  void ddlb_1_modified();                // (lines part)
  long ddlb_1_rbuttondown(unsigned long flags, int xpos, int ypos);  // (lines part)

 private:
  void wire_control_events();
  // A line grid's ue_sum: its own lines into the running totals (dw_2, dw_3, dw_4).
  long of_add_lines(int n);
  // The lock of an audited order (true) or its release: dw_1, dw_2, dw_3, dw_4, dw_6 protected,
  // dw_7 read-only.
  void of_lock(bool locked);
};
