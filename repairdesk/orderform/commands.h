#pragma once
// The order forms' side commands: dispatch of the current order, the car history, and the toolbar
// buttons each form adds.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "repairdesk/orderform/order_grids.h"

class qdx_vo_toolbar;
namespace forms {
class object;
class window;
}  // namespace forms

namespace orderform {

struct dispatch_policy {
  bool sheet = true;       // a sheet of the running frame (else a window)
  int position = 3;        // the sheet's menu position (8 on the check-out form)
  std::string close_class;  // the windows closed afterwards ("w_repair_check", "w_repair_check_kx", the
                            // reception form its own class; "": none)
  const forms::window* caller = nullptr;  // the calling window, never closed by close_class
  bool refuse_unnumbered = false;  // reception: "温馨提示"/"请填写委托单保存后再进行派工"
  bool carry_in_message = true;    // gst_message.gs_message := the number (not by the cb_5 buttons)
  // cb_5: saves first when more than one row of dw_1, dw_2, dw_3, dw_6, dw_4 is pending, and stops
  // unless the save returns 1; an order still without a number then opens nothing.
  std::function<long()> save_first;
  std::vector<grid> counted;
};
// Dispatches the current header row's order: a quotation ("报价") is refused with "信息"/"修理类别
// 为报价的单不能派工。"; the window's parameter (and gs_message, unless the policy says otherwise)
// carries the row's yw_code. 1 opened, 0 not.
int dispatch(const grid& header, const dispatch_policy& p);

// The car history of the plate: a plate under 7 GBK bytes is refused with "车牌位数不够七位。", a
// null plate too when null_refuses; otherwise w_wtdmx_yyfx opens with it. 1 opened, 0 not.
int open_car_history(const std::optional<std::string>& plate, bool null_refuses);

// Closes every open window of the class (case-insensitive) except `spare`.
void close_windows(const std::string& window_class, const forms::window* spare = nullptr);

// One toolbar item: a button, or a separator when the caption is empty.
struct toolbar_item {
  std::string bitmap, caption, event, tip;
};
// Adds the items to the toolbar and points its events at the window.
void add_toolbar(qdx_vo_toolbar& bar, forms::object& window, const std::vector<toolbar_item>& items);

}  // namespace orderform
