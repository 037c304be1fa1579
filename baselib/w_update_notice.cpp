/*
 * Lays out a notice with a heading, a text and a web address, and opens that address on request.
 * Descendants call show_notice from their open event, often with a value read through
 * configuration. It stores the trimmed address in address_, which open_page uses later.
 */
#include "baselib/w_update_notice.h"

#include "forms/core/text.h"
#include "forms/sys/env.h"
#include "forms/sys/profile.h"
#include "forms/ui/messagebox.h"

w_update_notice::w_update_notice() {
  set_center(true);
  set_maxbox(false);
  set_resizable(false);
  resize(2100, 900);

  st_title = add<forms::statictext>("st_title", 80, 60, 1940, 110);
  st_title->set_font({.face = "宋体", .points = 12, .weight = 700});
  st_title->set_textcolor(forms::colour::navy);
  st_text = add<forms::statictext>("st_text", 80, 200, 1940, 300);
  st_address = add<forms::statictext>("st_address", 80, 520, 1940, 72);
  st_address->set_textcolor(forms::rgb(0, 0, 160));
  cb_open = add<forms::commandbutton>("cb_open", 1100, 660, 460, 100);
  cb_open->set_text("打开网页(&O)");
  cb_open->set_taborder(10);
  cb_open->script("clicked", [this] { open_page(); });
  cb_close = add<forms::commandbutton>("cb_close", 1620, 660, 400, 100);
  cb_close->set_text("关闭(&C)");
  cb_close->set_taborder(20);
  cb_close->set_cancel(true);
  cb_close->script("clicked", [this] { forms::close(this); });
}

void w_update_notice::show_notice(const std::string& heading, const std::string& text, const std::string& address) {
  st_title->set_text(heading);
  st_text->set_text(text);
  // Trimmed first, so an address of blanks counts as no page.
  address_ = forms::trim(address);
  const bool page = !address_.empty();
  st_address->set_text(address_);
  cb_open->set_enabled(page);
  // Enter goes to the page button when there is a page and to the close button otherwise, so the
  // default is never a disabled button.
  cb_open->set_default(page);
  cb_close->set_default(!page);
}

std::string w_update_notice::configuration(std::string_view section, std::string_view key) {
  return forms::profile_string("hktconfiguration.dll", section, key, "");
}

void w_update_notice::open_page() {
  // A failed opening names the address, so that the operator can enter it in a browser by hand.
  if (!forms::open_url(address_))
    forms::messagebox("提示", "不能打开网页：" + address_, forms::icon::exclamation);
}
