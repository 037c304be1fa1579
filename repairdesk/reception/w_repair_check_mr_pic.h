#pragma once
// The car pictures of one order (opened with the order number as its text parameter; also under
// the class name w_picture2). The list dw_1 holds the order's picture rows (a file's full path and
// a remark); 新增 appends a row for the order, 删除 removes the current row, 选择图片 in a row picks
// that row's file in the file dialog, a click on a row shows its picture in dw_2, 保存 stores the
// list's changes in one unit of work and 退出 closes (unsaved changes are dropped). A path longer
// than the column's 200 characters is refused with a message and never stored.
#include <string>

#include "baselib/u_dw.h"
#include "forms/ui/controls.h"
#include "forms/ui/window.h"

class w_repair_check_mr_pic : public forms::window {
  FORMS_CLASS(w_repair_check_mr_pic, forms::window)

 public:
  forms::commandbutton* cb_5 = nullptr;  // 保存
  forms::commandbutton* cb_4 = nullptr;  // 删除
  forms::commandbutton* cb_3 = nullptr;  // 新增
  forms::commandbutton* cb_2 = nullptr;  // 退出
  forms::commandbutton* cb_1 = nullptr;  // 打印 (hidden, no action)
  u_dw* dw_2 = nullptr;                  // the picture view
  u_dw* dw_1 = nullptr;                  // the picture list
  std::string is_ywcode;

  w_repair_check_mr_pic();
  void on_open() override;

  // 保存: 1 stored, -1 not (the message has been shown).
  int of_save();
  // 选择图片 in row `row`: 1 a file was set, 0 cancelled or refused.
  int of_select_picture(long row);
  // Shows the picture of the list's current row.
  void of_show_current();

  // The most characters a stored path may have.
  static constexpr long max_path = 200;
};
