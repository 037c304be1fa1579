/*
 * Binds the libsodium functions at run time into one table shared by the whole process. A caller
 * gets the complete table or null, so one null check covers every entry.
 */
#include "baselib/sodium.h"

#include "forms/sys/shared_library.h"

const sodium_calls* sodium() {
  // Initialised once, even with concurrent callers; a failure is kept too, and later calls return
  // the same null without trying again.
  static const sodium_calls* const calls = []() -> const sodium_calls* {
    static sodium_calls c;
    static forms::shared_library lib(SODIUM_SONAME);
    decltype(&::sodium_init) init = nullptr;
    const bool bound = lib.bind(init, "sodium_init") && lib.bind(c.randombytes_buf, "randombytes_buf") &&
                       lib.bind(c.crypto_secretbox_easy, "crypto_secretbox_easy") &&
                       lib.bind(c.crypto_secretbox_open_easy, "crypto_secretbox_open_easy") &&
                       lib.bind(c.sodium_bin2base64, "sodium_bin2base64") &&
                       lib.bind(c.sodium_base642bin, "sodium_base642bin") &&
                       lib.bind(c.crypto_pwhash_str_alg, "crypto_pwhash_str_alg") &&
                       lib.bind(c.crypto_pwhash_str_verify, "crypto_pwhash_str_verify");
    return bound && init() >= 0 ? &c : nullptr;
  }();
  return calls;
}
