/*
 * Turns an address string into a base URL with its scheme, host and port, or into an error text.
 * parse_address() trims and parses strictly, rejects parts an address may not have and applies the
 * loopback rule for http before it hands out a result.
 */
#include "smsapi/gateway_address.h"

#include <QHostAddress>

#include "smsapi/texts.h"

namespace smsapi::detail {

namespace {

bool is_loopback(const QString& host) {
  if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
  // Text that is not a numeric address gives a null QHostAddress; no name is looked up.
  const QHostAddress a(host);
  return !a.isNull() && a.isLoopback();
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

std::optional<gateway_address> parse_address(std::string_view address, std::string* error) {
  const auto fail = [error](std::string text) -> std::optional<gateway_address> {
    if (error) *error = std::move(text);
    return std::nullopt;
  };
  address = trimmed(address);
  if (address.empty()) return fail(text::no_address());
  QUrl url(QString::fromUtf8(address.data(), static_cast<qsizetype>(address.size())), QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
      !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment())
    return fail(text::invalid_address());
  gateway_address g;
  g.tls = scheme == QLatin1String("https");
  if (!g.tls && !is_loopback(url.host())) return fail(text::http_refused());
  QString path = url.path();
  // Resolving a request against ".../cgi" would drop "cgi", as everything after the last slash is
  // replaced. An empty path becomes "/".
  if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
  url.setPath(path);
  g.base = url;
  g.host = url.host().toStdString();
  // The scheme's default port stands in when the address names none.
  g.port = url.port(g.tls ? 443 : 80);
  if (error) error->clear();
  return g;
}

}  // namespace smsapi::detail
