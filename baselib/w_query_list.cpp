/*
 * Builds the list window and loads it when it opens. A descendant calls of_set_list beforehand,
 * because on_open uses the caption and the DataWindow object set there. on_open takes the text
 * parameter from the message object into is_parm, connects the transaction and only then calls the
 * virtual of_retrieve, so an override finds both ready.
 */
#include "baselib/w_query_list.h"

#include "forms/core/message.h"
#include "forms/sql/transaction.h"
#include "forms/ui/messagebox.h"

FORMS_REGISTER(w_query_list, window);

w_query_list::w_query_list() {
  set_center(true);
  resize(3600, 2000);
  st_what = add<forms::statictext>("st_what", 40, 40, 2600, 80);
  dw_1 = add<u_dw>("dw_1", 40, 150, 3500, 1560);
  dw_1->set_vscrollbar(true);
  dw_1->set_hscrollbar(true);
  dw_1->set_taborder(10);
  cb_preview = add<forms::commandbutton>("cb_preview", 2640, 1760, 420, 108);
  cb_preview->set_text("打印预览(&V)");
  cb_preview->set_taborder(20);
  cb_preview->script("clicked", [this] {
    if (dw_1->print_preview() != 1) forms::messagebox("错误", "打印预览失败！", forms::stop_sign);
  });
  cb_close = add<forms::commandbutton>("cb_close", 3120, 1760, 420, 108);
  cb_close->set_text("退出(&X)");
  cb_close->set_cancel(true);
  cb_close->set_taborder(30);
  cb_close->script("clicked", [this] { forms::close(this); });
}

void w_query_list::of_set_list(const std::string& title, const std::string& dataobject, const std::string& caption) {
  set_title(title);
  dw_1->set_dataobject(dataobject);
  dw_1->set_property("DataWindow.Print.DocumentName", title);
  caption_ = caption;
}

void w_query_list::on_open() {
  super::on_open();
  is_parm = forms::message().stringparm;
  // The caption "单号：" with the parameter A12 shows "单号：A12"; without a caption the text stays as
  // it was.
  if (!caption_.empty()) st_what->set_text(caption_ + is_parm);
  dw_1->settransobject(forms::sqlca());
  of_retrieve();
}

long w_query_list::of_retrieve() {
  const long n = dw_1->retrieve({forms::value(is_parm)});
  // An empty list or a failed retrieve leaves the current row alone.
  if (n > 0) dw_1->set_row(1);
  return n;
}
