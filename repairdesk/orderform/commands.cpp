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
  forms::window* frame = nullptr;
  for (forms::window* w : forms::open_windows())
    if (w->windowtype() == forms::window_type::mdi || w->windowtype() == forms::window_type::mdihelp) frame = w;
  return frame;
}

}  // namespace

int dispatch(const grid& header, const dispatch_policy& p) {
  const long row = header->get_row();
  if (row < 1) return 0;
  if (header->get_item_string(row, "xllb") == std::optional<std::string>("报价")) {
    forms::messagebox("信息", "修理类别为报价的单不能派工。");
    return 0;
  }
  if (p.save_first && pending_changes(p.counted) > 1 && p.save_first() != 1) return 0;
  const auto number = header->get_item_string(header->get_row(), "yw_code");
  if (p.refuse_unnumbered && !number) {
    forms::messagebox("温馨提示", "请填写委托单保存后再进行派工");
    return 0;
  }
  if (p.save_first && (!number || number->empty())) return 0;
  const std::string n = number.value_or(std::string());
  if (p.carry_in_message) gst_message.gs_message = n;
  if (p.sheet) {
    forms::window* frame = running_frame();
    if (!frame) return 0;
    forms::open_sheet_with_parm("w_wtd_repair_pgd", value(n), *frame, p.position, forms::arrange_open::original);
  } else {
    forms::open_with_parm("w_wtd_repair_pgd", value(n));
  }
  if (!p.close_class.empty())
    for (forms::window* w : forms::open_windows())
      if (forms::equals_ignoring_case(w->classname(), p.close_class)) forms::close(w);
  return 1;
}

int open_car_history(const std::optional<std::string>& plate, bool null_refuses) {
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

std::vector<toolbar_item> toolbar_for(form_kind f) {
  const toolbar_item sep{};
  switch (f) {
    case form_kind::settlement:
      return {{"pics\\wtb_new.bmp", "新单", "Ue_insert", "新单"},     sep,
              {"pics\\wtb_del.bmp", "删除", "ue_delete", "删除"},     sep,
              {"pics\\wtb_save.bmp", "保存", "ue_save", "保存"},      sep,
              {"pics\\wtb_print.bmp", "打印", "ue_print", "打印"},    sep,
              {"pics\\wtb_find.bmp", "查询单据", "ue_find", "查询单据"}, sep,
              {"pics\\wtb_check.bmp", "收款", "ue_shoukuan", "收款"},
              {"pics\\check.bmp", "审核", "ue_sh", "审核"},
              {"pics\\checknot.bmp", "反审核", "ue_fsh", "反审核"},  sep,
              {"pics\\wtb_exit.bmp", "退出", "ue_close", "退出"},     sep};
    case form_kind::quick:
      return {{"pics\\wtb_new.bmp", "新单", "Ue_insert", "新单"},     sep,
              {"pics\\wtb_del.bmp", "删除", "ue_delete", "删除"},     sep,
              {"pics\\wtb_save.bmp", "保存", "ue_save", "保存"},      sep,
              {"pics\\wtb_print.bmp", "打印", "ue_print", "打印"},    sep,
              {"pics\\wtb_find.bmp", "查询单据", "ue_find", "查询单据"}, sep,
              {"pics\\wtb_check.bmp", "入账", "ue_fukuan", "入账"},
              {"pics\\check.bmp", "审核", "ue_sh", "审核"},
              {"pics\\checknot.bmp", "反审核", "ue_fsh", "反审核"},  sep,
              {"pics\\wtb_exit.bmp", "退出", "ue_close", "退出"},     sep};
    case form_kind::reception:
      return {{"pics\\wtb_new.bmp", "新单", "Ue_insert", "新单"},     sep,
              {"pics\\wtb_del.bmp", "删除", "ue_delete", "删除"},     sep,
              {"pics\\wtb_save.bmp", "保存", "ue_save", "保存"},      sep,
              {"pics\\wtb_print.bmp", "打印", "ue_print", "打印"},    sep,
              {"pics\\wtb_find.bmp", "查询单据", "ue_find", "查询单据"}, sep,
              {"pics\\wtb_other.bmp", "维修历史", "ue_wxls", "维修历史"},
              {"pics\\wtb_other.bmp", "转派工单", "ue_pgd", "转派工单"}, sep,
              {"pics\\wtb_exit.bmp", "退出", "ue_close", "退出"},     sep};
    case form_kind::checkout:
      return {{"pics\\wtb_del.bmp", "删除", "ue_delete", "删除"},     sep,
              {"pics\\wtb_save.bmp", "保存", "ue_save", "保存"},      sep,
              {"pics\\wtb_save.bmp", "查询单据", "ue_find", "查询单据"}, sep,
              {"pics\\wtb_check.bmp", "入账", "ue_fukuan", "入账"},
              {"pics\\check.bmp", "审核", "ue_sh", "审核"},
              {"pics\\checknot.bmp", "反审核", "ue_fsh", "反审核"},  sep,
              {"pics\\wtb_print.bmp", "打印", "ue_print", "打印"},    sep,
              {"pics\\exit.bmp", "退出", "ue_close", "退出"},          sep};
  }
  return {};
}

}  // namespace orderform
