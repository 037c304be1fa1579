#include "smsapi/smsapi.h"

#include <QCoreApplication>
#include <QJsonValue>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "forms/sys/settings.h"
#include "smsapi/address.h"
#include "smsapi/connection.h"
#include "smsapi/texts.h"

namespace smsapi {

namespace {

using detail::connection;
using detail::outcome;
using detail::reply;

// Results below 0, by what failed (README.md).
constexpr long unknown_handle = -1;
constexpr long bad_setting = -2;
constexpr long unreachable = -3;
constexpr long bad_reply = -4;
constexpr long refused = -5;

long code_of(outcome o) {
  switch (o) {
    case outcome::ok: return 0;
    case outcome::unreachable: return unreachable;
    case outcome::bad_reply: return bad_reply;
    case outcome::refused: return refused;
  }
  return bad_reply;
}

struct waits {
  int connect_ms = 5000;
  int call_ms = 20000;
  int call_seconds = 20;
};

// [sms] connect_timeout (default 5 s) and timeout (default 20 s per call), read at each open.
waits read_waits() {
  const auto& s = forms::settings();
  const long connect = std::clamp(s.get_long("sms", "connect_timeout", 5), 1L, 120L);
  const long call = std::clamp(s.get_long("sms", "timeout", 20), 1L, 600L);
  waits w;
  w.connect_ms = static_cast<int>(connect * 1000);
  w.call_ms = static_cast<int>(call * 1000);
  w.call_seconds = static_cast<int>(call);
  return w;
}

// Certificates are checked against the system's store, or only against [sms] ca_file when set.
std::optional<QSslConfiguration> tls_configuration(std::string* error) {
  if (!QSslSocket::supportsSsl()) {
    *error = text::no_tls();
    return std::nullopt;
  }
  QSslConfiguration c = QSslConfiguration::defaultConfiguration();
  c.setPeerVerifyMode(QSslSocket::VerifyPeer);
  c.setProtocol(QSsl::TlsV1_2OrLater);
  if (const auto ca = forms::settings().path("sms", "ca_file")) {
    const QList<QSslCertificate> certificates =
        QSslCertificate::fromPath(QString::fromStdString(ca->string()), QSsl::Pem, QSslCertificate::PatternSyntax::FixedString);
    if (certificates.isEmpty()) {
      *error = text::ca_file_unreadable(ca->string());
      return std::nullopt;
    }
    c.setCaCertificates(certificates);
  }
  return c;
}

struct session {
  std::unique_ptr<connection> link;
  std::string token;
  waits wait;
  std::string error_text;
  bool unreachable = false;  // the last call did not reach the gateway
  ~session() { detail::wipe(token); }
};

struct client {
  std::mutex m;
  std::map<long, std::shared_ptr<session>> sessions;
  long next_handle = 1;
  std::string last_open_error;
  bool cleanup_registered = false;
};

client& the_client() {
  static client c;
  return c;
}

// Sessions still open when the program ends go with the Qt application, before its threads can
// no longer run; the gateway is not asked again then.
void end_all_sessions() {
  std::map<long, std::shared_ptr<session>> left;
  {
    std::lock_guard lock(the_client().m);
    left.swap(the_client().sessions);
  }
  left.clear();
}

std::shared_ptr<session> find(long h) {
  std::lock_guard lock(the_client().m);
  const auto it = the_client().sessions.find(h);
  return it == the_client().sessions.end() ? nullptr : it->second;
}

long fail_open(long code, std::string text) {
  std::lock_guard lock(the_client().m);
  the_client().last_open_error = std::move(text);
  return code;
}

long fail(session& s, long code, std::string text) {
  std::lock_guard lock(the_client().m);
  s.error_text = std::move(text);
  s.unreachable = code == unreachable;
  return code;
}

// A count of the reply: a whole number from 0 to 2^31 - 1.
std::optional<long> count_of(const QJsonValue& v) {
  if (!v.isDouble()) return std::nullopt;
  const double d = v.toDouble();
  if (!(d >= 0 && d <= 2147483647.0) || std::floor(d) != d) return std::nullopt;
  return static_cast<long>(d);
}

// A call of an open session that answers with a count in `field`.
long counted_call(long h, std::string_view endpoint, const detail::form_fields& fields, const char* field) {
  const std::shared_ptr<session> s = find(h);
  if (!s) return unknown_handle;
  detail::form_fields all{{"session", s->token}};
  all.insert(all.end(), fields.begin(), fields.end());
  const reply r = s->link->post(endpoint, all, s->wait.call_ms, s->wait.call_seconds);
  if (r.result != outcome::ok) return fail(*s, code_of(r.result), r.error_text);
  const std::optional<long> n = count_of(r.body.value(QLatin1String(field)));
  if (!n) return fail(*s, bad_reply, text::unreadable());
  {
    std::lock_guard lock(the_client().m);
    s->unreachable = false;
  }
  return *n;
}

// The caller's copy of a secret is wiped when the call returns.
struct wiped {
  std::string& s;
  ~wiped() { detail::wipe(s); }
};

}  // namespace

long wtsmsOpen(std::string server, std::string user, std::string pass) {
  const wiped keep_no_password{pass};
  std::string error;
  const std::optional<detail::gateway_address> address = detail::parse_address(server, &error);
  if (!address) return fail_open(bad_setting, error);
  QSslConfiguration ssl;
  if (address->tls) {
    const std::optional<QSslConfiguration> c = tls_configuration(&error);
    if (!c) return fail_open(bad_setting, error);
    ssl = *c;
  }
  auto s = std::make_shared<session>();
  s->wait = read_waits();
  s->link = std::make_unique<connection>(*address, ssl, s->wait.connect_ms);
  const reply r = s->link->post("v1/session", {{"user", user}, {"password", pass}}, s->wait.call_ms, s->wait.call_seconds);
  if (r.result != outcome::ok) return fail_open(code_of(r.result), r.error_text);
  const QJsonValue token = r.body.value(QLatin1String("session"));
  if (!token.isString() || token.toString().isEmpty()) return fail_open(bad_reply, text::unreadable());
  s->token = token.toString().toStdString();

  std::lock_guard lock(the_client().m);
  client& c = the_client();
  if (!c.cleanup_registered) {
    qAddPostRoutine(end_all_sessions);
    c.cleanup_registered = true;
  }
  const long h = c.next_handle++;
  c.sessions.emplace(h, std::move(s));
  return h;
}

long wtsmsSendEx(long h, std::string mobile, std::string text, long flag) {
  const std::string ctx = std::to_string(flag);
  return counted_call(h, "v1/send", {{"mobile", mobile}, {"text", text}, {"ctx", ctx}}, "accepted");
}

long wtsmsSend(long h, std::string mobile, std::string text, long flag) {
  return wtsmsSendEx(h, std::move(mobile), std::move(text), flag);
}

long wtsmsQueryAccount(long h) { return counted_call(h, "v1/balance", {}, "balance"); }

std::string wtsmsGetErrorText(long h) {
  std::lock_guard lock(the_client().m);
  client& c = the_client();
  if (h < 1) return c.last_open_error;
  const auto it = c.sessions.find(h);
  if (it == c.sessions.end()) return text::unknown_session();
  return it->second->error_text;
}

long wtsmsClose(long h) {
  std::shared_ptr<session> s;
  {
    std::lock_guard lock(the_client().m);
    const auto it = the_client().sessions.find(h);
    if (it == the_client().sessions.end()) return unknown_handle;
    s = std::move(it->second);
    the_client().sessions.erase(it);
  }
  // Best effort and short: the handle is gone whatever the gateway says, and a gateway that did
  // not answer the last call is not waited for again.
  if (!s->unreachable) {
    const int wait_ms = std::min(s->wait.connect_ms, s->wait.call_ms);
    s->link->post("v1/close", {{"session", s->token}}, wait_ms, std::max(1, wait_ms / 1000));
  }
  return 0;
}

}  // namespace smsapi
