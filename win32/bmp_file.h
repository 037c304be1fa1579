#pragma once
// Internal: reading BMP files with their exact pixels, and finding files by the Windows-style
// relative names the toolbar passes.
#include <QImage>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace win32::detail {

struct bmp_pixels {
  QImage image;  // Format_RGB32, or Format_Grayscale8 of 0/255 when mono
  bool mono = false;
};
// Parses a whole BMP file; nothing for anything that is not a BMP this layer reads.
std::optional<bmp_pixels> parse_bmp(std::string_view bytes);

// A UTF-8 path with backslashes or slashes, relative to the current directory unless it starts
// with a slash; each part is matched without regard to letter case when no exact match exists.
std::optional<std::filesystem::path> find_file(std::string_view name);

}  // namespace win32::detail
