/*
 * Prints a grid's current rows through another DataWindow layout, copying them in memory. on_open
 * unpacks the str_print, loads the layout, then lets copy_rows fill it; that order matters because
 * the columns to fill are read from the loaded layout. If one of these steps fails, a message is
 * shown and the window is closed.
 */
#include "baselib/win_report_bz.h"

#include <any>

#include "forms/core/message.h"
#include "forms/dwui/datawindow.h"
#include "forms/ui/messagebox.h"

FORMS_REGISTER(win_report_bz, window);

win_report_bz::win_report_bz() {
  set_windowtype(forms::window_type::response);
  set_title("打印");
  resize(3483, 1808);
  set_titlebar(true);
  set_controlmenu(true);
  set_resizable(false);
  set_center(true);

  dw_1 = add<forms::datawindow>("dw_1", 9, 8, 3447, 1536);
  dw_1->set_vscrollbar(true);
  dw_1->set_hscrollbar(true);

  cb_print = add<forms::commandbutton>("cb_print", 2240, 1580, 320, 108);
  cb_print->set_text("打印(&P)");
  cb_print->set_taborder(10);
  cb_print->set_default(true);
  cb_print->script("clicked", [this] { of_print(); });

  cb_preview = add<forms::commandbutton>("cb_preview", 2651, 1580, 320, 108);
  cb_preview->set_text("预览(&V)");
  cb_preview->set_taborder(20);
  cb_preview->script("clicked", [this] { of_preview(); });

  cb_close = add<forms::commandbutton>("cb_close", 3062, 1580, 320, 108);
  cb_close->set_text("退出(&X)");
  cb_close->set_taborder(30);
  cb_close->set_cancel(true);
  cb_close->script("clicked", [this] { forms::close(this); });
}

void win_report_bz::on_open() {
  super::on_open();
  const std::any* s = forms::message().powerobjectparm.structure();
  // The pointer form of any_cast gives null for another type instead of throwing, so one test
  // covers a missing structure and a wrong one.
  const str_print* p = s ? std::any_cast<str_print>(s) : nullptr;
  if (!p) {
    forms::messagebox("错误", "没有要打印的报表！", forms::stop_sign);
    forms::close(this);
    return;
  }
  istr_print = *p;
  if (!istr_print.name.empty()) set_title(istr_print.name);
  if (dw_1->set_dataobject(istr_print.dw_object) != 1) {
    forms::messagebox("错误", "报表格式“" + istr_print.dw_object + "”不存在！", forms::stop_sign);
    forms::close(this);
    return;
  }
  // A grid with no rows still passes: copy_rows fails when dw is not a DataWindow control or a row
  // cannot be inserted.
  if (!copy_rows()) {
    forms::messagebox("错误", "没有要打印的数据！", forms::stop_sign);
    forms::close(this);
    return;
  }
  if (!istr_print.name.empty()) dw_1->set_property("DataWindow.Print.DocumentName", istr_print.name);
}

bool win_report_bz::copy_rows() {
  auto* source = dynamic_cast<forms::datawindow*>(istr_print.dw.get());
  if (!source) return false;
  forms::dw_engine& from = source->engine();
  forms::dw_engine& to = dw_1->engine();
  // The pairs of columns of the same name.
  std::vector<std::pair<int, int>> pairs;
  // Matching by name leaves the layout free in its column order: a field in grid column 4 and
  // layout column 2 gives the pair (4, 2). A layout column the grid lacks is not filled.
  for (int c = 1; c <= to.column_count(); ++c)
    if (int f = from.column_number(to.column(c)->name); f > 0) pairs.emplace_back(f, c);
  to.reset();
  for (long r = 1; r <= from.row_count(); ++r) {
    const long n = to.insert_row(0);
    if (n < 1) return false;
    for (const auto& [f, t] : pairs) to.set_item_quiet(n, t, from.get_item(r, f));
  }
  // Clears the update flags, so the copied rows do not count as changes to be saved.
  to.reset_update();
  if (to.row_count() > 0) to.set_row(1);
  return true;
}

int win_report_bz::of_print() {
  if (dw_1->print() == 1) return 1;
  forms::messagebox("错误", "打印失败：没有可用的打印机！", forms::stop_sign);
  return -1;
}

int win_report_bz::of_preview() {
  if (dw_1->print_preview() == 1) return 1;
  forms::messagebox("错误", "打印预览失败！", forms::stop_sign);
  return -1;
}
