#include "repairdesk/frame/operator_password.h"

#include <sodium.h>

namespace repairdesk {

namespace {
bool sodium_ready() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}
}  // namespace

bool is_password_hash(std::string_view stored) {
  return stored.starts_with("$argon2id$") || stored.starts_with("$argon2i$");
}

bool password_matches(std::string_view stored, std::string_view typed) {
  if (!is_password_hash(stored)) return stored == typed;
  if (!sodium_ready()) return false;
  // libsodium wants the hash as a terminated string.
  const std::string hash(stored);
  return crypto_pwhash_str_verify(hash.c_str(), typed.data(), typed.size()) == 0;
}

std::string hash_password(std::string_view clear) {
  if (!sodium_ready()) return {};
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str_alg(out, clear.data(), clear.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                            crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0)
    return {};
  return out;
}

}  // namespace repairdesk
