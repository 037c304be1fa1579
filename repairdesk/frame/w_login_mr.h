#pragma once
// The sign-in window. The operator picks a code from the list of all operators (ac_operator), sees
// the name that belongs to it and types the password. A successful sign-in stores the operator in
// gs_operid, gs_employee_no and gs_opername, opens the frame that the setting [frame] class names
// (frame_class.h; the main frame w_main_navig_mr by default) and closes the window with "1";
// cancelling closes it with nothing signed in.
//
// Passwords are stored as libsodium hash strings (operator_password.h). A stored value that is not
// one is an old clear-text password: it is compared as it stands and, once its operator has signed
// in, replaced by its hash.
#include <string>
#include <vector>

#include "appcore/globals/structures.h"
#include "forms/ui/controls.h"
#include "forms/ui/window.h"

class w_login_mr : public forms::window {
  FORMS_CLASS(w_login_mr, forms::window)

 public:
  forms::dropdownlistbox* ddlb_1 = nullptr;
  forms::singlelineedit* sle_password = nullptr;
  forms::statictext* st_3 = nullptr;
  forms::singlelineedit* sle_opername = nullptr;
  forms::statictext* st_2 = nullptr;
  forms::statictext* st_1 = nullptr;
  forms::commandbutton* cb_2 = nullptr;
  forms::commandbutton* cb_1 = nullptr;
  forms::picture* p_1 = nullptr;

  // The operators, in code order (czyid code, czykl name).
  std::vector<str_czygl> istr_czylist;

  w_login_mr();
  void on_open() override;

 protected:
  // Step 6 of the sign-in, after the globals are set: opens the main frame. true when the window
  // is to close with "1" (a descendant that replaces the running frame may refuse).
  virtual bool of_open_frame();

 private:
  // The name look-up of the code list: on losefocus a code without a row is refused.
  void show_name(bool on_losefocus);
  void sign_in();
  // Stores the hash of a clear-text password after its operator signed in.
  void upgrade_password(const std::string& code, const std::string& password);
};
