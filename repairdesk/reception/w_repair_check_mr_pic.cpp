/*
 * Builds the picture window's controls in the constructor and ties their events to the methods
 * below. Opening the window takes the order number from the message into is_ywcode, which then
 * filters the list, marks new rows and selects the preview. Adding, deleting and picking change
 * only the rows held in dw_1, and the database sees them when of_save writes and commits them
 * together.
 */
#include "repairdesk/reception/w_repair_check_mr_pic.h"

#include <QString>

#include "forms/core/message.h"
#include "forms/core/text.h"
#include "forms/dw/dwobject.h"
#include "forms/sql/transaction.h"
#include "forms/sql/unit_of_work.h"
#include "forms/ui/file_dialog.h"
#include "forms/ui/messagebox.h"

FORMS_REGISTER(w_repair_check_mr_pic, window);

namespace {

// The picture window under its other name.
const bool picture2_registered = [] {
  // Runs during static initialization, since the bool exists only to have the lambda called once.
  // Both class names create the same C++ class.
  forms::register_class("w_picture2", forms::class_kind::window,
                        [] { return std::unique_ptr<forms::object>(new w_repair_check_mr_pic()); });
  return true;
}();

// Counts UTF-16 units, not the bytes of the UTF-8 string: a path of 70 Chinese characters takes
// 210 bytes but counts as 70 and fits. Exactly 200 passes, 201 does not.
bool path_fits(const std::string& path) {
  return static_cast<long>(QString::fromStdString(path).size()) <= w_repair_check_mr_pic::max_path;
}

}  // namespace

w_repair_check_mr_pic::w_repair_check_mr_pic() {
  set_title("选择图片");
  set_icon(forms::app_icon);
  set_center(true);
  set_maxbox(false);
  resize(4260, 2200);

  cb_5 = add<forms::commandbutton>("cb_5", 1380, 1980, 400, 108);
  cb_5->set_text("保存");
  cb_5->set_taborder(40);
  cb_5->script("clicked", [this] { of_save(); });
  cb_4 = add<forms::commandbutton>("cb_4", 940, 1980, 400, 108);
  cb_4->set_text("删除");
  cb_4->set_taborder(30);
  cb_4->script("clicked", [this] {
    const long r = dw_1->get_row();
    // The range test covers an empty list, where there is no current row to delete.
    if (r >= 1 && r <= dw_1->row_count()) dw_1->delete_row(r);
  });
  cb_3 = add<forms::commandbutton>("cb_3", 500, 1980, 400, 108);
  cb_3->set_text("新增");
  cb_3->set_taborder(20);
  cb_3->script("clicked", [this] {
    const long current = dw_1->get_row();
    const long r = dw_1->insert_row(0);
    if (r < 1) return;
    // The order number ties the new row to this order; the list is retrieved by it, so a row
    // without it would not come back on the next opening.
    dw_1->set_item(r, "yw_code", forms::value(is_ywcode));
    // The new row is not made current.
    if (current >= 1 && current != dw_1->get_row()) dw_1->set_row(current);
  });
  cb_2 = add<forms::commandbutton>("cb_2", 2300, 24, 400, 108);
  cb_2->set_text("退出");
  cb_2->set_taborder(50);
  cb_2->script("clicked", [this] { forms::close(this); });
  cb_1 = add<forms::commandbutton>("cb_1", 1820, 24, 400, 108);
  cb_1->set_text("打印");
  cb_1->set_visible(false);

  dw_2 = add<u_dw>("dw_2", 2760, 160, 1470, 1800);
  dw_2->set_dataobject("dw_car_recevice_repair_pic1");
  dw_1 = add<u_dw>("dw_1", 24, 160, 2700, 1800);
  dw_1->set_dataobject("dw_car_recevice_repair_pic");
  dw_1->set_hscrollbar(true);
  dw_1->set_vscrollbar(true);
  dw_1->set_taborder(10);
  dw_1->script("buttonclicked", [this](long row, long action, forms::value dwo) -> long {
    if (forms::dwobject_of(dwo).name == "b_select") of_select_picture(row);
    return 0;
  });
  dw_1->script("clicked", [this](int x, int y, long row, forms::value dwo) -> long {
    of_show_current();
    return 0;
  });
  // A failed save says "保存数据错误!" and nothing of the database's text.
  dw_1->script("dberror", [](long, std::string, std::string, long, long) -> long { return 1; });
  // A typed path longer than the column holds is refused where it is typed.
  dw_1->script("itemchanged", [this](long row, forms::value dwo, std::string data) -> long {
    // Other columns pass unchecked. Returning 1 rejects the typed path, which also makes
    // accept_text in of_save fail and stops the save.
    if (forms::dwobject_of(dwo).name != "pic" || path_fits(data)) return 0;
    forms::messagebox("提示", "图片路径不能超过200个字符！", forms::icon::exclamation);
    return 1;
  });
}

void w_repair_check_mr_pic::on_open() {
  super::on_open();
  dw_1->settransobject(forms::sqlca());
  dw_2->settransobject(forms::sqlca());
  is_ywcode = forms::message().stringparm;
  dw_1->retrieve({forms::value(is_ywcode)});
}

int w_repair_check_mr_pic::of_select_picture(long row) {
  if (row < 1 || row > dw_1->row_count()) return 0;
  std::string path, file;
  const int rc = forms::get_file_open_name("请选择图片路径", path, file, "jpg",
                                           "jpg Files (*.jpg),*.jpg,bmp Files (*.bmp),*.bmp,All Files (*.*), *.*",
                                           "C:\\My Documents", 18);
  if (rc != 1) return 0;
  // The picked path is set by code rather than typed, so the limit is tested here as well; a
  // refusal leaves the row's old path in place.
  if (!path_fits(path)) {
    forms::messagebox("提示", "图片路径不能超过200个字符！", forms::icon::exclamation);
    return 0;
  }
  dw_1->set_item(row, "pic", forms::value(path));
  return 1;
}

void w_repair_check_mr_pic::of_show_current() {
  const long r = dw_1->get_row();
  if (r < 1 || r > dw_1->row_count()) return;
  dw_2->retrieve({dw_1->get_item(r, "xh"), forms::value(is_ywcode)});
}

int w_repair_check_mr_pic::of_save() {
  // Brings text still being edited into the row first, otherwise the last entry would miss the
  // update.
  if (dw_1->accept_text() != 1) return -1;  // the refusal has been shown
  forms::unit_of_work uow;
  // The second argument keeps the rows' change flags. After a failed update or commit they still
  // count as changed, so another save sends them again.
  if (dw_1->update(true, false) != 1) {
    uow.rollback();
    forms::messagebox("信息提示", "保存数据错误!");
    return -1;
  }
  if (uow.commit() != 0) {
    forms::messagebox("信息提示", "保存数据错误!");
    return -1;
  }
  // Clears the flags only once the commit has succeeded.
  dw_1->reset_update();
  forms::messagebox("提示", "数据保存成功...");
  return 1;
}
