// The online update and message check at the end of the main frame's open event: a reachability
// test of the update host, the update request, then the news and the message request, each by the
// configuration file "hktconfiguration.dll" of the installation folder.
#include <QThread>
#include <optional>
#include <vector>

#include "appcore/globals/globals.h"
#include "baselib/gf_parsestringtoarray.h"
#include "baselib/inet.h"
#include "baselib/nvo_inetresult.h"
#include "forms/core/text.h"
#include "forms/core/value.h"
#include "forms/sys/paths.h"
#include "forms/sys/profile.h"
#include "forms/sys/settings.h"
#include "forms/ui/application.h"
#include "forms/ui/messagebox.h"
#include "forms/ui/system.h"
#include "repairdesk/frame/w_main_navig_mr.h"
#include "forms/ui/window.h"

namespace {

constexpr std::string_view ini = "hktconfiguration.dll";

std::string profile(std::string_view section, std::string_view key, std::string_view default_value = "") {
  return forms::profile_string(ini, section, key, default_value);
}

// A field of a reply, counted from 1; nullopt when the reply has no such field.
std::optional<std::string> field(const std::vector<std::string>& fields, std::size_t n) {
  if (n < 1 || n > fields.size()) return std::nullopt;
  return fields[n - 1];
}

// Whether `version` is newer than `known`, both read as decimal numbers; a text that is no number
// is not newer and has nothing newer than it.
bool newer(const std::string& version, const std::string& known) {
  const auto v = forms::to_dec(version), k = forms::to_dec(known);
  return v && k && *v > *k;
}

// A missing-file message: the text, then whom to ask and, when set, the support address.
std::string with_support(std::string_view text) {
  std::string out = std::string(text) + "\r\n" + forms::settings().support_contact();
  const std::string address = forms::trim(forms::settings().support_address());
  if (!address.empty()) out += "\r\n" + address;
  return out;
}

}  // namespace

struct w_main_navig_mr::news_kind {
  std::string_view missing_file, missing_address, path;
  std::optional<std::string>* version;
  std::optional<std::string>* address;
  std::string_view last_shown_key, switch_key;
};

int w_main_navig_mr::of_connect_sock_web(const std::string& as_url) {
  if (!ole_winsock) return -1;
  if (ole_winsock->state() == 7) return 1;
  if (ole_winsock->state() != 6) {
    ole_winsock->close();
    ole_winsock->set_remotehost(as_url);
    ole_winsock->set_remoteport(forms::settings().update_port());
    ole_winsock->connect();
  }
  forms::ref<forms::window> self(this);
  const forms::time start = forms::now().time();
  for (;;) {
    const bool pending = forms::yield();
    // The frame may have been closed while the messages ran.
    if (!self || !is_open()) return -1;
    ib_socket_connecting = true;
    if (ole_winsock->state() == 7) break;
    const long passed = start.seconds_after(forms::now().time());
    if (passed < 0 || passed > 5) break;
    if (!pending) QThread::msleep(5);
  }
  ib_socket_connecting = false;
  return ole_winsock->state() == 7 ? 1 : -1;
}

void w_main_navig_mr::of_update_check() {
  // An installation without an update host has the check switched off.
  if (forms::trim(gs_host).empty()) return;
  if (of_connect_sock_web(gs_host) != 1) return;
  forms::ref<forms::window> self(this);

  forms::owned<nvo_inetresult> l_result = forms::create<nvo_inetresult>();
  forms::owned<inet> l_inet;
  getcontextservice("Internet", l_inet);
  if (!forms::file_exists(ini)) {
    forms::messagebox("提示", with_support("获取升级内核模块丢失，不能升级！"));
    return;
  }
  const std::string ls_url = profile("Update", "UpdateURL");
  if (ls_url.empty()) return;
  if (l_inet->geturl(ls_url + "index.asp?action=Auto", *l_result) < 1) return;
  const std::string ls_text = forms::trim(l_result->is_result);
  l_result.reset();
  if (ls_text.empty()) return;

  std::vector<std::string> fields;
  gf_parsestringtoarray(ls_text, fields);
  const std::string localver = profile("Update", "localver");
  const auto newest = field(fields, 1);
  if (newest && newer(*newest, localver)) {
    if (field(fields, 2) == "1") {
      forms::open_class("w_sys_soft_update_online");
    } else if (profile("Update", "autoUpdate", "0") == "1") {
      forms::open_class("w_dtf3");
    }
    if (!self || !is_open()) return;
  }

  if (ue_miniweb() == 1) {
    forms::open_class("w_vnkpop");
    forms::set_profile_string(ini, "web", "miniweblocalver", is_serverminiwebver.value_or(""));
  }
  if (!self || !is_open() || forms::halting()) return;
  if (ue_minimessage() == 1) {
    forms::open_class("w_vnkmessage");
    forms::set_profile_string(ini, "web", "minimesagelocalver", is_serverminimessagever.value_or(""));
  }
}

int w_main_navig_mr::ue_miniweb() {
  return check_news({"获取升级内核模块丢失，不能升级！", "获取升级配置文件地址失败！", "index.asp?action=miniweb",
                     &is_serverminiwebver, &is_miniweburl, "miniweblocalver", "miniweb"});
}

int w_main_navig_mr::ue_minimessage() {
  return check_news({"获取内核模块丢失，不能弹出消息,请重新安装软件修复！", "获取配置文件地址失败！",
                     "index.asp?action=minimessage", &is_serverminimessagever, &is_minimessageurl,
                     "minimesagelocalver", "minimessage"});
}

int w_main_navig_mr::check_news(const news_kind& k) {
  forms::owned<nvo_inetresult> l_result = forms::create<nvo_inetresult>();
  forms::owned<inet> l_inet;
  getcontextservice("Internet", l_inet);
  if (!forms::file_exists(ini)) {
    forms::messagebox("提示", with_support(k.missing_file));
    return 0;
  }
  const std::string base = profile("web", "webURL");
  if (base.empty()) {
    forms::messagebox("提示", std::string(k.missing_address));
    forms::ref<forms::window> self(this);
    forms::close(this);  // the exit question decides whether the program ends here
    if (!self || !is_open() || forms::halting()) return 0;
  }
  l_inet->geturl(base + std::string(k.path), *l_result);
  std::vector<std::string> fields;
  gf_parsestringtoarray(forms::trim(l_result->is_result), fields);
  l_result.reset();

  *k.version = field(fields, 1);
  *k.address = field(fields, 3);
  const auto forced = field(fields, 2);
  const std::string last_shown = profile("web", k.last_shown_key);
  if (forced == "1") return 1;
  const auto version = field(fields, 1);
  if (version && newer(*version, last_shown) && profile("Update", k.switch_key, "0") == "1") return 1;
  return 0;
}
