// The front of the SMS gateway client: the calls of smsapi.h, handed with the installation's
// [sms] settings to the module smsapi_client (client.h), opened at the first call.
#include "smsapi/smsapi.h"

#include <algorithm>

#include "forms/sys/settings.h"
#include "forms/sys/shared_library.h"
#include "smsapi/address.h"
#include "smsapi/client.h"
#include "smsapi/texts.h"
#include "smsapi/wipe.h"

namespace smsapi {

namespace {

// Results below 0 when the module cannot be opened (README.md).
constexpr long unknown_handle = -1;
constexpr long bad_setting = -2;

forms::module<client::calls>& the_module() {
  static forms::module<client::calls> m(client::module_file, client::entry_name);
  return m;
}

// The module's calls; null when it cannot be opened: then no session can be open.
const client::calls* the_client() { return the_module().calls(); }

std::string not_loaded() { return text::client_not_loaded(the_module().error()); }

// [sms] connect_timeout (default 5 s), timeout (default 20 s per call) and ca_file, read at each
// open.
client::open_settings read_settings() {
  const auto& s = forms::settings();
  client::open_settings o;
  o.connect_seconds = static_cast<int>(std::clamp(s.get_long("sms", "connect_timeout", 5), 1L, 120L));
  o.call_seconds = static_cast<int>(std::clamp(s.get_long("sms", "timeout", 20), 1L, 600L));
  if (const auto ca = s.path("sms", "ca_file")) o.ca_file = ca->string();
  return o;
}

// The caller's copy of a secret is wiped when the call returns.
struct wiped {
  std::string& s;
  ~wiped() { detail::wipe(s); }
};

}  // namespace

long wtsmsOpen(std::string server, std::string user, std::string pass) {
  const wiped keep_no_password{pass};
  const client::calls* c = the_client();
  if (!c) return bad_setting;
  return c->open(server, user, pass, read_settings());
}

long wtsmsSendEx(long h, std::string mobile, std::string text, long flag) {
  const client::calls* c = the_client();
  return c ? c->send(h, mobile, text, flag) : unknown_handle;
}

long wtsmsSend(long h, std::string mobile, std::string text, long flag) {
  return wtsmsSendEx(h, std::move(mobile), std::move(text), flag);
}

long wtsmsQueryAccount(long h) {
  const client::calls* c = the_client();
  return c ? c->query_account(h) : unknown_handle;
}

std::string wtsmsGetErrorText(long h) {
  const client::calls* c = the_client();
  if (!c) return h < 1 ? not_loaded() : text::unknown_session();
  return c->error_text(h);
}

long wtsmsClose(long h) {
  const client::calls* c = the_client();
  return c ? c->close(h) : unknown_handle;
}

std::string address_error(std::string_view address) {
  const client::calls* c = the_client();
  return c ? c->address_error(address) : not_loaded();
}

}  // namespace smsapi
