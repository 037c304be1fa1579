/*
 * Maps Windows-style paths to files on a case-sensitive file system. resolve_path picks a starting
 * folder, then walks the parts one by one, preferring the exact spelling and otherwise searching
 * the folder for a name that differs only in case. Once a part matches nothing, the rest is
 * appended as written, so a result does not prove that the file exists; file_exists makes that
 * check itself.
 */
#include "forms/sys/paths.h"

#include <QString>

#include <system_error>
#include <vector>

namespace forms {

namespace fs = std::filesystem;

namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

bool is_ascii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

bool same_ignoring_case(std::string_view a, std::string_view b) {
  // Pure ASCII names are compared bytewise; other names go through Qt, which folds letters beyond
  // A to Z as well.
  if (is_ascii(a) && is_ascii(b)) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      char x = a[i], y = b[i];
      if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
      if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
      if (x != y) return false;
    }
    return true;
  }
  return QString::fromUtf8(a.data(), qsizetype(a.size()))
             .compare(QString::fromUtf8(b.data(), qsizetype(b.size())), Qt::CaseInsensitive) == 0;
}

bool exists_as_written(const fs::path& p) {
  // symlink_status does not follow links, so a link whose target is gone still counts as an
  // existing entry.
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

// The entry of `folder` whose name equals `name` but for letter case; the first in name order.
std::optional<std::string> find_ignoring_case(const fs::path& folder, std::string_view name) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec), end;
  if (ec) return std::nullopt;
  std::optional<std::string> best;
  for (; it != end; it.increment(ec)) {
    if (ec) break;
    std::string entry = it->path().filename().string();
    // Directory order is unspecified, so the smallest name is kept: of "Logo.bmp" and "LOGO.BMP",
    // "LOGO.BMP" wins because capitals sort first.
    if (same_ignoring_case(entry, name) && (!best || entry < *best)) best = entry;
  }
  return best;
}

}  // namespace

std::string current_directory() {
  std::error_code ec;
  fs::path p = fs::current_path(ec);
  if (ec) return {};
  std::string s = p.string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

std::optional<fs::path> resolve_path(std::string_view windows_path) {
  std::string cwd = current_directory();
  if (cwd.empty()) return std::nullopt;
  return resolve_path(windows_path, cwd);
}

std::optional<fs::path> resolve_path(std::string_view p, const fs::path& base) {
  if (p.empty() || p.find('\0') != std::string_view::npos) return std::nullopt;
  if (p.size() >= 2 && p[1] == ':' && ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z')))
    return std::nullopt;
  if (p.size() >= 2 && p[0] == '\\' && p[1] == '\\') return std::nullopt;

  fs::path current;
  std::string_view rest = p;
  // The current directory followed by a Windows tail ("/opt/shop\win32\dbodbc8.dll") keeps the
  // directory as it is, even should its own name hold a backslash.
  std::string cwd = current_directory();
  // The byte after the prefix must be a separator, or "/opt/shop2/x" would be taken as lying
  // inside "/opt/shop".
  if (cwd.size() > 1 && p.substr(0, cwd.size()) == cwd && (p.size() == cwd.size() || is_separator(p[cwd.size()]))) {
    current = cwd;
    rest = p.substr(cwd.size());
  } else if (is_separator(p[0])) {
    current = "/";
  } else {
    std::error_code ec;
    current = base.is_absolute() ? base : fs::absolute(base, ec);
    if (ec) return std::nullopt;
  }

  bool missing = false;
  size_t i = 0;
  // i ends one past the size: for "a\b" it goes 0, 2, 4. The <= admits a final empty part, which
  // is skipped.
  while (i <= rest.size()) {
    size_t j = i;
    while (j < rest.size() && !is_separator(rest[j])) ++j;
    std::string_view part = rest.substr(i, j - i);
    i = j + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      current = current.parent_path();
      // Going up can lead back to a folder that exists, as in "nodir\..\BMP", so matching by case
      // has to resume.
      missing = !exists_as_written(current);
      continue;
    }
    if (!missing && !exists_as_written(current / part)) {
      if (auto match = find_ignoring_case(current, part)) {
        current /= *match;
        continue;
      }
      // No folder is searched below a missing part: with only "bmp" present, "BMP\New\A.txt"
      // becomes bmp/New/A.txt under the base.
      missing = true;
    }
    current /= std::string(part);
  }
  return current;
}

bool file_exists(std::string_view windows_path) {
  auto p = resolve_path(windows_path);
  if (!p) return false;
  std::error_code ec;
  return fs::is_regular_file(*p, ec);
}

}  // namespace forms
