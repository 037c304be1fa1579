/*
 * Replaces the running frame when another operator signs in. on_open saves the current operator,
 * the inherited sign-in sets the new one, and of_open_frame then closes the old frames and opens a
 * new one.
 */
#include "repairdesk/frame/w_login.h"

#include <vector>

#include "appcore/globals/globals.h"
#include "repairdesk/frame/frame_close.h"
#include "repairdesk/frame/frame_class.h"

FORMS_REGISTER(w_login, window);

void w_login::on_open() {
  // Saved at opening because sign_in overwrites these globals before it calls of_open_frame.
  previous_operid_ = gs_operid;
  previous_employee_no_ = gs_employee_no;
  previous_opername_ = gs_opername;
  super::on_open();
}

bool w_login::of_open_frame() {
  // The frames are gathered first, since closing one changes the set of open windows; a reference
  // whose window has gone is skipped below.
  std::vector<forms::ref<forms::window>> frames;
  for (forms::window* w : forms::open_windows())
    if (w->windowtype() == forms::window_type::mdi && !w->is_sheet()) frames.emplace_back(w);
  // The new operator gets a frame of the class the previous one had.
  std::string frame_class = repairdesk::signin_frame_class();
  for (const auto& f : frames) {
    if (!f) continue;
    // The class is read before the close, after which the frame may no longer exist.
    if (repairdesk::is_frame_class(f->classname())) frame_class = f->classname();
    if (repairdesk::close_frame_quietly(*f, repairdesk::frame_close_kind::relogin) != 1) {
      // Puts the old operator back; the false result keeps the login window open.
      gs_operid = previous_operid_;
      gs_employee_no = previous_employee_no_;
      gs_opername = previous_opername_;
      return false;
    }
  }
  forms::open(frame_class);
  return true;
}
