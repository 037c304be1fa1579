/*
 * Fetches pages over HTTP or HTTPS, opens links and hands out the object that does so. geturl
 * checks the address, asks the net module for the page under a time and a size limit, and stores
 * the decoded reply in the result. Its failures return -1 and leave the result unchanged.
 */
#include "baselib/inet.h"

#include <QStringDecoder>
#include <QUrl>

#include "baselib/nvo_inetresult.h"
#include "forms/core/text.h"
#include "forms/sys/env.h"
#include "forms/sys/net.h"
#include "forms/sys/settings.h"

FORMS_REGISTER(inet, nonvisual);

namespace {

constexpr long long max_reply_bytes = 1 << 20;

// The reply as text: UTF-8 when it is valid UTF-8, else GBK, as the service's pages were written.
std::string reply_text(const std::string& body) {
  // The stateless flag makes a sequence cut off at the end an error, so such a body is read as
  // GBK.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString s = utf8.decode(QByteArrayView(body.data(), static_cast<qsizetype>(body.size())));
  if (!utf8.hasError()) return s.toStdString();
  return forms::from_gbk(body);
}

}  // namespace

int inet::timeout_ms() {
  // The seconds are held to 1 to 300: a setting of 0 gives 1000 ms and 500 gives 300000 ms.
  const long seconds = forms::settings().get_long("update", "timeout", 10);
  return static_cast<int>(seconds < 1 ? 1000 : seconds > 300 ? 300000 : seconds * 1000);
}

int inet::geturl(std::string_view url, nvo_inetresult& result) {
  const QUrl address(QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size())), QUrl::StrictMode);
  if (!address.isValid() || address.host().isEmpty() ||
      (address.scheme() != QLatin1String("http") && address.scheme() != QLatin1String("https")))
    return -1;
  const int wait = timeout_ms();

  const forms::net::calls* net = forms::net::module();
  if (!net) return -1;
  const forms::net::get_reply reply = net->http_get(std::string(url), wait, max_reply_bytes);
  if (!reply.ok) return -1;
  result.is_result = reply_text(reply.body);
  return 1;
}

int inet::hyperlinktourl(std::string_view url) { return forms::open_url(url) ? 1 : -1; }

int getcontextservice(std::string_view name, forms::owned<inet>& service) {
  // Upper and lower case are alike here, and service is assigned only on a match.
  if (!forms::equals_ignoring_case(name, "Internet")) return -1;
  service = forms::create<inet>();
  return 1;
}
