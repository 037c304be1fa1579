#pragma once
// One session's way to the gateway: a thread of its own with its own network access manager, so
// that a call blocks its caller without running any of the caller's events, and the session's
// requests share one connection (one TLS handshake per session).
#include <QJsonObject>
#include <QSslConfiguration>
#include <QThread>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "smsapi/gateway_address.h"

class QNetworkAccessManager;

namespace smsapi::detail {

// How a call ended.
enum class outcome {
  ok,          // a 2xx reply whose body is a JSON object
  unreachable, // no connection, no answer in time, the connection dropped, the certificate refused
  bad_reply,   // an HTTP status without the protocol's error, an unreadable or oversized reply
  refused,     // the protocol's error object
};

struct reply {
  outcome result = outcome::unreachable;
  QJsonObject body;        // ok: the reply
  std::string error_text;  // otherwise: the failure's text
};

// Replies above this size are refused.
inline constexpr qint64 max_reply_bytes = 64 * 1024;

using form_fields = std::vector<std::pair<std::string_view, std::string_view>>;

class connection {
 public:
  // `ssl` is used for an https address.
  connection(gateway_address address, QSslConfiguration ssl, int connect_ms);
  ~connection();
  connection(const connection&) = delete;
  connection& operator=(const connection&) = delete;

  // POSTs the form to base + endpoint ("v1/send") and waits for the reply, at most `wait_ms`;
  // `wait_seconds` is the wait as the failure's text names it.
  reply post(std::string_view endpoint, const form_fields& fields, int wait_ms, int wait_seconds);

 private:
  reply run_post(const QUrl& url, const QByteArray& body, int wait_ms, int wait_seconds);

  gateway_address address_;
  QSslConfiguration ssl_;
  int connect_ms_;
  QThread thread_;
  QObject* context_ = nullptr;          // lives on thread_
  QNetworkAccessManager* manager_ = nullptr;  // a child of context_
};

// UTF-8 form encoding: every byte but the unreserved ones (A-Z a-z 0-9 - . _ ~) percent-encoded.
QByteArray encode_form(const form_fields& fields);

}  // namespace smsapi::detail
