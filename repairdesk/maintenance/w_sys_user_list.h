#pragma once
// 操作员设置: the operators (ac_operator) in the table editor: code, name and status. The password
// is never shown: 设置密码 asks for a new one twice (w_sys_user_password) and keeps its Argon2id hash
// in the row until 保存; a new operator cannot be stored without one. The operator "0000" and the
// operator signed in cannot be deleted or disabled. Deleting an operator deletes its grants in the
// same save, so a later operator of that code starts without rights.
//
// Only an operator who holds its menu code (0802) can open it, whoever opens it by class name.
#include <string>

#include "baselib/w_response.h"
#include "forms/ui/controls.h"
#include "repairdesk/maintenance/w_table_editor.h"

class w_sys_user_list : public w_table_editor {
  FORMS_CLASS(w_sys_user_list, w_table_editor)

 public:
  static constexpr const char* permission_code = "0802";

  w_sys_user_list();
  static maint_table table();

  void on_open() override;
  // 设置密码 for the current row: 1 a new hash is in the row, 0 nothing changed.
  long ue_password();

 protected:
  bool of_can_delete(long row) override;
  long of_itemchanged(long row, const std::string& column, const std::string& data) override;
  bool of_validate() override;
  int of_save_more() override;

 private:
  // Why the operator of this code may not be deleted or disabled ("" when it may).
  static std::string protected_reason(const std::string& code, const std::string& what);
};

// The new password of an operator, typed twice (opened with the operator's "code name" as its
// string parameter). 确定 closes with the password's hash string; 取消 with nothing.
class w_sys_user_password : public w_response {
  FORMS_CLASS(w_sys_user_password, w_response)

 public:
  forms::statictext* st_oper = nullptr;
  forms::statictext* st_1 = nullptr;
  forms::singlelineedit* sle_new = nullptr;
  forms::statictext* st_2 = nullptr;
  forms::singlelineedit* sle_confirm = nullptr;
  forms::commandbutton* cb_ok = nullptr;
  forms::commandbutton* cb_cancel = nullptr;

  w_sys_user_password();
  void on_open() override;
  // 确定: 1 closed with the hash, 0 stays open (the user was told why).
  int wf_ok();
};
