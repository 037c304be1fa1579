// gdi32: text output in the DC's font.
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <vector>

#include "win32/gbk.h"
#include "win32/gdi.h"
#include "win32/objects.h"

namespace win32 {

using namespace detail;

namespace {

// A piece of text and where it starts, relative to the text's left edge.
struct piece {
  QString text;
  int x = 0;
};

struct laid_out_text {
  std::vector<piece> pieces;
  int width = 0;
  int height = 0;
  int ascent = 0;
};

laid_out_text lay_out(const mapped_font& f, std::string_view gbk) {
  const QFontMetrics fm(f.font);
  laid_out_text out;
  out.height = fm.height();
  out.ascent = fm.ascent();
  if (!f.cells) {
    out.pieces.push_back({qstring_from_gbk(gbk), 0});
    out.width = fm.horizontalAdvance(out.pieces.front().text);
    return out;
  }
  // One character per cell: half an em for a single byte, a whole em for a double-byte character;
  // a glyph of another width is centred in its cell.
  for (size_t i = 0; i < gbk.size();) {
    const size_t n = gbk_char_length(gbk, i);
    const int cell = n == 2 ? f.em : f.half();
    const QString ch = qstring_from_gbk(gbk.substr(i, n));
    out.pieces.push_back({ch, out.width + (cell - fm.horizontalAdvance(ch)) / 2});
    out.width += cell;
    i += n;
  }
  return out;
}

}  // namespace

BOOL GetTextExtentPoint32A(HDC hdc, const char* text, int count, SIZE* size) {
  const dc_obj* d = find_as<dc_obj>(hdc);
  if (!d || !size || count < 0 || (!text && count > 0)) return FALSE;
  const laid_out_text t = lay_out(font_of(*d), count > 0 ? std::string_view(text, size_t(count)) : std::string_view());
  size->cx = t.width;
  size->cy = t.height;
  return TRUE;
}

BOOL TextOutA(HDC hdc, int x, int y, const char* text, int count) {
  dc_obj* d = find_as<dc_obj>(hdc);
  if (!d || count < 0 || (!text && count > 0)) return FALSE;
  if (count == 0) return TRUE;
  const mapped_font& font = font_of(*d);
  const laid_out_text t = lay_out(font, std::string_view(text, size_t(count)));

  surface sf = surface_of(*d);
  if (!sf) return TRUE;
  painting p(sf);
  if (d->bk_mode == OPAQUE)
    p.fill(x, y, std::int64_t(x) + t.width, std::int64_t(y) + t.height, on_surface(sf, d->bk_color));

  // Glyphs may reach past their cells (italics, overhangs): render the union of cell and ink.
  const QFontMetrics fm(font.font);
  QRect area(0, 0, std::max(t.width, 1), t.height);
  for (const piece& pc : t.pieces) area |= fm.boundingRect(pc.text).translated(pc.x, t.ascent);
  QImage glyphs(area.size(), QImage::Format_ARGB32_Premultiplied);
  glyphs.fill(Qt::transparent);
  {
    QPainter gp(&glyphs);
    gp.setFont(font.font);
    gp.setPen(Qt::white);
    for (const piece& pc : t.pieces) gp.drawText(pc.x - area.left(), t.ascent - area.top(), pc.text);
  }
  const std::uint32_t color = on_surface(sf, d->text_color);
  for (int gy = 0; gy < glyphs.height(); ++gy) {
    const QRgb* row = reinterpret_cast<const QRgb*>(glyphs.constScanLine(gy));
    for (int gx = 0; gx < glyphs.width(); ++gx)
      if (qAlpha(row[gx]) >= 128)
        p.put(std::int64_t(x) + area.left() + gx, std::int64_t(y) + area.top() + gy, color);
  }
  return TRUE;
}

}  // namespace win32
