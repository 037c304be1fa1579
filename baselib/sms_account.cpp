/*
 * Keeps the SMS account in one row of table_sms, with its password encrypted by libsodium's
 * secretbox under a key held in a separate file. Reading accepts both the encrypted form and an
 * older clear one, and encrypt_legacy_sms_password turns the latter into the former. The key file
 * is created on the first need, by way of a temporary file, and is checked on each load. Buffers
 * that held a key or a clear password are overwritten before they are released.
 */
#include "baselib/sms_account.h"

#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "baselib/sodium.h"
#include "forms/core/text.h"
#include "forms/sql/transaction.h"
#include "forms/sql/unit_of_work.h"
#include "forms/sys/settings.h"

namespace {

constexpr long account_row = 101;
// Marks the encrypted form; a stored password without it is treated as clear text.
constexpr std::string_view prefix = "sb1:";

void wipe(std::string& s) {
  // explicit_bzero is not optimised away, as a plain memset before a clear could be.
  if (!s.empty()) explicit_bzero(s.data(), s.size());
  s.clear();
}

// Reads exactly the key's bytes from an open descriptor.
bool read_all(int fd, unsigned char* out, std::size_t n) {
  std::size_t got = 0;
  while (got < n) {
    const ssize_t r = ::read(fd, out + got, n - got);
    if (r < 0 && errno == EINTR) continue;
    // End of file before n bytes counts as a failure, so a short key is never accepted.
    if (r <= 0) return false;
    got += static_cast<std::size_t>(r);
  }
  return true;
}

// Loops because write may take fewer bytes than it was given.
bool write_all(int fd, const unsigned char* in, std::size_t n) {
  std::size_t put = 0;
  while (put < n) {
    const ssize_t w = ::write(fd, in + put, n - put);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    put += static_cast<std::size_t>(w);
  }
  return true;
}

// Moves `from` to `to` unless `to` exists; false with errno EEXIST when it does.
bool rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the flag: a hard link never replaces either.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  return true;
}

}  // namespace

// ---- sms_secret ----

sms_secret::sms_secret(std::string clear) : s_(std::move(clear)) {}
// A moved-from string can still hold a short text in its inline buffer, hence the clearing of the
// source.
sms_secret::sms_secret(sms_secret&& other) noexcept : s_(std::move(other.s_)) { other.clear(); }
sms_secret& sms_secret::operator=(sms_secret&& other) noexcept {
  if (this != &other) {
    clear();
    s_ = std::move(other.s_);
    other.clear();
  }
  return *this;
}
sms_secret::~sms_secret() { clear(); }
void sms_secret::clear() {
  // The whole buffer: a shorter value may have followed a longer one.
  if (s_.capacity() > 0) explicit_bzero(s_.data(), s_.capacity());
  s_.clear();
}

// The stored form may itself be the clear password of an old row.
sms_account::~sms_account() { wipe(stored_password); }

// ---- The key ----

sms_key::~sms_key() { explicit_bzero(bytes_.data(), bytes_.size()); }

// The configured path wins; otherwise the key lies in private/sms.key below the installation
// folder.
std::filesystem::path sms_key_file() {
  if (auto p = forms::settings().path("sms", "key_file")) return *p;
  return forms::settings().installation_folder() / "private" / "sms.key";
}

// The checks use the open descriptor and not the path, so the file examined is the file read. Any
// permission bit for group or others is refused: mode 0600 passes, 0640 gives unsafe. On any
// result but ok the key holds zeros and must not be used.
sms_key_status load_sms_key(sms_key& key, const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? sms_key_status::missing : sms_key_status::unreadable;
  struct stat st {};
  sms_key_status status = sms_key_status::ok;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    status = sms_key_status::unreadable;
  else if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
    status = sms_key_status::unsafe;
  else if (st.st_size != static_cast<off_t>(sms_key::size) || !read_all(fd, key.data(), sms_key::size))
    status = sms_key_status::wrong_size;
  ::close(fd);
  if (status != sms_key_status::ok) explicit_bzero(key.data(), sms_key::size);
  return status;
}

// Makes a key only when the file is missing. An unsafe or damaged file is reported and left alone,
// since a new key could not open passwords stored under the old one.
sms_key_status load_or_make_sms_key(sms_key& key, const std::filesystem::path& file) {
  const sms_key_status status = load_sms_key(key, file);
  const sodium_calls* calls = sodium();
  if (status != sms_key_status::missing || !calls) return status;

  const std::filesystem::path folder = file.parent_path();
  std::error_code ec;
  // Access is restricted only on a folder created here; an existing one keeps its permissions.
  if (!std::filesystem::exists(folder, ec)) {
    std::filesystem::create_directories(folder, ec);
    if (ec) return sms_key_status::unreadable;
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ec);
  }
  // The temporary file lies in the same folder, so the final rename stays within one file system
  // and no reader meets a half-written key.
  std::string temp = (folder / (file.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(temp.data());  // made 0600
  if (fd < 0) return sms_key_status::unreadable;
  sms_key fresh;
  calls->randombytes_buf(fresh.data(), sms_key::size);
  // fsync comes before the rename, so the final name does not appear ahead of the key's bytes on
  // disk.
  const bool written = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 && write_all(fd, fresh.data(), sms_key::size) && ::fsync(fd) == 0;
  ::close(fd);
  if (!written || !rename_no_replace(temp, file)) {
    // errno has to be read before unlink can change it. EEXIST means another process made the key
    // first; its file is then loaded, so both work with the same key.
    const bool made_meanwhile = written && errno == EEXIST;
    ::unlink(temp.c_str());
    return made_meanwhile ? load_sms_key(key, file) : sms_key_status::unreadable;
  }
  // Reads the new file back through the same checks; this also fills the caller's key, which so
  // far has none.
  return load_sms_key(key, file);
}

std::string sms_key_problem(sms_key_status status, const std::filesystem::path& file) {
  const std::string name = file.string();
  switch (status) {
    case sms_key_status::ok: return {};
    case sms_key_status::missing: return "短信密钥文件不存在：" + name;
    case sms_key_status::unsafe:
      return "短信密钥文件 " + name + " 可被其他用户读取，已不安全。请删除该文件后重新输入并保存短信密码";
    case sms_key_status::wrong_size:
      return "短信密钥文件 " + name + " 已损坏。请删除该文件后重新输入并保存短信密码";
    case sms_key_status::unreadable: return "短信密钥文件无法读取或创建：" + name;
  }
  return {};
}

// ---- The stored form ----

bool is_encrypted_sms_password(std::string_view stored) { return stored.substr(0, prefix.size()) == prefix; }

// The result is the prefix and the base64 of nonce, authentication tag and ciphertext. An 8-byte
// password gives 24 + 16 + 8 = 48 bytes, 64 base64 characters and 68 in all. The nonce is random,
// so encrypting the same password twice gives different texts.
std::string encrypt_sms_password(const sms_key& key, std::string_view clear) {
  const sodium_calls* calls = sodium();
  if (!calls) return {};
  std::vector<unsigned char> box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + clear.size());
  calls->randombytes_buf(box.data(), crypto_secretbox_NONCEBYTES);
  calls->crypto_secretbox_easy(box.data() + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(clear.data()),
                        clear.size(), box.data(), key.data());
  std::string out(sodium_base64_ENCODED_LEN(box.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  calls->sodium_bin2base64(out.data(), out.size(), box.data(), box.size(), sodium_base64_VARIANT_ORIGINAL);
  // The encoded length includes the closing null byte, which is cut off here.
  out.resize(out.find('\0'));
  return std::string(prefix) + out;
}

std::optional<sms_secret> decrypt_sms_password(const sms_key& key, std::string_view stored) {
  const sodium_calls* calls = sodium();
  if (!calls || !is_encrypted_sms_password(stored)) return std::nullopt;
  const std::string_view b64 = stored.substr(prefix.size());
  // Decoded base64 is never longer than its text, so this size is enough.
  std::vector<unsigned char> box(b64.size());
  std::size_t n = 0;
  if (calls->sodium_base642bin(box.data(), box.size(), b64.data(), b64.size(), nullptr, &n, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0 ||
      n < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
    return std::nullopt;
  // The length test above keeps this subtraction from wrapping around; a box of exactly nonce and
  // tag gives an empty password.
  std::string clear(n - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
  // Fails for a wrong key as well as for altered bytes, because the tag is verified before the
  // text is released.
  if (calls->crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(clear.data()), box.data() + crypto_secretbox_NONCEBYTES,
                                 n - crypto_secretbox_NONCEBYTES, box.data(), key.data()) != 0) {
    wipe(clear);
    return std::nullopt;
  }
  return sms_secret(std::move(clear));
}

// ---- Row 101 ----

sms_account read_sms_account(forms::transaction& t) {
  sms_account a;
  std::optional<std::string> user, stored;
  t.select_into("SELECT smsuser, smspassword FROM table_sms WHERE id = :id", {{"id", forms::value(account_row)}},
                {user, stored});
  if (t.sqlcode() != 0) return a;
  a.found = true;
  a.user = user.value_or("");
  a.stored_password = stored.value_or("");
  // The text now lives in the account, so this second copy is wiped.
  if (stored) wipe(*stored);
  if (a.stored_password.empty()) return a;
  if (!is_encrypted_sms_password(a.stored_password)) {
    a.state = sms_password_state::legacy;
    a.password = sms_secret(forms::trim(a.stored_password));
    return a;
  }
  // Set before the key is tried, so a missing key or a failed decryption returns with this state
  // and an empty password.
  a.state = sms_password_state::unavailable;
  sms_key key;
  if (load_sms_key(key) != sms_key_status::ok) return a;
  if (std::optional<sms_secret> clear = decrypt_sms_password(key, a.stored_password)) {
    a.state = sms_password_state::encrypted;
    a.password = sms_secret(forms::trim(clear->str()));
  }
  return a;
}

// A null stored_password changes the user name and leaves the password column alone. Returns 0 or
// -1; no unit of work is opened here, so the COMMIT is the caller's.
int write_sms_account(forms::transaction& t, std::string_view user, const std::string* stored_password) {
  const forms::value id(account_row);
  const forms::value u{std::string(user)};
  if (stored_password)
    t.execute("UPDATE table_sms SET smsuser = :user, smspassword = :password WHERE id = :id",
              {{"user", u}, {"password", forms::value(*stored_password)}, {"id", id}});
  else
    t.execute("UPDATE table_sms SET smsuser = :user WHERE id = :id", {{"user", u}, {"id", id}});
  if (t.sqlcode() != 0) return -1;
  // No row was updated, so the account row does not exist yet and is inserted, with an empty
  // password if none was given.
  if (t.sqlnrows() > 0) return 0;
  t.execute("INSERT INTO table_sms (id, smsuser, smspassword) VALUES (:id, :user, :password)",
            {{"id", id}, {"user", u}, {"password", forms::value(stored_password ? *stored_password : std::string())}});
  return t.sqlcode() == 0 ? 0 : -1;
}

// Returns 1 when the password was converted, 0 when there was nothing to convert, and -1 with the
// reason in problem, if given.
int encrypt_legacy_sms_password(forms::transaction& t, sms_account& account, std::string* problem) {
  if (account.state != sms_password_state::legacy) return 0;
  sms_key key;
  const std::filesystem::path file = sms_key_file();
  const sms_key_status status = load_or_make_sms_key(key, file);
  if (status != sms_key_status::ok) {
    if (problem) *problem = sms_key_problem(status, file);
    return -1;
  }
  // Encrypts the text exactly as stored; read_sms_account trims after decryption, so the password
  // in use stays the same.
  const std::string encrypted = encrypt_sms_password(key, account.stored_password);
  forms::unit_of_work unit(t);
  const auto fail = [&] {
    unit.rollback();
    if (problem) *problem = t.sqlerrtext();
    return -1;
  };
  // Comparing the old value keeps a password saved by someone else since the read from being
  // overwritten.
  t.execute("UPDATE table_sms SET smspassword = :new WHERE id = :id AND smspassword = :old",
            {{"new", forms::value(encrypted)}, {"id", forms::value(account_row)}, {"old", forms::value(account.stored_password)}});
  if (t.sqlcode() != 0) return fail();
  if (t.sqlnrows() == 0) {  // changed meanwhile: nothing to encrypt any more
    unit.rollback();
    return 0;
  }
  if (unit.commit() != 0) {
    if (problem) *problem = t.sqlerrtext();
    return -1;
  }
  // The account is changed only after the COMMIT, and the clear text is wiped before the encrypted
  // one replaces it.
  wipe(account.stored_password);
  account.stored_password = encrypted;
  account.state = sms_password_state::encrypted;
  return 1;
}
