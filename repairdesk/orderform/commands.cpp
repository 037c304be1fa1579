/*
 * Carries out the side commands of the order forms: opening the dispatch window or the car
 * history, closing windows by class, and filling a toolbar. Dispatch is steered by its policy and
 * runs its refusals and the optional save before it opens anything; the closing of other windows
 * comes last, so a refused dispatch leaves them open.
 */
#include "repairdesk/orderform/commands.h"

#include "appcore/globals/globals.h"
#include "forms/core/text.h"
#include "forms/core/value.h"
#include "forms/ui/messagebox.h"
#include "forms/ui/window.h"
#include "toolbar/qdx_vo_toolbar.h"

namespace orderform {

using forms::value;

namespace {

forms::window* running_frame() {
  // Should several frames be open, the last one in the list is taken.
  forms::window* frame = nullptr;
  for (forms::window* w : forms::open_windows())
    if (w->windowtype() == forms::window_type::mdi || w->windowtype() == forms::window_type::mdihelp) frame = w;
  return frame;
}

}  // namespace

int dispatch(const grid& header, const dispatch_policy& p) {
  const long row = header->get_row();
  if (row < 1) return 0;
  // A null xllb compares unequal to the quotation text and passes.
  if (header->get_item_string(row, "xllb") == std::optional<std::string>("报价")) {
    forms::messagebox("信息", "修理类别为报价的单不能派工。");
    return 0;
  }
  if (p.save_first && pending_changes(p.counted) > 1 && p.save_first() != 1) return 0;
  // The row and number are read after the save, which may have given the order its number.
  const auto number = header->get_item_string(header->get_row(), "yw_code");
  if (p.refuse_unnumbered && !number) {
    forms::messagebox("温馨提示", "请填写委托单保存后再进行派工");
    return 0;
  }
  if (p.save_first && (!number || number->empty())) return 0;
  // Without save_first or refuse_unnumbered, a null number gets this far and is passed on as an
  // empty string.
  const std::string n = number.value_or(std::string());
  if (p.carry_in_message) gst_message.gs_message = n;
  if (p.sheet) {
    forms::window* frame = running_frame();
    if (!frame) return 0;
    forms::open_sheet_with_parm("w_wtd_repair_pgd", value(n), *frame, p.position, forms::arrange_open::original);
  } else {
    forms::open_with_parm("w_wtd_repair_pgd", value(n));
  }
  close_windows(p.close_class, p.caller);
  return 1;
}

void close_windows(const std::string& window_class, const forms::window* spare) {
  if (window_class.empty()) return;
  for (forms::window* w : forms::open_windows())
    if (w != spare && forms::equals_ignoring_case(w->classname(), window_class)) forms::close(w);
}

int open_car_history(const std::optional<std::string>& plate, bool null_refuses) {
  // The length counts bytes, and a Chinese character takes two: "京A123" has 6 and is refused,
  // "京A1234" has 7 and passes.
  if ((!plate && null_refuses) || (plate && forms::len(*plate) < 7)) {
    forms::messagebox("", "车牌位数不够七位。");
    return 0;
  }
  forms::open_with_parm("w_wtdmx_yyfx", plate ? value(*plate) : value::null(forms::value_type::string));
  return 1;
}

void add_toolbar(qdx_vo_toolbar& bar, forms::object& window, const std::vector<toolbar_item>& items) {
  for (const toolbar_item& i : items) {
    if (i.caption.empty()) bar.of_add();
    else bar.of_add(i.bitmap, i.caption, i.event, i.tip);
  }
  bar.igo_event = forms::ref<forms::object>(&window);
}

}  // namespace orderform
