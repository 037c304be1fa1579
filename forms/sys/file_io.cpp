/*
 * Reads and replaces whole files through POSIX and standard library calls. A write first resolves
 * a link to its target, fills a temporary file beside that target, flushes it, and renames it into
 * place; a failure on the way removes the temporary file. file_replaceable tests the same target
 * and permissions without writing, so its answer holds only for the moment it is asked.
 */
#include "forms/sys/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <fstream>
#include <sstream>
#include <system_error>

namespace forms {

namespace fs = std::filesystem;

std::optional<std::string> read_file_bytes(const fs::path& file) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  // For an empty file this sets failbit on ss, not on in, so the result is "" and not nullopt.
  ss << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::move(ss).str();
}

namespace {

bool write_all(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    // write may take fewer bytes than asked: if 4 of 10 go out, the next round sends the remaining
    // 6.
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= size_t(n);
  }
  return true;
}

}  // namespace

namespace {

// The file a write replaces: a link's target.
std::optional<fs::path> write_target(const fs::path& file) {
  std::error_code ec;
  if (!fs::is_symlink(fs::symlink_status(file, ec))) return file;
  fs::path target = fs::canonical(file, ec);
  if (ec) return std::nullopt;
  return target;
}

}  // namespace

bool file_replaceable(const fs::path& file) {
  const auto target = write_target(file);
  struct stat st {};
  if (!target || ::stat(target->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  const fs::path folder = target->has_parent_path() ? target->parent_path() : fs::path(".");
  return ::access(target->c_str(), W_OK) == 0 && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

bool write_file_bytes(const fs::path& file, std::string_view bytes) {
  const auto resolved = write_target(file);
  if (!resolved) return false;
  const fs::path& target = *resolved;
  struct stat old {};
  bool existed = ::stat(target.c_str(), &old) == 0;
  if (existed && (!S_ISREG(old.st_mode) || ::access(target.c_str(), W_OK) != 0)) return false;

  static std::atomic<unsigned> counter{0};
  // The same folder keeps the rename within one file system; process id and counter keep
  // concurrent writers' names apart.
  fs::path temp = target.parent_path() /
                  ("." + target.filename().string() + ".tmp." + std::to_string(::getpid()) + "." +
                   std::to_string(counter.fetch_add(1)));
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, existed ? (old.st_mode & 07777) : 0666);
  if (fd < 0) return false;
  bool ok = write_all(fd, bytes);
  // The umask cuts the mode given to open: 0664 under umask 022 is created as 0644, and this
  // restores 0664.
  if (ok && existed) ok = ::fchmod(fd, old.st_mode & 07777) == 0;
  // Flushed before the rename, so that a crash does not leave the name on unwritten data.
  if (ok) ok = ::fsync(fd) == 0;
  if (::close(fd) != 0) ok = false;
  if (ok) ok = ::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

}  // namespace forms
