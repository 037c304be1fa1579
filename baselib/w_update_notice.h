#pragma once
// The common form of the update, news and message windows that the frames open after the online
// check (w_sys_soft_update_online, w_dtf3, w_vnkpop, w_vnkmessage): a text and, when there is a
// page to show, a button that opens it in the desktop's web browser (forms::open_url, which opens
// only http:// and https:// addresses). Nothing is downloaded or run by the program itself, so an
// update is always installed by the operator from the vendor's page.
#include <string>

#include "forms/ui/controls.h"
#include "forms/ui/window.h"

class w_update_notice : public forms::window {
  FORMS_CLASS(w_update_notice, forms::window)

 public:
  w_update_notice();

  forms::statictext* st_title = nullptr;
  forms::statictext* st_text = nullptr;
  forms::statictext* st_address = nullptr;
  forms::commandbutton* cb_open = nullptr;
  forms::commandbutton* cb_close = nullptr;

  // The page the button opens ("" when none).
  const std::string& address() const { return address_; }

 protected:
  // Fills the window: heading, text and the page (the button is enabled when there is one).
  void show_notice(const std::string& heading, const std::string& text, const std::string& address);
  // The online-update configuration file's value of a key ("" when absent).
  static std::string configuration(std::string_view section, std::string_view key);

 private:
  void open_page();
  std::string address_;
};
