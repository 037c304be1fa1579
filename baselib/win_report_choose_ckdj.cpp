/*
 * Offers the layouts named in a str_print and prints or previews the current one. on_open copies
 * the structure and turns its name and object pairs into rows of dw_1; from then on the current
 * row is the record of the choice. The print and preview buttons and a double-click lead to
 * of_print, which gets the object name from of_chosen and passes it with retrieve1 to
 * print_dataobject.
 */
#include "baselib/win_report_choose_ckdj.h"

#include "appcore/globals/globals.h"
#include "forms/core/message.h"
#include "forms/dwui/datawindow.h"
#include "forms/dwui/dw_print.h"
#include "forms/sql/transaction.h"
#include "forms/ui/messagebox.h"

FORMS_REGISTER(win_report_choose_ckdj, window);

win_report_choose_ckdj::win_report_choose_ckdj() {
  set_title("打印");
  set_center(true);
  set_maxbox(false);
  set_minbox(false);
  set_resizable(false);
  resize(2000, 1700);
  st_1 = add<forms::statictext>("st_1", 40, 30, 1900, 80);
  st_1->set_text("请选择打印格式：");
  dw_1 = add<u_dw>("dw_1", 40, 120, 1900, 1160);
  dw_1->set_dataobject("d_report_choose");
  dw_1->set_vscrollbar(true);
  dw_1->set_taborder(10);
  dw_1->script("doubleclicked", [this](int x, int y, long row, forms::value dwo) -> long {
    // Row 0 means the double-click hit no row, and nothing is previewed then.
    if (row > 0) of_print(true);
    return 0;
  });
  st_rows = add<forms::statictext>("st_rows", 40, 1310, 1900, 80);
  cb_preview = add<forms::commandbutton>("cb_preview", 460, 1440, 440, 110);
  cb_preview->set_text("预览(&V)");
  // Enter previews; it does not send the report to the printer.
  cb_preview->set_default(true);
  cb_preview->set_taborder(20);
  cb_preview->script("clicked", [this] { of_print(true); });
  cb_print = add<forms::commandbutton>("cb_print", 960, 1440, 440, 110);
  cb_print->set_text("打印(&P)");
  cb_print->set_taborder(30);
  cb_print->script("clicked", [this] { of_print(false); });
  cb_close = add<forms::commandbutton>("cb_close", 1460, 1440, 440, 110);
  cb_close->set_text("退出(&X)");
  cb_close->set_cancel(true);
  cb_close->set_taborder(40);
  cb_close->script("clicked", [this] { forms::close(this); });
}

void win_report_choose_ckdj::on_open() {
  super::on_open();
  if (const str_print* p = forms::message().parm_as<str_print>()) istr_print = *p;
  const str_print& p = istr_print;
  const std::pair<const std::string*, const std::string*> offered[] = {
      {&p.name, &p.dw_object},       {&p.name1, &p.dw_object1},   {&p.name2, &p.dw_object2},
      {&p.name3, &p.dw_object3},     {&p.name4, &p.dw_object4},   {&p.name5, &p.dw_object5},
      {&p.name6, &p.dw_object6},     {&p.name7, &p.dw_object7},   {&p.name8, &p.dw_object8},
      {&p.name9, &p.dw_object9},     {&p.name10, &p.dw_object10}, {&p.name11, &p.dw_object11},
      {&p.name12, &p.dw_object12},   {&p.name13, &p.dw_object13}};
  for (const auto& [name, object] : offered) {
    // Unnamed slots are skipped, so row numbers need not match the suffixes: with name and name2
    // set and name1 empty, name2 is row 2. The object is therefore kept in the row beside its
    // name.
    if (name->empty()) continue;
    const long r = dw_1->insert_row(0);
    dw_1->set_item(r, "name", forms::value(*name));
    dw_1->set_item(r, "dw_object", forms::value(*object));
  }
  dw_1->reset_update();
  if (dw_1->row_count() > 0) dw_1->set_row(1);
  st_rows->set_text("单号：" + p.retrieve1 + "    明细行数：" + std::to_string(gi_rowcount));
}

std::string win_report_choose_ckdj::of_chosen() const {
  const long r = dw_1->get_row();
  // Covers an empty list, which has no current row; the empty result makes of_print ask for a
  // choice.
  if (r < 1 || r > dw_1->row_count()) return {};
  return dw_1->get_item_string(r, "dw_object").value_or("");
}

int win_report_choose_ckdj::of_print(bool preview) {
  const std::string object = of_chosen();
  if (object.empty()) {
    forms::messagebox("提示", "请选择打印格式！");
    return -1;
  }
  // Stays empty if print_dataobject gives no reason, and the message then has just its first line.
  std::string cause;
  if (forms::print_dataobject(object, forms::sqlca(), forms::value(istr_print.retrieve1), preview, &cause) == 1)
    return 1;
  std::string text = preview ? "打印预览失败！" : "打印失败！";
  if (!cause.empty()) text += "\n" + cause;
  forms::messagebox("错误", text, forms::stop_sign);
  return -1;
}

int gf_dw_printpreview_popup(forms::datawindow* adw) {
  if (!adw) return -1;
  return adw->print_preview();
}
