#include "forms/sys/registry.h"

#include <fcntl.h>
#include <odbcinst.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <system_error>
#include <vector>

#include "forms/core/text.h"
#include "forms/sys/file_io.h"
#include "forms/sys/ini_document.h"
#include "forms/sys/paths.h"

namespace forms {

namespace fs = std::filesystem;

namespace {

std::mutex& registry_mutex() {
  static std::mutex m;
  return m;
}

registry_write_failure& failure_hook() {
  static registry_write_failure hook;
  return hook;
}

struct root_name {
  std::string_view full, abbreviation;
};
constexpr root_name roots[] = {
    {"HKEY_LOCAL_MACHINE", "HKLM"}, {"HKEY_CURRENT_USER", "HKCU"}, {"HKEY_CLASSES_ROOT", "HKCR"},
    {"HKEY_USERS", "HKU"},          {"HKEY_CURRENT_CONFIG", "HKCC"},
};

std::vector<std::string_view> split_key(std::string_view key) {
  std::vector<std::string_view> parts;
  size_t i = 0;
  while (i <= key.size()) {
    size_t j = key.find('\\', i);
    if (j == std::string_view::npos) j = key.size();
    if (j > i) parts.push_back(key.substr(i, j - i));
    i = j + 1;
  }
  return parts;
}

bool has_line_break(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// A name the ODBC files can hold as a section or a key.
bool odbc_section_ok(std::string_view s) {
  return !s.empty() && !has_line_break(s) && s.find_first_of("[]") == std::string_view::npos &&
         s.front() != ' ' && s.back() != ' ';
}
bool odbc_key_ok(std::string_view s) {
  return !s.empty() && !has_line_break(s) && s.find('=') == std::string_view::npos && s.front() != '[' &&
         s.front() != '#' && s.front() != ';' && s.front() != ' ' && s.back() != ' ';
}

std::string system_folder() {
  // The driver manager keeps the first folder it is told: ODBCSYSINI, which this sets when unset;
  // without it (no current directory) the driver manager's own folder.
  resolve_odbc_folders();
  if (const char* folder = std::getenv("ODBCSYSINI"); folder && *folder) return folder;
  return "/etc";
}

std::string user_file() {
  if (const char* ini = std::getenv("ODBCINI"); ini && *ini) return ini;
  const char* home = std::getenv("HOME");
  return std::string(home ? home : "") + "/.odbc.ini";
}

// A missing file is made readable by its owner only; an existing one keeps its permissions.
bool ensure_file(const fs::path& p) {
  std::error_code ec;
  if (fs::exists(p, ec)) return true;
  const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

bool is_odbc(registry_store store) {
  return store == registry_store::odbc_drivers || store == registry_store::odbc_system_sources ||
         store == registry_store::odbc_user_sources;
}

std::string registry_file_key(std::string_view value_name) {
  return value_name.empty() ? std::string("@") : std::string(value_name);
}

}  // namespace

void resolve_odbc_folders() {
  if (!std::getenv("ODBCSYSINI")) {
    std::string cwd = current_directory();
    if (cwd.empty()) return;
    std::string folder = (cwd == "/" ? std::string() : cwd) + "/odbc";
    setenv("ODBCSYSINI", folder.c_str(), 0);
  }
  if (!std::getenv("ODBCINI")) {
    if (const char* home = std::getenv("HOME"); home && *home)
      setenv("ODBCINI", (std::string(home) + "/.odbc.ini").c_str(), 0);
  }
  static std::once_flag told;
  std::call_once(told, [] {
    char unused[8];
    SQLGetPrivateProfileString("ODBC", "Trace", "", unused, sizeof unused, "odbcinst.ini");
    SQLGetPrivateProfileString("ODBC", "Trace", "", unused, sizeof unused, "odbc.ini");
  });
}

bool prepare_odbc_environment() {
  std::error_code ec;
  resolve_odbc_folders();
  if (!std::getenv("ODBCSYSINI")) return false;
  // The folder names the database and its server: one made here is its owner's only, as the
  // installation makes it; an existing folder keeps its permissions.
  fs::path folder = std::getenv("ODBCSYSINI");
  if (!fs::exists(folder, ec)) {
    if (folder.has_parent_path()) fs::create_directories(folder.parent_path(), ec);
    ::mkdir(folder.c_str(), 0700);
  }
  bool ok = fs::is_directory(folder, ec);
  ok = ensure_file(folder / "odbcinst.ini") && ok;
  ok = ensure_file(folder / "odbc.ini") && ok;
  return ok;
}

registry_location locate_registry_key(std::string_view key) {
  auto parts = split_key(key);
  registry_location where;
  if (parts.size() < 2) return where;
  std::string root = lower(parts[0]);
  const root_name* found = nullptr;
  for (const auto& r : roots)
    if (root == lower(r.full) || root == lower(r.abbreviation)) found = &r;
  if (!found) return where;

  if (parts.size() == 5 && lower(parts[1]) == "software" && lower(parts[2]) == "odbc") {
    std::string list = lower(parts[3]);
    bool machine = found->full == "HKEY_LOCAL_MACHINE";
    bool user = found->full == "HKEY_CURRENT_USER";
    registry_store store = registry_store::invalid;
    if (machine && list == "odbcinst.ini") store = registry_store::odbc_drivers;
    if (machine && list == "odbc.ini") store = registry_store::odbc_system_sources;
    if (user && list == "odbc.ini") store = registry_store::odbc_user_sources;
    if (store != registry_store::invalid) {
      where.store = store;
      where.section = std::string(parts[4]);
      return where;
    }
  }
  where.store = registry_store::registry_file;
  where.section = std::string(found->full);
  for (size_t i = 1; i < parts.size(); ++i) where.section += "\\" + std::string(parts[i]);
  return where;
}

fs::path registry_store_file(registry_store store) {
  switch (store) {
    case registry_store::odbc_drivers: return fs::path(system_folder()) / "odbcinst.ini";
    case registry_store::odbc_system_sources: return fs::path(system_folder()) / "odbc.ini";
    case registry_store::odbc_user_sources: return user_file();
    case registry_store::registry_file: {
      auto p = resolve_path(registry_file_name);
      return p ? *p : fs::path();
    }
    case registry_store::invalid: break;
  }
  return {};
}

int registry_set(std::string_view key, std::string_view value_name, std::string_view data) {
  std::lock_guard lock(registry_mutex());
  if (failure_hook() && failure_hook()(key, value_name)) return -1;
  registry_location where = locate_registry_key(key);
  if (where.store == registry_store::invalid) return -1;

  if (is_odbc(where.store)) {
    if (!odbc_section_ok(where.section) || !odbc_key_ok(value_name) || has_line_break(data)) return -1;
    prepare_odbc_environment();
    if (!ensure_file(registry_store_file(where.store))) return -1;
    // A data source is written by the driver manager, named by its file's whole path: so it also
    // drops what it read of that file before. The driver list it would write into the folder it
    // was first told whatever the path says: that file is written here, as the registry file is.
    if (where.store != registry_store::odbc_drivers) {
      const fs::path file = registry_store_file(where.store);
      // The value already there is not written again; the driver manager rewrites the file in place,
      // so the file must still be one it could write.
      if (auto bytes = read_file_bytes(file); bytes && ini_document(std::move(*bytes)).get(where.section, value_name) == data)
        return ::access(file.c_str(), W_OK) == 0 ? 1 : -1;
      const std::string section(where.section), name(value_name), value(data);
      return SQLWritePrivateProfileString(section.c_str(), name.c_str(), value.c_str(), file.c_str()) ? 1 : -1;
    }
  }

  fs::path file = registry_store_file(where.store);
  if (file.empty()) return -1;
  std::string old;
  std::error_code ec;
  const bool existed = fs::exists(file, ec);
  if (existed) {
    auto bytes = read_file_bytes(file);
    if (!bytes) return -1;
    old = std::move(*bytes);
  }
  ini_document doc(old);
  if (!doc.set(where.section, registry_file_key(value_name), data)) return -1;
  // A value that is already there is not written again (every start sets the same ones; each write
  // waits for the disk), but it fails where writing it would.
  if (existed && doc.bytes() == old) return file_replaceable(file) ? 1 : -1;
  return write_file_bytes(file, doc.bytes()) ? 1 : -1;
}

std::optional<std::string> registry_get(std::string_view key, std::string_view value_name) {
  std::lock_guard lock(registry_mutex());
  registry_location where = locate_registry_key(key);
  if (where.store == registry_store::invalid) return std::nullopt;
  if (is_odbc(where.store)) {
    if (!odbc_section_ok(where.section) || !odbc_key_ok(value_name)) return std::nullopt;
    resolve_odbc_folders();
  }
  auto bytes = read_file_bytes(registry_store_file(where.store));
  if (!bytes) return std::nullopt;
  return ini_document(std::move(*bytes)).get(where.section, registry_file_key(value_name));
}

void set_registry_write_failure(registry_write_failure predicate) {
  std::lock_guard lock(registry_mutex());
  failure_hook() = std::move(predicate);
}

}  // namespace forms
