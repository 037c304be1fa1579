#pragma once
// The reception form "受理登记": a response window in which the front desk takes a car in as a
// work order. It shows one "W" order: the header (plate, customer, car), service items, estimated
// parts, other fees, remarks and claims on five tab pages, a member-card strip above the header and
// the car pictures beside it. Opened with a quotation number it turns that quotation into a new
// order, which the save stores with the quotation's mark. The form never approves, posts or locks.
//
// The class is written in several sources, one per concern:
//   w_repair_check_mr.cpp          the window, its controls and toolbar, opening and conversion
//   w_repair_check_mr_header.cpp   new order, customer pick, Enter and owner type-ahead
//   w_repair_check_mr_save.cpp     the save, printing, the whole-order deletion, hand-overs
//   w_repair_check_mr_lines.cpp    line grids, pricing, totals, calendar, pickers, member cards,
//                                  the pictures button
// The shared logic of the four order forms lives in repairdesk/orderform/; the form calls it, and
// the events every order form has come from its ancestor orderform::order_window.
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

class w_repair_check_mr : public orderform::order_window, public orderform::named_totals {
  FORMS_CLASS(w_repair_check_mr, orderform::order_window)

 public:
  // ---- Controls (dw_button comes from the ancestor), in creation order ----
  forms::datawindow* dw_print = nullptr;    // hidden
  forms::tab* tab_1 = nullptr;
  forms::tabpage* tabpage_1 = nullptr;      // 维修项目
  u_dw* dw_2 = nullptr;                     //   service items
  forms::commandbutton* cb_1 = nullptr;     //   添加(&I), does nothing
  forms::commandbutton* cb_2 = nullptr;     //   删除(&D) (hidden)
  forms::tabpage* tabpage_2 = nullptr;      // 估计配件
  forms::statictext* st_1 = nullptr;        //   the note on estimated parts
  u_dw* dw_3 = nullptr;                     //   estimated parts
  forms::commandbutton* cb_3 = nullptr;     //   添加(&I) (hidden)
  forms::commandbutton* cb_4 = nullptr;     //   删除(&D) (hidden)
  forms::tabpage* tabpage_3 = nullptr;      // 其他费用
  u_dw* dw_4 = nullptr;                     //   other fees
  forms::tabpage* tabpage_4 = nullptr;      // 本单备注
  u_dw* dw_6 = nullptr;                     //   remarks
  forms::tabpage* tabpage_5 = nullptr;      // 保险索赔
  u_dw* dw_7 = nullptr;                     //   claims
  u_dw* dw_5 = nullptr;                     // second parts grid (hidden)
  forms::datawindow* dw_time = nullptr;     // hidden
  forms::commandbutton* cb_select = nullptr;  // "..." over dw_1: the customer picker
  forms::commandbutton* cb_5 = nullptr;     // 查找分类: stock parts (hidden)
  forms::datawindow* dw_8 = nullptr;        // member-card consumption rows (hidden)
  forms::datawindow* dw_9 = nullptr;        // the quotation a conversion marks (hidden)
  u_dw* dw_1 = nullptr;                     // the order header
  forms::statictext* st_2 = nullptr;        // 会员卡号：
  forms::dropdownlistbox* ddlb_1 = nullptr;  // the active member cards
  forms::commandbutton* cb_6 = nullptr;     // "...": books the chosen card's services
  forms::commandbutton* cb_7 = nullptr;     // 新增车辆图片
  forms::groupbox* gb_1 = nullptr;          // the member-card strip

  // ---- Instance variables (is_message, is_yw_code, is_select, istr_select: the order window's) ----
  std::string ls_return;    // the last customer code of wf_get_code
  // is_totals and its names: named_totals.

  w_repair_check_mr();
  ~w_repair_check_mr() override;

  // The order's grids as the core sees them (dw_1 … dw_9).
  orderform::order_grids grids() override;
  // What the core's routines are given for this form.
  static const orderform::form_preset& preset();

  // ---- Window events (ue_open, ue_retrieve, ue_find, ue_other and ue_f_insert: the order window's) ----
  void on_open() override;               // replaces the ancestor's
  long ue_insert() override;             // 新单
  long ue_delete() override;             // 删除: the whole order
  // abswitch arrives without a value (null) from the toolbar's click.
  long ue_save(forms::value abswitch) override;
  long ue_print() override;              // 打印
  long ue_sum() override;                // the totals

  FORMS_EVENT(void, ue_repair_car_beizhu);
  FORMS_EVENT(void, ue_deletedw1);
  FORMS_EVENT(void, ue_deletedw2);
  FORMS_EVENT(void, ue_deletedw3);
  FORMS_EVENT(void, ue_deletedw4);
  FORMS_EVENT(void, ue_pgd);             // 转派工单
  FORMS_EVENT(void, ue_insertdw1);
  FORMS_EVENT(std::int16_t, ue_insertdw2, bool abswitch);
  FORMS_EVENT(long, ue_insertdw3, bool abswitch);
  FORMS_EVENT(std::int16_t, ue_insertdw4, bool abswitch);
  FORMS_EVENT(void, ue_wxpjadd);
  FORMS_EVENT(void, ue_wxxm_addrow);
  FORMS_EVENT(void, ue_wxmx_delrow);
  FORMS_EVENT(void, ue_qtfy_addrow);
  FORMS_EVENT(void, ue_wxls);            // 维修历史

  // ---- Functions (uf_get_x, uf_get_y and wf_dataobject: the order window's) ----
  // The code of a new customer ("KH-yymmdd-<operator>-0001"), also into ls_return.
  std::string wf_get_code();

  // Turns quotation `number` into the blank order on screen (the open's conversion): 1 converted,
  // 0 no such quotation (empty header columns, no mark), -1 a read failed ("错误" shown; the blank
  // order stays and no half copy remains).
  int of_convert_quotation(const std::string& number);
  // The whole-order deletion of the header's current row (row 1 without one), with the question
  // when `ask`: 1 deleted and a new order started, 0 refused, declined or failed (said why).
  int of_delete_order(bool ask);

  // ---- Control events ----
  long dw_1_ue_enter();
  long dw_1_editchanged(long row, forms::value dwo, std::string data);
  void cb_select_clicked();
  void cb_1_clicked();
  void cb_2_clicked();
  void cb_3_clicked();
  void cb_4_clicked();
  void cb_5_clicked();
  void cb_6_clicked();
  void cb_7_clicked();
  long dw_2_ue_del();
  long dw_2_ue_sum();
  long dw_2_rbuttondown(int xpos, int ypos, long row, forms::value dwo);
  long dw_2_itemchanged_user(long row, forms::value dwo, std::string data);
  long dw_2_editchanged(long row, forms::value dwo, std::string data);
  long dw_3_ue_sum();
  long dw_3_rbuttondown(int xpos, int ypos, long row, forms::value dwo);
  long dw_3_itemchanged(long row, forms::value dwo, std::string data);
  long dw_4_ue_sum();
  long dw_4_rbuttondown(int xpos, int ypos, long row, forms::value dwo);
  long dw_4_itemchanged_user(long row, forms::value dwo, std::string data);
  long dw_4_itemchanged(long row, forms::value dwo, std::string data);
  long dw_4_editchanged(long row, forms::value dwo, std::string data);
  long dw_6_itemchanged(long row, forms::value dwo, std::string data);
  void ddlb_1_constructor();
  void ddlb_1_modified();
  long ddlb_1_rbuttondown(unsigned long flags, int xpos, int ypos);

 private:
  void wire_control_events();
  // A line grid's ue_sum: its lines into the running totals.
  long of_add_lines(int n);
  // Inside a print run: the save's Yes starts no second print.
  int print_depth_ = 0;
};
