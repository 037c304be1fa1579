/*
 * Shows the news page's address, or a nothing-to-show text when is_miniweburl is null or blank,
 * returning before the dereference.
 */
#include "baselib/w_vnkpop.h"

#include "appcore/globals/globals.h"
#include "forms/core/text.h"

FORMS_REGISTER(w_vnkpop, window);

w_vnkpop::w_vnkpop() { set_title("今日睿岱川"); }

void w_vnkpop::on_open() {
  super::on_open();
  if (forms::trim(is_miniweburl.value_or("")).empty()) {
    show_notice("今日睿岱川", "暂时没有可显示的资讯。", "");
    return;
  }
  show_notice("今日睿岱川", "有新的资讯，请点击“打开网页”查看。", *is_miniweburl);
}
