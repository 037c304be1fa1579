#include "baselib/inet.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QThread>
#include <QUrl>
#include <memory>

#include "baselib/nvo_inetresult.h"
#include "forms/core/text.h"
#include "forms/sys/env.h"
#include "forms/sys/settings.h"

FORMS_REGISTER(inet, nonvisual);

namespace {

constexpr qint64 max_reply_bytes = 1 << 20;

// The reply as text: UTF-8 when it is valid UTF-8, else GBK, as the service's pages were written.
std::string reply_text(const QByteArray& body) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString s = utf8.decode(body);
  if (!utf8.hasError()) return s.toStdString();
  return forms::from_gbk(std::string_view(body.constData(), static_cast<std::size_t>(body.size())));
}

}  // namespace

int inet::timeout_ms() {
  const long seconds = forms::settings().get_long("update", "timeout", 10);
  return static_cast<int>(seconds < 1 ? 1000 : seconds > 300 ? 300000 : seconds * 1000);
}

int inet::geturl(std::string_view url, nvo_inetresult& result) {
  const QUrl address(QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size())), QUrl::StrictMode);
  if (!address.isValid() || address.host().isEmpty() ||
      (address.scheme() != QLatin1String("http") && address.scheme() != QLatin1String("https")))
    return -1;
  const int wait = timeout_ms();

  // The request runs on a thread of its own with its own event loop, so that the caller's windows
  // get no events while it waits: the request blocks them.
  bool ok = false;
  QByteArray body;
  std::unique_ptr<QThread> worker(QThread::create([&] {
    QNetworkAccessManager manager;
    QNetworkRequest request(address);
    request.setTransferTimeout(wait);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, reply.get(), [&reply](qint64 received, qint64) {
      if (received > max_reply_bytes) reply->abort();
    });
    if (!reply->isFinished()) loop.exec();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() == QNetworkReply::NoError && status >= 200 && status < 300) {
      body = reply->read(max_reply_bytes);
      ok = true;
    }
  }));
  worker->start();
  worker->wait();
  if (!ok) return -1;
  result.is_result = reply_text(body);
  return 1;
}

int inet::hyperlinktourl(std::string_view url) { return forms::open_url(url) ? 1 : -1; }

int getcontextservice(std::string_view name, forms::owned<inet>& service) {
  if (!forms::equals_ignoring_case(name, "Internet")) return -1;
  service = forms::create<inet>();
  return 1;
}
