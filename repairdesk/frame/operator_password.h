#pragma once
// Operators' passwords as ac_operator.fpassword stores them: a libsodium password hash string
// (Argon2id). A stored value that is not such a string is an old clear-text password; it still
// admits its operator once, and the sign-in then replaces it by its hash.
#include <string>
#include <string_view>

namespace repairdesk {

// Whether the stored value is a libsodium password hash string.
bool is_password_hash(std::string_view stored);
// Whether the typed password is the operator's: a hash is verified, a clear value compared exactly.
bool password_matches(std::string_view stored, std::string_view typed);
// The hash string of a password (Argon2id, interactive cost); "" when libsodium fails.
std::string hash_password(std::string_view clear);

}  // namespace repairdesk
