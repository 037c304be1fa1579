#pragma once
// 操作权限设置: the grants of one operator at a time. The operators are listed on the left (dw_1);
// on the right (dw_2) the functions of the catalogue sys_purview_list, grouped by their type, each
// with a check box that says whether the operator holds it. A group's own row checks or unchecks
// its whole group; 全选 / 全不选 all of them. 保存 replaces the operator's grants of the catalogued
// functions in one unit of work (grants of codes the catalogue does not hold are left as they are).
// Choosing another operator with unsaved checks asks first. Changed grants take effect when that
// operator next signs in (the window says so; also for one's own).
//
// Only an operator who holds its menu code (0803) can open it, whoever opens it by class name.
#include <string>

#include "baselib/u_dw.h"
#include "baselib/w_public_window.h"
#include "forms/ui/controls.h"

class w_s_purview2 : public w_public_window {
  FORMS_CLASS(w_s_purview2, w_public_window)

 public:
  static constexpr const char* permission_code = "0803";

  forms::statictext* st_1 = nullptr;
  u_dw* dw_1 = nullptr;  // the operators
  forms::statictext* st_2 = nullptr;
  u_dw* dw_2 = nullptr;  // the functions of the operator chosen
  forms::statictext* st_note = nullptr;
  forms::statictext* st_status = nullptr;

  w_s_purview2();
  void on_open() override;
  long on_resize(unsigned long sizetype, int newwidth, int newheight) override;

  // 保存: 1 stored (or nothing to store), -1 nothing stored (the user was told why).
  long ue_save(forms::value abswitch) override;
  long ue_retrieve() override;
  void ue_select_all();
  void ue_select_none();

  // The operator whose grants are shown ("" before one is chosen).
  const std::string& of_operator() const { return operid_; }
  // Shows an operator's grants (asking first when checks are unsaved): 1 shown, 0 kept.
  int of_choose(long operator_row);
  // Checks or unchecks a function by its code, or a whole group by its row, as a click does.
  void of_check(long row, bool on);
  // The codes checked now.
  std::vector<std::string> of_checked() const;

 private:
  void read_grants();
  void set_group(long group_row, bool on);
  void refresh_group_rows();
  void show_operator();
  long current_operator_row_ = 0;
  std::string operid_, opername_;
  bool choosing_ = false;
};
