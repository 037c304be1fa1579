/*
 * Turns the text of a server setting into host, port and database, or into nullopt as soon as one
 * part does not hold. parse_database_server cuts off the scheme and the database, and
 * parse_authority then splits what is left into host and port. Both cut at the separators first
 * and undo %XX afterwards, so an encoded "/" or ":" does not act as a separator. Names and socket
 * folders are checked after decoding, so an escape cannot bring in a character those checks
 * refuse.
 */
#include "appcore/app/database_server.h"

#include <cctype>

#include "forms/core/text.h"

namespace appcore_db {

namespace {

int hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// %XX decoded; nullopt for a broken escape.
std::optional<std::string> percent_decoded(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      out += s[i];
      continue;
    }
    // An escape needs two more characters: "%4" at the end gives 2 >= 2 and is refused, while
    // "%2F" passes and becomes 2 * 16 + 15 = 47, the "/".
    if (i + 2 >= s.size()) return std::nullopt;
    const int hi = hex(s[i + 1]), lo = hex(s[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return out;
}

// What a data source's value may not hold: control characters and the connection string's own
// separators.
bool plain_text(std::string_view s) {
  for (unsigned char c : s)
    if (c < 0x20 || c == 0x7f || c == ';' || c == '{' || c == '}' || c == '=') return false;
  return true;
}

bool valid_database_name(std::string_view s) {
  if (s.empty()) return false;
  // Bytes from 0x80 up pass, so a database name in UTF-8 is accepted; as unsigned char they never
  // reach isalnum as negative values, which would be undefined.
  for (unsigned char c : s)
    if (!(std::isalnum(c) || c == '_' || c == '-' || c == '.' || c >= 0x80)) return false;
  return true;
}

bool valid_host_name(std::string_view s) {
  if (s.empty()) return false;
  for (unsigned char c : s)
    if (!(std::isalnum(c) || c == '-' || c == '.')) return false;
  return true;
}

bool valid_ipv6(std::string_view s) {
  if (s.empty()) return false;
  for (unsigned char c : s)
    if (!(std::isxdigit(c) || c == ':' || c == '.')) return false;
  return true;
}

std::optional<int> port_number(std::string_view s) {
  // At most five digits keep n at 99999 or below, so it cannot overflow before the range check;
  // "05432" gives 5432.
  if (s.empty() || s.size() > 5) return std::nullopt;
  int n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  if (n < 1 || n > 65535) return std::nullopt;
  return n;
}

// "host", "host:port", "[v6]", "[v6]:port", a socket folder with an optional ":port".
bool parse_authority(std::string_view authority, database_server& out) {
  std::string_view host = authority, port;
  if (!host.empty() && host.front() == '[') {
    const std::size_t close = host.find(']');
    if (close == std::string_view::npos) return false;
    std::string_view rest = host.substr(close + 1);
    host = host.substr(1, close - 1);
    if (!rest.empty()) {
      if (rest.front() != ':') return false;
      port = rest.substr(1);
      if (port.empty()) return false;
    }
    if (!valid_ipv6(host)) return false;
  } else if (const std::size_t colon = host.rfind(':'); colon != std::string_view::npos) {
    // Without brackets the last ":" starts the port, so a bare "fd00::20" becomes host "fd00:" and
    // port "20", and the host check then refuses it.
    port = host.substr(colon + 1);
    host = host.substr(0, colon);
    if (port.empty()) return false;
  }
  if (!port.empty()) {
    auto n = port_number(port);
    if (!n) return false;
    out.port = *n;
  }
  auto decoded = percent_decoded(host);
  if (!decoded) return false;
  if (!decoded->empty() && decoded->front() == '/') {
    if (!plain_text(*decoded)) return false;
    while (decoded->size() > 1 && decoded->back() == '/') decoded->pop_back();
  } else if (!(authority.front() == '[' || valid_host_name(*decoded))) {
    return false;
  }
  out.host = std::move(*decoded);
  return true;
}

}  // namespace

std::optional<database_server> parse_database_server(std::string_view text) {
  const std::string trimmed = forms::trim(text);
  std::string_view rest;
  for (std::string_view scheme : {std::string_view("postgresql://"), std::string_view("postgres://")}) {
    if (forms::starts_with_ignoring_case(trimmed, scheme)) {
      rest = std::string_view(trimmed).substr(scheme.size());
      break;
    }
  }
  // Empty when neither scheme matched, and also when nothing follows the scheme.
  if (rest.empty()) return std::nullopt;
  if (rest.find_first_of("@?#") != std::string_view::npos) return std::nullopt;
  // The database is what follows the last "/": a socket folder written out holds "/" itself.
  const std::size_t slash = rest.rfind('/');
  if (slash == std::string_view::npos) return std::nullopt;
  database_server out;
  auto database = percent_decoded(rest.substr(slash + 1));
  if (!database || !valid_database_name(*database)) return std::nullopt;
  out.database = std::move(*database);
  std::string_view authority = rest.substr(0, slash);
  if (authority.empty()) return std::nullopt;
  if (!parse_authority(authority, out)) return std::nullopt;
  return out;
}

}  // namespace appcore_db
