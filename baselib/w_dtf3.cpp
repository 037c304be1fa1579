/*
 * Shows the configured version and update address as a notice, without contacting the update
 * service itself.
 */
#include "baselib/w_dtf3.h"

#include "forms/core/text.h"

FORMS_REGISTER(w_dtf3, window);

w_dtf3::w_dtf3() { set_title("在线升级"); }

void w_dtf3::on_open() {
  super::on_open();
  const std::string address = configuration("Update", "UpdateURL");
  const std::string version = configuration("Update", "localver");
  // An address of blanks counts as unconfigured; a missing version is merely shown as unknown.
  if (forms::trim(address).empty()) {
    show_notice("在线升级", "尚未配置在线升级服务。", "");
    return;
  }
  show_notice("在线升级",
              "当前版本：" + (version.empty() ? std::string("未知") : version) +
                  "。\r\n可在升级网页查看并下载新版本，由您自行安装。本程序不会自动下载或运行任何文件。",
              address);
}
