/*
 * Translates the colour codes, font descriptions and pointer names used by scripts into Qt values.
 * Each conversion works from its argument alone and ends in a fallback, so unknown input still
 * gives a usable colour, font or cursor and no error is reported.
 */
#include "forms/ui/appearance.h"

#include "forms/core/text.h"

#include <QColor>
#include <QCursor>
#include <QFont>
#include <QFontDatabase>
#include <cctype>

namespace forms {

namespace {

// The desktop scheme of the system colours, fixed so that screens look the same everywhere.
QColor system_colour(long code) {
  switch (code) {
    case colour::window_text:
      return QColor(0, 0, 0);
    case colour::window_background:
      return QColor(255, 255, 255);
    case colour::app_workspace:
      return QColor(128, 128, 128);
    case colour::button_face:
    case colour::button_face_alt:
    default:
      return QColor(192, 192, 192);
  }
}

const char* const chinese_family = "WenQuanYi Micro Hei";

bool is_chinese_face(const std::string& face) {
  // These faces go to the Chinese font even when a font of that name is installed, because the
  // list is checked before the font database. It also holds Latin names such as System and
  // Courier.
  static const char* const faces[] = {"宋体",     "新宋体",   "黑体",   "楷体",        "楷体_GB2312", "仿宋",
                                      "仿宋_GB2312", "微软雅黑", "幼圆",   "隶书",        "SimSun",      "NSimSun",
                                      "SimHei",   "KaiTi",    "FangSong", "Microsoft YaHei", "System",  "MS Sans Serif",
                                      "MS Shell Dlg", "Fixedsys", "Courier"};
  for (const char* f : faces) {
    if (QString::fromStdString(face).compare(QString::fromUtf8(f), Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

}  // namespace

bool is_transparent(long code) { return code == colour::transparent; }

QColor to_qcolor(long code) {
  // Plain colours fill the low 24 bits with red lowest: 8388608 is 0x800000, so red 0, green 0,
  // blue 128. The transparent code lies above that range and would come out as button grey, so
  // callers have to test is_transparent first.
  if (code < 0 || code > 0x00FFFFFF) return system_colour(code);
  return QColor(static_cast<int>(code & 0xFF), static_cast<int>((code >> 8) & 0xFF),
                static_cast<int>((code >> 16) & 0xFF));
}

QFont to_qfont(const font_spec& f) {
  QFont font;
  const QString face = QString::fromStdString(f.face).trimmed();
  if (face.isEmpty() || is_chinese_face(f.face) || !QFontDatabase::hasFamily(face)) {
    font.setFamilies({QString::fromLatin1(chinese_family)});
  } else {
    // Qt takes characters missing from the first family from the second, so Chinese text in a
    // Latin face still finds its glyphs.
    font.setFamilies({face, QString::fromLatin1(chinese_family)});
  }
  const int points = f.points > 0 ? f.points : 9;
  // Adding 36, half of 72, rounds to the nearest pixel in integer arithmetic: 10 points give 996 /
  // 72 = 13, and 11 points give 1092 / 72 = 15.
  font.setPixelSize(std::max(1, (points * 96 + 36) / 72));
  // Qt accepts weights from 1 to 1000; zero or less means normal here.
  font.setWeight(QFont::Weight(f.weight <= 0 ? 400 : std::min(f.weight, 1000)));
  font.setItalic(f.italic);
  font.setUnderline(f.underline);
  if (f.pitch == 1) font.setFixedPitch(true);
  return font;
}

QCursor to_qcursor(std::string_view pointer_name) {
  std::string n;
  for (char c : pointer_name) {
    // The name ends at the first exclamation mark, so SizeWE! and sizewe both reach the
    // comparisons as sizewe.
    if (c == '!') break;
    n += c;
  }
  n = lower(n);
  if (n == "hourglass") return QCursor(Qt::WaitCursor);
  if (n == "size") return QCursor(Qt::SizeAllCursor);
  if (n == "sizewe") return QCursor(Qt::SizeHorCursor);
  if (n == "sizens") return QCursor(Qt::SizeVerCursor);
  if (n == "sizenesw") return QCursor(Qt::SizeBDiagCursor);
  if (n == "sizenwse") return QCursor(Qt::SizeFDiagCursor);
  if (n == "cross") return QCursor(Qt::CrossCursor);
  if (n == "ibeam") return QCursor(Qt::IBeamCursor);
  if (n == "hand") return QCursor(Qt::PointingHandCursor);
  if (n == "uparrow") return QCursor(Qt::UpArrowCursor);
  if (n == "appstarting") return QCursor(Qt::BusyCursor);
  if (n == "help") return QCursor(Qt::WhatsThisCursor);
  return QCursor(Qt::ArrowCursor);
}

}  // namespace forms
