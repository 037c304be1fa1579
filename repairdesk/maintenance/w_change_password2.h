#pragma once
// 修改密码: the signed-in operator changes the password. The old password is checked against what
// ac_operator stores (a password hash, or an old clear value); the new one is typed twice and
// stored as its Argon2id hash by one UPDATE of the operator's row as it was read, committed at
// once. A wrong old password, two new ones that differ and an empty new one each get a message and
// store nothing. No password is ever shown or written anywhere but as its hash.
#include "forms/ui/controls.h"
#include "forms/ui/window.h"

class w_change_password2 : public forms::window {
  FORMS_CLASS(w_change_password2, forms::window)

 public:
  forms::statictext* st_title = nullptr;
  forms::statictext* st_oper = nullptr;
  forms::statictext* st_1 = nullptr;
  forms::singlelineedit* sle_old = nullptr;
  forms::statictext* st_2 = nullptr;
  forms::singlelineedit* sle_new = nullptr;
  forms::statictext* st_3 = nullptr;
  forms::singlelineedit* sle_confirm = nullptr;
  forms::commandbutton* cb_ok = nullptr;
  forms::commandbutton* cb_cancel = nullptr;

  w_change_password2();
  void on_open() override;
  // 确定: 1 the new password is stored (the window closes), 0 nothing stored (the user was told why).
  int wf_change();
};
