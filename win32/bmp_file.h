#pragma once
// Internal: reading BMP files with their exact pixels.
#include <QImage>
#include <optional>
#include <string_view>

namespace win32::detail {

struct bmp_pixels {
  QImage image;  // Format_RGB32, or Format_Grayscale8 of 0/255 when mono
  bool mono = false;
};
// Parses a whole BMP file; nothing for anything that is not a BMP this layer reads.
std::optional<bmp_pixels> parse_bmp(std::string_view bytes);

}  // namespace win32::detail
