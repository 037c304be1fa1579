// The module smsapi_client: the sessions, their handles and their connections (client.h).
#include "smsapi/client.h"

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

#include "forms/sys/shared_library.h"
#include "smsapi/connection.h"
#include "smsapi/gateway_address.h"
#include "smsapi/texts.h"
#include "smsapi/wipe.h"

namespace smsapi {

namespace {

using detail::connection;
using detail::outcome;
using detail::reply;

// Results below 0, by what failed (README.md).
constexpr long unknown_handle = -1;
// Failures share the result with handles and counts, which start at 1 and 0, so every code here
// has to stay below 0.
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
  // Reached only by a value outside the enumerators. It counts as a reply that cannot be used.
  return bad_reply;
}

// The limit of a call is kept in both units because connection::post takes both. The two must be
// set together, as 20 seconds and 20000 ms are here.
struct waits {
  int connect_ms = 5000;
  int call_ms = 20000;
  int call_seconds = 20;
};

waits waits_of(const client::open_settings& settings) {
  waits w;
  w.connect_ms = settings.connect_seconds * 1000;
  w.call_ms = settings.call_seconds * 1000;
  w.call_seconds = settings.call_seconds;
  return w;
}

// Certificates are checked against the system's store, or only against [sms] ca_file when set.
std::optional<QSslConfiguration> tls_configuration(const std::string& ca_file, std::string* error) {
  if (!QSslSocket::supportsSsl()) {
    *error = text::no_tls();
    return std::nullopt;
  }
  QSslConfiguration c = QSslConfiguration::defaultConfiguration();
  c.setPeerVerifyMode(QSslSocket::VerifyPeer);
  c.setProtocol(QSsl::TlsV1_2OrLater);
  if (!ca_file.empty()) {
    // FixedString takes the path literally, so characters such as * or [ in it are not read as a
    // pattern. An empty list covers a missing file as well as one without a PEM certificate.
    const QList<QSslCertificate> certificates =
        QSslCertificate::fromPath(QString::fromStdString(ca_file), QSsl::Pem, QSslCertificate::PatternSyntax::FixedString);
    if (certificates.isEmpty()) {
      *error = text::ca_file_unreadable(ca_file);
      return std::nullopt;
    }
    // This replaces the list of authorities instead of adding to it, so the system's store no
    // longer counts for this connection.
    c.setCaCertificates(certificates);
  }
  return c;
}

// Held through shared_ptr, so a call still running keeps its session alive after the handle is
// closed. The link, token and waits are set before the session is registered. error_text and
// unreachable change later, under the registry's mutex.
struct session {
  std::unique_ptr<connection> link;
  std::string token;
  waits wait;
  std::string error_text;
  bool unreachable = false;  // the last call did not reach the gateway
  ~session() { detail::wipe(token); }
};

// The mutex guards the map, the handle counter and the texts. Handles count up from 1 and are not
// used again, so a closed handle does not reach a later session.
struct registry {
  std::mutex m;
  std::map<long, std::shared_ptr<session>> sessions;
  long next_handle = 1;
  std::string last_open_error;
  bool cleanup_registered = false;
};

// Created at the first use. C++ guarantees that this happens once even when several threads arrive
// together.
registry& the_registry() {
  static registry r;
  return r;
}

// Sessions still open when the program ends go with the Qt application, before its threads can
// no longer run; the gateway is not asked again then.
void end_all_sessions() {
  std::map<long, std::shared_ptr<session>> left;
  {
    std::lock_guard lock(the_registry().m);
    // The sessions are moved out under the lock and destroyed after it is released, so taking down
    // connections does not hold up the mutex.
    left.swap(the_registry().sessions);
  }
  left.clear();
}

// Returns a shared copy, which stays valid after the lock is released even if close_session
// removes the entry meanwhile.
std::shared_ptr<session> find(long h) {
  std::lock_guard lock(the_registry().m);
  const auto it = the_registry().sessions.find(h);
  return it == the_registry().sessions.end() ? nullptr : it->second;
}

// A failed open has no session to hold its text, so the registry keeps it. A later successful open
// does not clear it.
long fail_open(long code, std::string text) {
  std::lock_guard lock(the_registry().m);
  the_registry().last_open_error = std::move(text);
  return code;
}

// Any failure other than unreachable clears the flag: a refusal, for example, shows that the
// gateway answered, so the close will still be sent.
long fail(session& s, long code, std::string text) {
  std::lock_guard lock(the_registry().m);
  s.error_text = std::move(text);
  s.unreachable = code == unreachable;
  return code;
}

// A count of the reply: a whole number from 0 to 2^31 - 1.
std::optional<long> count_of(const QJsonValue& v) {
  if (!v.isDouble()) return std::nullopt;
  const double d = v.toDouble();
  // The negated range test also turns away NaN, which fails every comparison. 12 passes, 12.5
  // fails at floor, and 2147483648 fails the range before the cast could overflow a 32-bit long.
  if (!(d >= 0 && d <= 2147483647.0) || std::floor(d) != d) return std::nullopt;
  return static_cast<long>(d);
}

// A call of an open session that answers with a count in `field`.
long counted_call(long h, std::string_view endpoint, const detail::form_fields& fields, const char* field) {
  const std::shared_ptr<session> s = find(h);
  if (!s) return unknown_handle;
  detail::form_fields all{{"session", s->token}};
  all.insert(all.end(), fields.begin(), fields.end());
  // Runs without the registry's mutex, so a slow gateway does not block the calls of other
  // sessions.
  const reply r = s->link->post(endpoint, all, s->wait.call_ms, s->wait.call_seconds);
  if (r.result != outcome::ok) return fail(*s, code_of(r.result), r.error_text);
  const std::optional<long> n = count_of(r.body.value(QLatin1String(field)));
  // A successful answer whose field is missing or is no valid count is still a failure to the
  // caller.
  if (!n) return fail(*s, bad_reply, text::unreadable());
  {
    std::lock_guard lock(the_registry().m);
    // The gateway answered, so a later close may ask it again. The text of an earlier failure
    // stays in place.
    s->unreachable = false;
  }
  return *n;
}

// Checks the address, prepares TLS, logs in and only then registers the session. Each failure
// before that leaves its text through fail_open and gives out no handle.
long open_session(std::string_view server, std::string_view user, std::string_view pass, const client::open_settings& settings) {
  std::string error;
  const std::optional<detail::gateway_address> address = detail::parse_address(server, &error);
  if (!address) return fail_open(bad_setting, error);
  QSslConfiguration ssl;
  if (address->tls) {
    const std::optional<QSslConfiguration> c = tls_configuration(settings.ca_file, &error);
    if (!c) return fail_open(bad_setting, error);
    ssl = *c;
  }
  auto s = std::make_shared<session>();
  s->wait = waits_of(settings);
  s->link = std::make_unique<connection>(*address, ssl, s->wait.connect_ms);
  const reply r = s->link->post("v1/session", {{"user", user}, {"password", pass}}, s->wait.call_ms, s->wait.call_seconds);
  if (r.result != outcome::ok) return fail_open(code_of(r.result), r.error_text);
  const QJsonValue token = r.body.value(QLatin1String("session"));
  if (!token.isString() || token.toString().isEmpty()) return fail_open(bad_reply, text::unreadable());
  s->token = token.toString().toStdString();

  // Taken only after the login, because fail_open locks the same non-recursive mutex and the
  // network call should not hold it.
  std::lock_guard lock(the_registry().m);
  registry& c = the_registry();
  // Tested and set under the lock, so two simultaneous opens add the clean-up routine only once.
  if (!c.cleanup_registered) {
    qAddPostRoutine(end_all_sessions);
    c.cleanup_registered = true;
  }
  const long h = c.next_handle++;
  c.sessions.emplace(h, std::move(s));
  return h;
}

// The flag travels as decimal text in the ctx field. The result is the count the gateway accepted,
// not just a yes or no.
long send_text(long h, std::string_view mobile, std::string_view text, long flag) {
  const std::string ctx = std::to_string(flag);
  return counted_call(h, "v1/send", {{"mobile", mobile}, {"text", text}, {"ctx", ctx}}, "accepted");
}

long query_account(long h) { return counted_call(h, "v1/balance", {}, "balance"); }

std::string error_text(long h) {
  std::lock_guard lock(the_registry().m);
  registry& c = the_registry();
  // A handle below 1 is what a failed open gave back, so it leads to the text of the last failed
  // open.
  if (h < 1) return c.last_open_error;
  const auto it = c.sessions.find(h);
  if (it == c.sessions.end()) return text::unknown_session();
  return it->second->error_text;
}

// Removes the handle under the lock first, so of two closes of the same handle one gets
// unknown_handle. The gateway is told afterwards, outside the lock.
long close_session(long h) {
  std::shared_ptr<session> s;
  {
    std::lock_guard lock(the_registry().m);
    const auto it = the_registry().sessions.find(h);
    if (it == the_registry().sessions.end()) return unknown_handle;
    s = std::move(it->second);
    the_registry().sessions.erase(it);
  }
  // Best effort and short: the handle is gone whatever the gateway says, and a gateway that did
  // not answer the last call is not waited for again.
  if (!s->unreachable) {
    // The shorter limit applies: with 5000 ms to connect and 20000 ms for a call, the close waits
    // 5000 ms and passes 5 seconds. The division can give 0, so the seconds are held at 1 or more.
    const int wait_ms = std::min(s->wait.connect_ms, s->wait.call_ms);
    s->link->post("v1/close", {{"session", s->token}}, wait_ms, std::max(1, wait_ms / 1000));
  }
  return 0;
}

// Only the error text is wanted here; the parsed address is dropped and no connection is made.
std::string address_error(std::string_view address) {
  std::string error;
  detail::parse_address(address, &error);
  return error;
}

// The order must follow the members of client::calls. query_account and close_session have the
// same signature, so swapping them would still compile.
constexpr client::calls the_calls{open_session, send_text, query_account, error_text, close_session, address_error};

}  // namespace
}  // namespace smsapi

// The name must equal entry_name in client.h, which holds it as text that the compiler does not
// compare. The returned table is a constant of the module, so the caller does not free it.
FORMS_MODULE_ENTRY const smsapi::client::calls* smsapi_client_calls() { return &smsapi::the_calls; }
