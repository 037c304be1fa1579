/*
 * Reads one secret line through a single descriptor: open, check with fstat, read, close. Checking
 * the open descriptor instead of the path means the type and permission bits belong to the very
 * file the bytes come from.
 */
#include "forms/sys/private_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace forms {

private_file_status read_private_line(const std::filesystem::path& file, std::string& out) {
  out.clear();
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? private_file_status::missing : private_file_status::unreadable;
  struct stat st {};
  private_file_status status = private_file_status::ok;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    status = private_file_status::unreadable;
  } else if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    status = private_file_status::unsafe;
  } else {
    // A password file is one short line; anything past the first line end is not read.
    char buf[4096];
    for (;;) {
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0) {
        if (errno == EINTR) continue;
        status = private_file_status::unreadable;
        break;
      }
      if (n == 0) break;
      std::string_view chunk(buf, static_cast<std::size_t>(n));
      const std::size_t nl = chunk.find('\n');
      // Without a line end nl is npos, so substr takes the whole chunk and the loop reads on.
      out.append(chunk.substr(0, nl));
      if (nl != std::string_view::npos) break;
    }
    // Waits until after the loop because '\r' and '\n' may arrive in different chunks.
    if (status == private_file_status::ok && !out.empty() && out.back() == '\r') out.pop_back();
  }
  ::close(fd);
  // A read that fails midway has already appended text.
  if (status != private_file_status::ok) out.clear();
  return status;
}

}  // namespace forms
