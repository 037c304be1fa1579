#pragma once
// Decoded pictures kept in the user's cache folder, for a picture that must be on the screen at once
// (the splash, at every start): reading its pixels back needs neither Qt's image plugins nor a
// decoder. An entry records the size, modification time and file number of the file it was decoded
// from; once that file changes, the entry is not used and the picture is decoded again.
#include <QImage>
#include <filesystem>

namespace forms::picture_cache {

// Pictures with more pixel data than this are not kept.
inline constexpr qsizetype max_bytes = 16 * 1024 * 1024;

// $XDG_CACHE_HOME/repairdesk/pictures when XDG_CACHE_HOME is an absolute path, else
// $HOME/.cache/repairdesk/pictures; empty when neither is set.
std::filesystem::path folder();

// The entry kept for a picture file (whether or not it exists).
std::filesystem::path entry_file(const std::filesystem::path& source);

// The picture as decoded from `source` as the file is now; a null image when no entry made from it
// is kept, or the entry cannot be read whole.
QImage read(const std::filesystem::path& source);

// Keeps `image`, decoded from `source`. False when nothing was kept (no cache folder, too large,
// a failed write): the next read then finds nothing, and the picture is decoded again.
bool write(const std::filesystem::path& source, const QImage& image);

}  // namespace forms::picture_cache
