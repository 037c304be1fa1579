/*
 * Shows the notice with the message page's address, or a no-news text when is_minimessageurl is
 * null or blank; the early return keeps the null from being dereferenced.
 */
#include "baselib/w_vnkmessage.h"

#include "appcore/globals/globals.h"
#include "forms/core/text.h"

FORMS_REGISTER(w_vnkmessage, window);

w_vnkmessage::w_vnkmessage() { set_title("消息"); }

void w_vnkmessage::on_open() {
  super::on_open();
  if (forms::trim(is_minimessageurl.value_or("")).empty()) {
    show_notice("睿岱川消息", "暂时没有新的消息。", "");
    return;
  }
  show_notice("睿岱川消息", "有一条新的消息，请点击“打开网页”查看。", *is_minimessageurl);
}
