/*
 * Checks a typed password against the stored value and makes new hashes through libsodium.
 * is_password_hash decides by prefix which comparison password_matches uses. Without the library,
 * verification fails and hash_password returns "".
 */
#include "repairdesk/frame/operator_password.h"

#include "baselib/sodium.h"

namespace repairdesk {

bool is_password_hash(std::string_view stored) {
  // Both prefixes are needed: a value starting "$argon2id$" does not start with "$argon2i$",
  // because a "d" stands where the "$" would be.
  return stored.starts_with("$argon2id$") || stored.starts_with("$argon2i$");
}

bool password_matches(std::string_view stored, std::string_view typed) {
  if (!is_password_hash(stored)) return stored == typed;
  const sodium_calls* calls = sodium();
  if (!calls) return false;
  // libsodium wants the hash as a terminated string.
  const std::string hash(stored);
  return calls->crypto_pwhash_str_verify(hash.c_str(), typed.data(), typed.size()) == 0;
}

std::string hash_password(std::string_view clear) {
  const sodium_calls* calls = sodium();
  if (!calls) return {};
  char out[crypto_pwhash_STRBYTES];
  if (calls->crypto_pwhash_str_alg(out, clear.data(), clear.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                            crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0)
    return {};
  return out;
}

}  // namespace repairdesk
