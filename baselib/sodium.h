#pragma once
// libsodium, opened at its first use: a start needs no cryptography, and a library linked into the
// program would be loaded at every start. The calls the system makes; the constants and sizes come
// from its header.
#include <sodium.h>

struct sodium_calls {
  decltype(&::randombytes_buf) randombytes_buf = nullptr;
  decltype(&::crypto_secretbox_easy) crypto_secretbox_easy = nullptr;
  decltype(&::crypto_secretbox_open_easy) crypto_secretbox_open_easy = nullptr;
  decltype(&::sodium_bin2base64) sodium_bin2base64 = nullptr;
  decltype(&::sodium_base642bin) sodium_base642bin = nullptr;
  decltype(&::crypto_pwhash_str_alg) crypto_pwhash_str_alg = nullptr;
  decltype(&::crypto_pwhash_str_verify) crypto_pwhash_str_verify = nullptr;
};

// The calls, libsodium opened and initialised on the first call; null when it cannot be.
const sodium_calls* sodium();
