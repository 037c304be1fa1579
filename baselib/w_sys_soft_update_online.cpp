/*
 * Fills the inherited notice with the installed version and the update page from the
 * configuration; a missing version is shown as 未知, and a missing address leaves the page button
 * disabled.
 */
#include "baselib/w_sys_soft_update_online.h"

FORMS_REGISTER(w_sys_soft_update_online, window);

w_sys_soft_update_online::w_sys_soft_update_online() { set_title("在线升级"); }

void w_sys_soft_update_online::on_open() {
  super::on_open();
  const std::string version = configuration("Update", "localver");
  show_notice("发现必须安装的新版本",
              "当前版本：" + (version.empty() ? std::string("未知") : version) +
                  "。\r\n请打开升级网页，下载并安装新版本。本程序不会自动下载或运行任何文件。",
              configuration("Update", "UpdateURL"));
}
