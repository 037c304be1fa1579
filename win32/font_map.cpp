#include "win32/font_map.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>
#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "win32/gbk.h"

namespace win32::detail {

const char* const chinese_family = "WenQuanYi Micro Hei Mono";

namespace {

bool one_of(const QString& face, std::initializer_list<const char16_t*> faces) {
  for (const char16_t* f : faces)
    if (face.compare(QString::fromUtf16(f), Qt::CaseInsensitive) == 0) return true;
  return false;
}

// The fixed-pitch Chinese faces of Windows.
bool is_fixed_chinese_face(const QString& face) {
  return one_of(face, {u"宋体", u"新宋体", u"黑体", u"楷体", u"楷体_GB2312", u"仿宋", u"仿宋_GB2312", u"SimSun",
                       u"NSimSun", u"SimHei", u"KaiTi", u"KaiTi_GB2312", u"FangSong", u"FangSong_GB2312"});
}

// Windows faces that have no Linux counterpart of the same name.
bool is_windows_face(const QString& face) {
  return is_fixed_chinese_face(face) ||
         one_of(face, {u"微软雅黑", u"幼圆", u"隶书", u"Microsoft YaHei", u"System", u"MS Sans Serif", u"MS Shell Dlg"});
}

// The largest pixel size whose cell (ascent + descent) fits in cell pixels.
int pixel_size_for_cell(QFont font, int cell) {
  int size = cell;
  while (size > 1) {
    font.setPixelSize(size);
    if (QFontMetrics(font).height() <= cell) break;
    --size;
  }
  return std::max(size, 1);
}

}  // namespace

mapped_font font_for(const LOGFONTA& lf) {
  const size_t n = strnlen(lf.lfFaceName, LF_FACESIZE);
  const QString face = qstring_from_gbk(std::string_view(lf.lfFaceName, n)).trimmed();

  mapped_font out;
  out.cells = face.isEmpty() || is_fixed_chinese_face(face);
  QFont& font = out.font;
  if (face.isEmpty() || is_windows_face(face) || !QFontDatabase::hasFamily(face)) {
    font.setFamilies(QStringList{QString::fromLatin1(chinese_family), QStringLiteral("WenQuanYi Micro Hei")});
  } else {
    font.setFamilies(QStringList{face, QString::fromLatin1(chinese_family)});
  }
  // Glyphs are drawn in whole pixels of the text colour, as the classic screen fonts were.
  font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias));
  font.setHintingPreference(QFont::PreferFullHinting);
  font.setKerning(false);

  const int weight = lf.lfWeight <= 0 ? FW_NORMAL : std::clamp(lf.lfWeight, 1, 1000);
  font.setWeight(QFont::Weight(weight));
  font.setItalic(lf.lfItalic != 0);
  font.setUnderline(lf.lfUnderline != 0);
  font.setStrikeOut(lf.lfStrikeOut != 0);

  if (lf.lfHeight < 0) {
    font.setPixelSize(std::max(1, -lf.lfHeight));
  } else {
    // A positive height is the cell; 0 asks for the default cell of 16 pixels.
    font.setPixelSize(pixel_size_for_cell(font, lf.lfHeight > 0 ? lf.lfHeight : 16));
  }
  out.em = font.pixelSize();
  return out;
}

}  // namespace win32::detail
