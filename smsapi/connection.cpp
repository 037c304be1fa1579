/*
 * Carries out blocking form POSTs on a private worker thread and turns whatever comes back into a
 * reply with an outcome. The constructor starts the thread and creates the network manager on it.
 * post() encodes the form and hands it to run_post() on that thread, which spins a local event
 * loop until the reply finishes or is aborted by a timer or the size limit, and then classifies
 * the result. Failures of a request come back as an outcome with a text.
 */
#include "smsapi/connection.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <algorithm>

#include "smsapi/texts.h"
#include "smsapi/wipe.h"

namespace smsapi::detail {

namespace {

// Network-layer and proxy errors: the connection failed or broke.
bool is_transport_error(QNetworkReply::NetworkError e) { return e > QNetworkReply::NoError && e < 200; }

}  // namespace

connection::connection(gateway_address address, QSslConfiguration ssl, int connect_ms)
    : address_(std::move(address)), ssl_(std::move(ssl)), connect_ms_(connect_ms) {
  // Created without a parent, because Qt refuses to move an object that has one to another thread.
  context_ = new QObject;
  context_->moveToThread(&thread_);
  thread_.setObjectName(QStringLiteral("smsapi session"));
  thread_.start();
  // Blocks until the manager exists, so post() can use manager_ as soon as the constructor
  // returns. The manager has to be created on the thread that will use it.
  QMetaObject::invokeMethod(
      context_,
      [this] {
        manager_ = new QNetworkAccessManager(context_);
        manager_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
      },
      Qt::BlockingQueuedConnection);
}

connection::~connection() {
  // The order matters: the manager is deleted on its own thread while that thread's event loop
  // still runs, then the loop is ended and joined. Only after that may context_ be deleted from
  // here.
  QMetaObject::invokeMethod(
      context_,
      [this] {
        delete manager_;
        manager_ = nullptr;
      },
      Qt::BlockingQueuedConnection);
  thread_.quit();
  thread_.wait();
  delete context_;
}

reply connection::post(std::string_view endpoint, const form_fields& fields, int wait_ms, int wait_seconds) {
  const QUrl url = address_.base.resolved(QUrl(QString::fromLatin1(endpoint.data(), static_cast<qsizetype>(endpoint.size()))));
  QByteArray body = encode_form(fields);
  reply r;
  // Capturing by reference works because the caller is blocked until the lambda has run. Called
  // from thread_ itself, this would deadlock.
  QMetaObject::invokeMethod(
      context_, [&] { r = run_post(url, body, wait_ms, wait_seconds); }, Qt::BlockingQueuedConnection);
  wipe(body);
  return r;
}

reply connection::run_post(const QUrl& url, const QByteArray& body, int wait_ms, int wait_seconds) {
  QNetworkRequest request(url);
  request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded; charset=UTF-8"));
  // A redirect would carry the password elsewhere: a 3xx is an answer like any other status.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
  if (address_.tls) request.setSslConfiguration(ssl_);

  std::unique_ptr<QNetworkReply> rep(manager_->post(request, body));
  // Qt stops reading from the socket while this much is unread, so a reply never grows beyond it
  // plus what has been taken.
  rep->setReadBufferSize(16 * 1024);

  QByteArray received;
  bool too_big = false, timed_out = false, no_connection = false, certificate_refused = false, sent = false;
  // Declared after the reply and the flags, so destroyed before them. The loop is the context
  // object of the connections below, and its end cuts them before what their lambdas refer to is
  // gone.
  QEventLoop loop;
  QTimer call_timer, connect_timer;
  call_timer.setSingleShot(true);
  connect_timer.setSingleShot(true);
  // abort() makes the reply emit finished(), which ends the loop. The flag records the real cause,
  // since the reply itself then reports only a cancelled operation.
  QObject::connect(&call_timer, &QTimer::timeout, &loop, [&] {
    timed_out = true;
    rep->abort();
  });
  // Limits the time until the request has gone out; from then on only call_timer counts.
  QObject::connect(&connect_timer, &QTimer::timeout, &loop, [&] {
    if (sent) return;
    no_connection = true;
    rep->abort();
  });
  QObject::connect(rep.get(), &QNetworkReply::requestSent, &loop, [&] {
    sent = true;
    connect_timer.stop();
  });
  // The errors are not ignored, so Qt fails the handshake; the flag tells this case from other
  // failed connections.
  QObject::connect(rep.get(), &QNetworkReply::sslErrors, &loop, [&](const QList<QSslError>&) { certificate_refused = true; });
  QObject::connect(rep.get(), &QNetworkReply::metaDataChanged, &loop, [&] {
    bool ok = false;
    // Without a Content-Length, ok stays false and the limit is left to take(). An announced 65536
    // bytes pass, 65537 do not.
    const qint64 announced = rep->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
    if (ok && announced > max_reply_bytes) {
      too_big = true;
      rep->abort();
    }
  });
  const auto take = [&] {
    while (!too_big && rep->bytesAvailable() > 0) {
      // Asks for at most one byte beyond the limit: with 65000 bytes received it reads up to 537,
      // and a total of 65537 proves the reply too big.
      const QByteArray chunk = rep->read(max_reply_bytes + 1 - received.size());
      if (chunk.isEmpty()) break;
      received += chunk;
      if (received.size() > max_reply_bytes) {
        too_big = true;
        rep->abort();
      }
    }
  };
  QObject::connect(rep.get(), &QNetworkReply::readyRead, &loop, take);
  QObject::connect(rep.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
  call_timer.start(wait_ms);
  connect_timer.start(std::min(connect_ms_, wait_ms));
  if (!rep->isFinished()) loop.exec();
  call_timer.stop();
  connect_timer.stop();
  // Fetches what arrived with the end of the reply. This can still set too_big, so the flags are
  // judged after it.
  if (!too_big && !timed_out && !no_connection) take();

  const auto failed = [](outcome o, std::string text) {
    reply r;
    r.result = o;
    r.error_text = std::move(text);
    return r;
  };
  // The flags come before the reply's error code, which after an abort() would look like a failed
  // connection.
  if (too_big) return failed(outcome::bad_reply, text::oversized());
  if (no_connection) return failed(outcome::unreachable, text::cannot_connect(address_.host, address_.port));
  if (timed_out) return failed(outcome::unreachable, text::no_answer(wait_seconds));
  if (certificate_refused) return failed(outcome::unreachable, text::certificate(address_.host));

  const QNetworkReply::NetworkError error = rep->error();
  const int status = rep->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  // No HTTP status was received, so the failure lies before any answer: the attribute is unset and
  // toInt() gives 0.
  if (status == 0) {
    switch (error) {
      case QNetworkReply::RemoteHostClosedError: return failed(outcome::unreachable, text::dropped());
      case QNetworkReply::ProtocolFailure:
      case QNetworkReply::ProtocolUnknownError: return failed(outcome::bad_reply, text::unreadable());
      default: return failed(outcome::unreachable, text::cannot_connect(address_.host, address_.port));
    }
  }
  // A status arrived but the connection broke afterwards, so the body may be cut short. Qt's codes
  // for HTTP statuses such as 401 or 500 start above 200 and go on to the body.
  if (is_transport_error(error)) return failed(outcome::unreachable, text::dropped());
  if (error == QNetworkReply::ProtocolFailure) return failed(outcome::bad_reply, text::unreadable());

  QJsonParseError parse{};
  const QJsonDocument doc = QJsonDocument::fromJson(received, &parse);
  wipe(received);
  const bool is_object = parse.error == QJsonParseError::NoError && doc.isObject();
  if (status >= 200 && status < 300) {
    if (!is_object) return failed(outcome::bad_reply, text::unreadable());
    reply r;
    r.result = outcome::ok;
    r.body = doc.object();
    return r;
  }
  // {"error":{"code":"BALANCE","message":"..."}} with status 402 becomes a refusal. A missing
  // message is taken as empty, but without a string code the reply is reported by its status
  // alone.
  if (status >= 400 && is_object) {
    const QJsonValue e = doc.object().value(QLatin1String("error"));
    const QJsonValue code = e.toObject().value(QLatin1String("code"));
    if (e.isObject() && code.isString()) {
      const QJsonValue message = e.toObject().value(QLatin1String("message"));
      const std::string m = message.isString() ? message.toString().toStdString() : std::string();
      return failed(outcome::refused, text::gateway_error(code.toString().toStdString(), m));
    }
  }
  return failed(outcome::bad_reply, text::http_status(status));
}

QByteArray encode_form(const form_fields& fields) {
  // Written into one buffer reserved up front, so that no copy of a value is left behind by a
  // reallocation: the buffer is wiped after the request.
  std::size_t size = 0;
  // Worst case: three bytes for each input byte, plus "=" and "&". "to" with "a b" reserves 17
  // bytes and uses 8: "to=a%20b".
  for (const auto& [name, value] : fields) size += 3 * (name.size() + value.size()) + 2;
  QByteArray out;
  out.reserve(static_cast<qsizetype>(size));
  static constexpr char hex[] = "0123456789ABCDEF";
  const auto append = [&out](std::string_view s) {
    for (const char ch : s) {
      // Unsigned, since a plain char may be negative and would then index outside hex. The byte
      // 0xE4 gives "%E4".
      const auto c = static_cast<unsigned char>(ch);
      if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
          c == '_' || c == '~') {
        out += ch;
      } else {
        out += '%';
        out += hex[c >> 4];
        out += hex[c & 0x0F];
      }
    }
  };
  for (const auto& [name, value] : fields) {
    if (!out.isEmpty()) out += '&';
    append(name);
    out += '=';
    append(value);
  }
  return out;
}

}  // namespace smsapi::detail
