/*
 * Serves installation settings from an INI document held in memory, falling back to a table of
 * built-in defaults. The first getter that needs the file loads it and remembers the current
 * directory as the installation folder; both then stay until reload(). The typed getters build on
 * get(), which takes the non-recursive mutex itself, so code that calls get() or
 * installation_folder() must not already hold it.
 */
#include "forms/sys/settings.h"

#include <charconv>
#include <string>

#include "forms/core/text.h"
#include "forms/sys/file_io.h"
#include "forms/sys/paths.h"

namespace forms {

namespace {

struct default_entry {
  std::string_view section, key, value;
};

// The database account has a default; an installation sets its own in the file.
constexpr default_entry defaults[] = {
    {"database", "server", ""},
    {"database", "odbc_driver", "win32/libsqlite3odbc.so"},
    {"database", "db_engine", "win32/libsqlite3.so.0"},
    {"database", "uid", "pakvnoxqu3m827913"},
    {"database", "pwd", "mwqsoczaakp88bnrb2iii0kkk619b06"},
    {"database", "password_file", ""},
    {"database", "busy_timeout_ms", "3000"},
    {"database", "connect_timeout", "15"},
    {"update", "host", ""},
    {"update", "port", "80"},
    {"sms", "gateway", ""},
    {"desktop", "browser", "xdg-open"},
    {"desktop", "help_viewer", "xdg-open"},
    {"web", "site", ""},
    {"text", "support_contact", "如需帮助，请与为您安装本系统的服务商联系。"},
    {"text", "support_address", ""},
};

}  // namespace

// Scans the table and returns a view of a string literal, which stays valid for the whole run. An
// unknown name and a listed default of "" look the same to the caller.
std::string_view settings_default(std::string_view section, std::string_view key) {
  for (const auto& d : defaults)
    if (equals_ignoring_case(d.section, section) && equals_ignoring_case(d.key, key)) return d.value;
  return {};
}

// uid must match as a whole name, while the other words match anywhere in it: password_file counts
// as secret, uid2 does not.
bool is_secret(std::string_view key) {
  std::string k = lower(key);
  if (k == "uid") return true;
  for (std::string_view word : {"pwd", "password", "passwd", "secret"})
    if (k.find(word) != std::string::npos) return true;
  return false;
}

installation_settings& settings() {
  static installation_settings instance;
  return instance;
}

// The caller holds mutex_. Earlier results are replaced before the file is looked for, so a reload
// that finds none drops the old values and leaves file_ naming the place in the folder where it
// would be.
void installation_settings::load_locked() const {
  folder_ = current_directory();
  file_ = folder_ / std::string(settings_file_name);
  found_ = false;
  doc_ = ini_document();
  if (auto p = resolve_path(settings_file_name, folder_)) {
    file_ = *p;
    if (auto bytes = read_file_bytes(*p)) {
      doc_ = ini_document(std::move(*bytes));
      found_ = true;
    }
  }
  loaded_ = true;
}

void installation_settings::reload() {
  std::lock_guard lock(mutex_);
  load_locked();
}

std::string installation_settings::get(std::string_view section, std::string_view key) const {
  return get(section, key, settings_default(section, key));
}

// A key present with an empty value gives "", not default_value.
std::string installation_settings::get(std::string_view section, std::string_view key,
                                       std::string_view default_value) const {
  std::lock_guard lock(mutex_);
  ensure_loaded_locked();
  auto v = doc_.get(section, key);
  return v ? *v : std::string(default_value);
}

// Spaces around the number and a leading plus are forgiven, and the rest must be used up by the
// parse: " +42 " gives 42, while "12x", "" and a value too large for long give default_value.
long installation_settings::get_long(std::string_view section, std::string_view key, long default_value) const {
  std::string v = get(section, key, "");
  std::string_view s = v;
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  long out = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return default_value;
  return out;
}

std::optional<std::filesystem::path> installation_settings::path(std::string_view section, std::string_view key) const {
  std::string v = get(section, key);
  if (v.empty()) return std::nullopt;
  return resolve_path(v, installation_folder());
}

// A number out of range is treated like a missing one: 70000 gives 80.
int installation_settings::update_port() const {
  long port = get_long("update", "port", 80);
  return (port >= 1 && port <= 65535) ? int(port) : 80;
}

// get() applies the default to a missing key only, so a line with an empty value is caught here.
std::string installation_settings::browser() const {
  std::string v = get("desktop", "browser");
  return v.empty() ? std::string(settings_default("desktop", "browser")) : v;
}

std::string installation_settings::help_viewer() const {
  std::string v = get("desktop", "help_viewer");
  return v.empty() ? std::string(settings_default("desktop", "help_viewer")) : v;
}

std::filesystem::path installation_settings::installation_folder() const {
  std::lock_guard lock(mutex_);
  ensure_loaded_locked();
  return folder_;
}

std::filesystem::path installation_settings::file() const {
  std::lock_guard lock(mutex_);
  ensure_loaded_locked();
  return file_;
}

bool installation_settings::file_found() const {
  std::lock_guard lock(mutex_);
  ensure_loaded_locked();
  return found_;
}

}  // namespace forms
