/*
 * Gets and sets single values in INI files, parsing the file afresh on each call and keeping no
 * contents between calls. One process-wide mutex covers the reads, the whole read-change-write of
 * a set and the failure hook, so two threads setting different keys cannot lose each other's
 * change.
 */
#include "forms/sys/profile.h"

#include <mutex>

#include "forms/sys/file_io.h"
#include "forms/sys/ini_document.h"
#include "forms/sys/paths.h"

namespace forms {

namespace {

std::mutex& profile_mutex() {
  static std::mutex m;
  return m;
}

profile_write_failure& failure_hook() {
  static profile_write_failure hook;
  return hook;
}

}  // namespace

std::string profile_string(std::string_view file, std::string_view section, std::string_view key,
                           std::string_view default_value) {
  auto path = resolve_path(file);
  if (!path) return std::string(default_value);
  std::lock_guard lock(profile_mutex());
  auto bytes = read_file_bytes(*path);
  if (!bytes) return std::string(default_value);
  auto value = ini_document(std::move(*bytes)).get(section, key);
  return value ? *value : std::string(default_value);
}

int set_profile_string(std::string_view file, std::string_view section, std::string_view key,
                       std::string_view value) {
  std::lock_guard lock(profile_mutex());
  // The predicate runs with the non-recursive mutex held, so it must not call back into these
  // functions.
  if (failure_hook() && failure_hook()(file, section, key)) return -1;
  auto path = resolve_path(file);
  if (!path) return -1;
  std::error_code ec;
  std::string old;
  if (std::filesystem::exists(*path, ec)) {
    auto bytes = read_file_bytes(*path);
    // Going on with empty text here would replace the existing file's contents with the one new
    // key.
    if (!bytes) return -1;
    old = std::move(*bytes);
  }
  ini_document doc(std::move(old));
  if (!doc.set(section, key, value)) return -1;
  return write_file_bytes(*path, doc.bytes()) ? 1 : -1;
}

void set_profile_write_failure(profile_write_failure predicate) {
  std::lock_guard lock(profile_mutex());
  failure_hook() = std::move(predicate);
}

}  // namespace forms
