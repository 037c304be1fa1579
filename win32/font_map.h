#pragma once
// Internal: the Qt font for a LOGFONTA.
#include <QFont>

#include "win32/types.h"

namespace win32::detail {

// The installed Chinese font that stands in for the Windows Chinese faces: half-width ASCII,
// full-width Chinese characters.
extern const char* const chinese_family;

// The Chinese screen faces are fixed-pitch: every single-byte character takes half an em and every
// double-byte character a whole em. The stand-in font is laid out on that grid.
struct mapped_font {
  QFont font;
  bool cells = false;  // laid out on the half-em grid
  int em = 12;         // pixels
  int half() const { return (em + 1) / 2; }
};
mapped_font font_for(const LOGFONTA& lf);

}  // namespace win32::detail
