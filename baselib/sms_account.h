#pragma once
// The SMS gateway account of the installation: row 101 of table_sms (smsuser, smspassword), read
// by the two SMS windows and maintained by the SMS settings window.
//
// The password is stored encrypted: "sb1:" followed by base64 of nonce ‖ crypto_secretbox_easy
// (password), under a 32-byte key in the installation's key file ([sms] key_file, default
// private/sms.key; its folder 0700, the file 0600). A key file that others may read, of another
// size or missing makes a stored password unavailable: it reads as empty. A value without the
// prefix is an older clear value, used as it stands until the settings window encrypts it. The
// clear password lives only in memory, in an sms_secret, which wipes it (explicit_bzero).
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace forms {
class transaction;
}

// A clear password held in memory: not copyable, wiped when it goes or is replaced.
class sms_secret {
 public:
  sms_secret() = default;
  explicit sms_secret(std::string clear);
  sms_secret(sms_secret&& other) noexcept;
  sms_secret& operator=(sms_secret&& other) noexcept;
  sms_secret(const sms_secret&) = delete;
  sms_secret& operator=(const sms_secret&) = delete;
  ~sms_secret();

  const std::string& str() const { return s_; }
  bool empty() const { return s_.empty(); }
  void clear();

 private:
  std::string s_;
};

// The state of the stored password.
enum class sms_password_state {
  none,         // empty (or no row)
  encrypted,    // decrypted with the key
  legacy,       // a clear value of an older installation, used as it stands
  unavailable,  // encrypted, but the key is missing, unsafe, of the wrong size or not the one
};

struct sms_account {
  sms_account() = default;
  sms_account(sms_account&&) = default;
  sms_account& operator=(sms_account&&) = default;
  ~sms_account();  // wipes stored_password, which may be a clear value

  bool found = false;           // row 101 was read
  std::string user;             // smsuser as stored
  std::string stored_password;  // smspassword as stored
  sms_password_state state = sms_password_state::none;
  // The password as the gateway gets it, without blanks at either end; empty when unavailable.
  sms_secret password;
};

// Row 101 read through `t` with a bound key. No row or a failed read gives an empty account.
sms_account read_sms_account(forms::transaction& t);

// ---- The key ----

class sms_key {
 public:
  sms_key() = default;
  sms_key(const sms_key&) = delete;
  sms_key& operator=(const sms_key&) = delete;
  ~sms_key();
  unsigned char* data() { return bytes_.data(); }
  const unsigned char* data() const { return bytes_.data(); }
  static constexpr std::size_t size = 32;

 private:
  std::array<unsigned char, size> bytes_{};
};

enum class sms_key_status { ok, missing, unsafe, wrong_size, unreadable };

// The key file of the installation: [sms] key_file, default private/sms.key in the installation folder.
std::filesystem::path sms_key_file();
// Reads the key: ok only for a regular file of 32 bytes that no one but its owner may access.
sms_key_status load_sms_key(sms_key& key, const std::filesystem::path& file = sms_key_file());
// The same, making a new random key when the file is missing: its folder is made 0700, the file
// written 0600 to a temporary file and renamed into place (never over a key made meanwhile, which
// is read instead).
sms_key_status load_or_make_sms_key(sms_key& key, const std::filesystem::path& file = sms_key_file());
// What to tell the user about a key that cannot be used.
std::string sms_key_problem(sms_key_status status, const std::filesystem::path& file);

// The stored form of a password, and back. decrypt gives nullopt for a value that is not of the
// form or was not encrypted under this key.
std::string encrypt_sms_password(const sms_key& key, std::string_view clear);
std::optional<sms_secret> decrypt_sms_password(const sms_key& key, std::string_view stored);
bool is_encrypted_sms_password(std::string_view stored);

// ---- Writing row 101 (in the running unit of work, not committed) ----

// Sets smsuser and, unless `stored_password` is null, smspassword of row 101; inserts the row
// when there is none (with an empty password when none is given). 0, or -1 with the database's
// text in t.sqlerrtext().
int write_sms_account(forms::transaction& t, std::string_view user, const std::string* stored_password);

// Encrypts the legacy clear value of `account` in the database and commits: 1 done, 0 nothing to
// do, -1 failed (rolled back; the database's text or the key's problem in `problem`). Only the
// value read is replaced, never one changed meanwhile.
int encrypt_legacy_sms_password(forms::transaction& t, sms_account& account, std::string* problem);
