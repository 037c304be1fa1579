#pragma once
// Overwriting the bytes of a buffer that held a secret (a password, a session token, a request
// body) before it is freed.
#include <string.h>

#include <QByteArray>
#include <string>

namespace smsapi::detail {

inline void wipe(std::string& s) {
  if (!s.empty()) explicit_bzero(s.data(), s.size());
  s.clear();
}

inline void wipe(QByteArray& bytes) {
  if (!bytes.isEmpty()) explicit_bzero(bytes.data(), static_cast<std::size_t>(bytes.size()));
  bytes.clear();
}

}  // namespace smsapi::detail
