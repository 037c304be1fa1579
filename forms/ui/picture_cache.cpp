/*
 * Stores decoded pixels in one file per source picture, named by a hash of the source's path. read
 * and write both take a stamp of the source file first and give up without one; write puts the
 * stamp in the header, and read accepts the pixels if the stamp still matches. The header and the
 * rows are raw memory, so the layout of header, the magic and the checks in read have to change
 * together.
 */
#include "forms/ui/picture_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "forms/sys/file_io.h"

namespace forms::picture_cache {

namespace fs = std::filesystem;

namespace {

// The file an entry was decoded from, as it was then.
struct source_stamp {
  // An inode number is unique within one device, so both are kept; they tell apart a file put in
  // place of another with the same size and time.
  std::uint64_t size, inode, device;
  std::int64_t mtime_sec, mtime_nsec;
  bool operator==(const source_stamp&) const = default;
};

// An entry: this header, then the rows of pixels, as the machine that wrote it keeps them.
struct header {
  std::array<char, 8> magic;
  std::uint32_t width, height, bytes_per_line, format;
  source_stamp source;
};
constexpr std::array<char, 8> entry_magic{'R', 'D', 'P', 'I', 'C', '0', '1', '\n'};

// Gives nullopt for a missing file or anything but a regular one. stat follows symbolic links, so
// a link is stamped by its target.
std::optional<source_stamp> stamp_of(const fs::path& source) {
  struct stat st{};
  if (::stat(source.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return source_stamp{static_cast<std::uint64_t>(st.st_size), static_cast<std::uint64_t>(st.st_ino),
                      static_cast<std::uint64_t>(st.st_dev), static_cast<std::int64_t>(st.st_mtim.tv_sec),
                      static_cast<std::int64_t>(st.st_mtim.tv_nsec)};
}

// The two formats write produces, both four bytes a pixel; the row checks in read and write count
// on that size.
bool kept_format(std::uint32_t f) {
  return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32_Premultiplied;
}

bool read_all(int fd, void* to, std::size_t n) {
  auto* p = static_cast<char*>(to);
  while (n > 0) {
    const ssize_t got = ::read(fd, p, n);
    if (got < 0 && errno == EINTR) continue;
    // A result of 0 is the end of the file: an entry cut short fails instead of leaving part of
    // the buffer unfilled.
    if (got <= 0) return false;
    p += got;
    n -= static_cast<std::size_t>(got);
  }
  return true;
}

// The folder and those above it that are missing, each its owner's only.
bool make_private_folders(const fs::path& folder) {
  std::error_code ec;
  if (fs::is_directory(folder, ec)) return true;
  // Climbs to the first folder that exists, then creates downwards as the calls return; the root
  // is its own parent, which ends the climb.
  if (folder.has_parent_path() && folder.parent_path() != folder && !make_private_folders(folder.parent_path()))
    return false;
  // EEXIST means another process made the folder after the check above, which is as good as making
  // it here.
  return ::mkdir(folder.c_str(), 0700) == 0 || (errno == EEXIST && fs::is_directory(folder, ec));
}

}  // namespace

fs::path folder() {
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && xdg[0] == '/') return fs::path(xdg) / "repairdesk" / "pictures";
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".cache" / "repairdesk" / "pictures";
  return {};
}

fs::path entry_file(const fs::path& source) {
  const fs::path dir = folder();
  if (dir.empty()) return {};
  std::error_code ec;
  // Relative and dotted spellings share an entry: with /x as the working directory, "a/../b.png"
  // and "/x/b.png" both hash "/x/b.png". Symbolic links are not resolved.
  const fs::path whole = source.is_absolute() ? source : fs::absolute(source, ec);
  if (ec) return {};
  const std::string key = whole.lexically_normal().string();
  const QByteArray hash = QCryptographicHash::hash(QByteArray(key.data(), static_cast<qsizetype>(key.size())),
                                                   QCryptographicHash::Sha1);
  return dir / (hash.toHex().toStdString() + ".pixels");
}

QImage read(const fs::path& source) {
  const auto stamp = stamp_of(source);
  const fs::path entry = entry_file(source);
  if (!stamp || entry.empty()) return {};
  const int fd = ::open(entry.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  QImage image;
  header h{};
  struct stat st{};
  // Sizes are checked before any image is allocated, in 64 bits so that large values in a damaged
  // header cannot wrap round. For 100 by 50 pixels a row is 400 bytes and the pixels 20000, so the
  // file must be exactly the header plus 20000 bytes.
  if (::fstat(fd, &st) == 0 && read_all(fd, &h, sizeof h) && h.magic == entry_magic && h.source == *stamp &&
      kept_format(h.format) && h.width > 0 && h.height > 0 && h.bytes_per_line == std::uint64_t{h.width} * 4 &&
      std::uint64_t{h.height} * h.bytes_per_line <= static_cast<std::uint64_t>(max_bytes) &&
      static_cast<std::uint64_t>(st.st_size) == sizeof h + std::uint64_t{h.height} * h.bytes_per_line) {
    image = QImage(static_cast<int>(h.width), static_cast<int>(h.height), static_cast<QImage::Format>(h.format));
    // The pixels are read in one run, which fits only if Qt lays out its rows with the same length
    // as the entry.
    if (image.isNull() || image.bytesPerLine() != static_cast<qsizetype>(h.bytes_per_line) ||
        !read_all(fd, image.bits(), static_cast<std::size_t>(image.sizeInBytes())))
      image = QImage();
  }
  ::close(fd);
  return image;
}

bool write(const fs::path& source, const QImage& image) {
  const auto stamp = stamp_of(source);
  const fs::path entry = entry_file(source);
  if (!stamp || entry.empty() || image.isNull()) return false;
  // Converting here leaves read nothing to convert: it fills an image of the stored format
  // directly.
  const QImage kept = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                    : QImage::Format_RGB32);
  if (kept.isNull() || kept.sizeInBytes() > max_bytes || kept.bytesPerLine() != qsizetype{kept.width()} * 4) return false;
  if (!make_private_folders(entry.parent_path())) return false;

  header h{};
  h.magic = entry_magic;
  h.width = static_cast<std::uint32_t>(kept.width());
  h.height = static_cast<std::uint32_t>(kept.height());
  h.bytes_per_line = static_cast<std::uint32_t>(kept.bytesPerLine());
  h.format = static_cast<std::uint32_t>(kept.format());
  h.source = *stamp;

  // Replaced whole: a start reading it at the same time finds the old entry or the new one.
  std::string bytes(sizeof h + static_cast<std::size_t>(kept.sizeInBytes()), '\0');
  std::memcpy(bytes.data(), &h, sizeof h);
  std::memcpy(bytes.data() + sizeof h, kept.constBits(), static_cast<std::size_t>(kept.sizeInBytes()));
  return write_file_bytes(entry, bytes);
}

}  // namespace forms::picture_cache
