/*
 * Paints the objects of a DataWindow through a QPainter. The caller chooses the band, the row, the
 * band's top in layout units and the pixel area to clip to; paint_band then passes the matching
 * items to paint_item in list order, so later ones cover earlier ones. Properties are asked from
 * the engine for the row being painted, which lets colours and visibility differ between rows.
 * Pictures come from a cache that bitmap objects and bitmap columns share.
 */
#include "forms/dwui/dw_paint.h"

#include <QApplication>
#include <QFont>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionButton>
#include <filesystem>

#include "forms/dw/engine.h"
#include "forms/dw/expression.h"
#include "forms/dw/format.h"
#include "forms/dw/util.h"
#include "forms/sys/paths.h"
#include "forms/ui/appearance.h"
#include "forms/ui/units.h"

namespace forms {

namespace {

QString qs(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

// Null and text that is no number give the fallback, so a missing colour or border never stops the
// painting.
long number_or(const value& v, long fallback) {
  if (v.is_null()) return fallback;
  if (v.is_number()) return static_cast<long>(v.as_long());
  auto d = decimal::parse(dwu::trim(v.as_string()));
  return d ? static_cast<long>(d->to_long_long()) : fallback;
}

// An alignment other than "right" or "center" counts as left. Text is centred vertically here;
// paint_item changes that for text of several lines.
Qt::Alignment alignment_of(const dw_geometry& g) {
  Qt::Alignment h = g.alignment == "right" ? Qt::AlignRight : g.alignment == "center" ? Qt::AlignHCenter : Qt::AlignLeft;
  return h | Qt::AlignVCenter;
}

const QColor grid_line(192, 192, 192);

}  // namespace

QFont dw_painter::font_of(const dw_geometry& g) {
  font_spec f;
  if (!g.font_face.empty()) f.face = g.font_face;
  // The sign is dropped, so -10 and 10 both mean 10 points. A height of 0 keeps the default size
  // of font_spec.
  if (g.font_height != 0) f.points = g.font_height < 0 ? -g.font_height : g.font_height;
  f.weight = g.font_bold ? 700 : 400;
  return to_qfont(f);
}

void dw_painter::draw_border(QPainter& p, const QRect& r, int code) {
  if (code <= 0 || r.isEmpty()) return;
  p.save();
  p.setBrush(Qt::NoBrush);
  // A one-pixel outline drawn with drawRect covers one pixel more than the rectangle's width. For
  // pixels 10 to 19, o starts at 9 with width 11 and its outline runs from 9 to 20, leaving the
  // object's own area free.
  const QRect o = r.adjusted(-1, -1, 0, 0);  // just outside the object's area
  const QColor dark(128, 128, 128), light(255, 255, 255), black(0, 0, 0);
  switch (code) {
    case 1:  // shadow box
      p.setPen(black);
      p.drawRect(o);
      p.fillRect(QRect(o.right() + 1, o.top() + 2, 2, o.height() + 1), dark);
      p.fillRect(QRect(o.left() + 2, o.bottom() + 1, o.width() + 1, 2), dark);
      break;
    case 4:  // underline
      p.setPen(black);
      p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
      break;
    case 5:  // lowered
    case 6: {  // raised
      // The light falls from the top left: a raised box has its light edges there, a lowered one
      // its dark edges.
      const QColor tl = code == 5 ? dark : light, br = code == 5 ? light : dark;
      p.setPen(tl);
      p.drawLine(o.topLeft(), o.topRight());
      p.drawLine(o.topLeft(), o.bottomLeft());
      p.setPen(br);
      p.drawLine(o.bottomLeft(), o.bottomRight());
      p.drawLine(o.topRight(), o.bottomRight());
      break;
    }
    default:  // 2 box, 3 resize
      p.setPen(black);
      p.drawRect(o);
      break;
  }
  p.restore();
}

// Gives null for a blank path, one that does not resolve or one that is no regular file. The
// pointer leads into the cache, and a later call can evict its entry, so use it before asking for
// another picture.
dw_painter::picture_entry* dw_painter::picture_entry_of(const std::string& windows_path) {
  if (dwu::trim(windows_path).empty()) return nullptr;
  auto file = resolve_path(windows_path);
  if (!file) return nullptr;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(*file, ec)) return nullptr;
  // The file's modification time tells whether the cached image is still current; a changed file
  // is read again.
  const long long stamp =
      static_cast<long long>(std::filesystem::last_write_time(*file, ec).time_since_epoch().count());
  const std::string key = file->string();
  auto it = pictures_.find(key);
  if (it != pictures_.end() && it->second.stamp == stamp) return &it->second;
  QImageReader reader(QString::fromStdString(key));
  reader.setAutoTransform(true);
  // An unreadable file is cached too, as a null image, so it is not decoded again for each row
  // until its time stamp changes.
  QImage img = reader.read();
  if (it == pictures_.end()) {
    order_.push_back(key);
    // At most 64 pictures are kept. The one first loaded goes first, however recently it was used;
    // a reloaded file keeps its place in the queue.
    if (order_.size() > 64) {
      pictures_.erase(order_.front());
      order_.pop_front();
    }
  }
  picture_entry& e = pictures_[key];
  // Replacing the whole entry also drops the scaled copy, which would otherwise still show the old
  // file.
  e = {img, stamp, {}};
  return &e;
}

QImage dw_painter::picture(const std::string& windows_path) {
  const picture_entry* e = picture_entry_of(windows_path);
  return e ? e->image : QImage();
}

QImage dw_painter::fitted_picture(const std::string& windows_path, const QSize& box) {
  picture_entry* e = picture_entry_of(windows_path);
  if (!e || e->image.isNull() || box.isEmpty()) return {};
  // Scales up as well as down: an image of 200 x 100 in a box of 50 x 50 becomes 50 x 25. A very
  // flat image can round to a height of 0, which the next line catches.
  const QSize s = e->image.size().scaled(box, Qt::KeepAspectRatio);
  if (s.isEmpty()) return {};
  if (s == e->image.size()) return e->image;
  // One scaled copy is kept per picture, so rows of equal size reuse it. Showing the same file in
  // two sizes scales it anew at each change of size.
  if (e->fitted.size() != s) e->fitted = e->image.scaled(s, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return e->fitted;
}

// Serves for any numeric property, the border code included.
long dw_painter::colour_of(const std::string& name, const char* prop, long row, long fallback) const {
  return number_or(e_->property_value(name, prop, row), fallback);
}

std::string dw_painter::computed_text(int index, long row, const band_options&) {
  const auto& c = e_->definition().computed[static_cast<std::size_t>(index)];
  // A row outside the existing ones is evaluated as row 0.
  const value v = e_->computed_value(c.name, row >= 0 && row <= e_->row_count() ? row : 0);
  if (v.is_null()) return {};
  if (!c.format.empty() && c.format != "[general]") return dw_format(v, c.format);
  return v.as_string();
}

void dw_painter::paint_band(QPainter& p, const std::vector<dw_item>& items, dw_band_ref band, long row, int top,
                            const QRect& band_px, const band_options& o) {
  p.save();
  // Intersecting keeps a clip the caller has already set, instead of replacing it.
  p.setClipRect(band_px, Qt::IntersectClip);
  for (const auto& it : items)
    if (it.band == band) paint_item(p, it, row, top, o);
  if (o.highlight) {
    QColor h = QApplication::palette().color(QPalette::Highlight);
    // The highlight lies over the finished objects, so it must stay translucent (90 of 255) for
    // them to show through.
    h.setAlpha(90);
    p.fillRect(band_px, h);
  }
  p.restore();
}

void dw_painter::paint_grid_lines(QPainter& p, dw_band band, long row, int top, const QRect& band_px, int hscroll) {
  const auto& d = e_->definition();
  p.save();
  p.setClipRect(band_px, Qt::IntersectClip);
  p.setPen(grid_line);
  int right = band_px.left();
  for (const auto& c : d.columns) {
    if (parse_band(c.geo.band).band != dw_band::detail || c.geo.width <= 0) continue;
    const value vis = e_->property_value(c.name, "visible", band == dw_band::detail ? row : 0);
    if (vis.is_number() ? vis.as_long() == 0 : dwu::trim(vis.as_string()) == "0") continue;
    // Only the right edge of this rectangle is used; the height of 1 has no effect on the lines.
    const QRect r = dw_units_to_pixels(c.geo.x, top, c.geo.width, 1, hscroll);
    p.drawLine(r.right(), band_px.top(), r.right(), band_px.bottom());
    right = std::max(right, r.right());
  }
  // The bottom line stops at the rightmost visible column instead of crossing the empty space
  // beside it.
  p.drawLine(band_px.left(), band_px.bottom(), std::min(band_px.right(), right), band_px.bottom());
  p.restore();
}

void dw_painter::paint_item(QPainter& p, const dw_item& it, long row, int top, const band_options& o) {
  const auto& d = e_->definition();
  const dw_geometry& g = it.geometry(d);
  // Every band but the background and foreground has a row: its own for detail rows and groups,
  // the first row shown (on the page) for the header, the last for the footer and summary.
  const long prow = it.band.band == dw_band::background || it.band.band == dw_band::foreground ? 0 : row;
  const std::string name = it.src == dw_item::source::heading ? d.columns[static_cast<std::size_t>(it.index)].name
                                                              : it.name(d);
  {
    const value vis = e_->property_value(name, "visible", prow);
    if (!vis.is_null()) {
      // Must hide the same values as shown_value in dw_layout.cpp, or hit_test would find objects
      // that are not painted.
      if (vis.is_number() ? vis.as_long() == 0 : [&] {
            std::string s = dwu::lower(dwu::trim(vis.as_string()));
            return s == "0" || s == "false" || s == "no";
          }())
        return;
    }
  }
  QRect r = dw_units_to_pixels(g.x, top + g.y, g.width, g.height, o.hscroll);
  if (it.src == dw_item::source::heading) {
    // A grid heading from the column's header text.
    const auto& c = d.columns[static_cast<std::size_t>(it.index)];
    const int hh = d.bands.header;
    // The heading fills the whole header height; the column's own y and height, meant for its row,
    // are not used.
    r = dw_units_to_pixels(c.geo.x, top, c.geo.width, hh, o.hscroll);
    if (o.screen) p.fillRect(r, to_qcolor(colour::button_face));
    p.setFont(font_of(c.geo));
    p.setPen(QColor(0, 0, 0));
    p.drawText(r.adjusted(2, 0, -2, 0), Qt::AlignCenter | Qt::TextSingleLine, qs(c.header_text));
    return;
  }
  const std::string type = it.type(d);
  const long back = colour_of(name, "background.color", prow, colour::white);
  const long fore = colour_of(name, "color", prow, 0);
  const int border = static_cast<int>(colour_of(name, "border", prow, 0));
  auto fill_back = [&](const QRect& area) {
    if (!is_transparent(back)) p.fillRect(area, to_qcolor(back));
  };
  auto draw_text = [&](const std::string& text, const QRect& area) {
    p.setFont(font_of(g));
    p.setPen(to_qcolor(fore));
    QString t = qs(text);
    int flags = static_cast<int>(alignment_of(g));
    // Single-line mode would run the lines together, so text with a line break is drawn without it
    // and starts at the top. The carriage returns are removed when drawing.
    if (t.contains('\n')) flags = (flags & ~Qt::AlignVCenter) | Qt::AlignTop;
    else flags |= Qt::TextSingleLine;
    p.drawText(area.adjusted(2, 0, -2, 0), flags, t.remove('\r'));
  };

  if (it.src == dw_item::source::column) {
    const auto& c = d.columns[static_cast<std::size_t>(it.index)];
    fill_back(r);
    // Without a row, as in a header while there are no rows, a column shows just its background
    // and border.
    if (prow >= 1 && prow <= e_->row_count()) {
      if (c.bitmap) {
        // The cell holds the path of the picture. it.index counts from 0, the engine's columns
        // from 1.
        const QImage img = fitted_picture(e_->get_item(prow, it.index + 1).as_string(), r.size());
        if (!img.isNull()) {
          QRect target(QPoint(0, 0), img.size());
          target.moveCenter(r.center());
          p.drawImage(target.topLeft(), img);
        }
      } else if (c.edit.style == "checkbox") {
        const bool on = e_->get_item(prow, it.index + 1).as_string() == c.edit.on;
        QStyleOptionButton opt;
        // The box follows the row height between 8 and 13 pixels: a height of 12 gives 10, a
        // height of 30 gives 13.
        const int box = std::min(13, std::max(8, r.height() - 2));
        const bool text = !c.edit.checkbox_text.empty();
        QRect br(0, 0, box, box);
        br.moveCenter(r.center());
        if (text) br.moveLeft(r.left() + 2);
        opt.rect = br;
        opt.state = QStyle::State_Enabled | (on ? QStyle::State_On : QStyle::State_Off);
        QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &opt, &p, nullptr);
        if (text) draw_text(c.edit.checkbox_text, r.adjusted(box + 4, 0, 0, 0));
      } else {
        std::string t = e_->display_text(prow, it.index + 1);
        // The stars are counted on the QString, not the UTF-8 bytes, so an accented letter of two
        // bytes gives one star.
        if (c.edit.password && c.edit.style == "edit") t = std::string(QString::fromStdString(t).size(), '*');
        draw_text(t, r);
      }
    }
  } else if (it.src == dw_item::source::computed) {
    fill_back(r);
    draw_text(computed_text(it.index, prow, o), r);
  } else {
    const auto& x = d.objects[static_cast<std::size_t>(it.index)];
    if (type == "text") {
      // A grid's headings keep the header band's colour unless they have one of their own.
      const bool grid_heading = d.style == "grid" && it.band.band == dw_band::header &&
                                x.geo.background.text == "16777215" && !x.geo.background.has_expr();
      if (!grid_heading) fill_back(r);
      draw_text(e_->property_value(name, "text", prow).as_string(), r);
    } else if (type == "bitmap") {
      QImage img = picture(x.filename);
      // Stretches the picture to the object's rectangle, whereas a bitmap column keeps the
      // proportions.
      if (!img.isNull() && !r.isEmpty()) p.drawImage(r, img);
    } else if (type == "button") {
      QStyleOptionButton opt;
      opt.rect = r;
      opt.state = QStyle::State_Enabled | QStyle::State_Raised;
      opt.text = qs(e_->property_value(name, "text", prow).as_string());
      p.setFont(font_of(g));
      opt.fontMetrics = QFontMetrics(p.font());
      opt.palette = QApplication::palette();
      QApplication::style()->drawControl(QStyle::CE_PushButton, &opt, &p, nullptr);
    } else if (type == "line") {
      // Each end point is converted as a rectangle of no size, of which only the top left corner
      // is used.
      const QRect a = dw_units_to_pixels(x.geo.x, top + x.geo.y, 0, 0, o.hscroll);
      const QRect b = dw_units_to_pixels(x.x2, top + x.y2, 0, 0, o.hscroll);
      p.setPen(QPen(to_qcolor(fore), 1));
      p.drawLine(a.topLeft(), b.topLeft());
    } else {
      p.save();
      p.setPen(QPen(to_qcolor(fore), 1));
      p.setBrush(is_transparent(back) ? QBrush(Qt::NoBrush) : QBrush(to_qcolor(back)));
      // The pen draws one pixel past the right and bottom of the rectangle, so it is shrunk by one
      // to keep the outline inside the object.
      const QRect a = r.adjusted(0, 0, -1, -1);
      if (type == "rectangle") {
        p.drawRect(a);
      } else if (type == "roundrectangle") {
        const qreal cx = unit_to_pixel_x(x.corner > 0 ? x.corner : 40), cy = unit_to_pixel_y(x.corner > 0 ? x.corner : 40);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.drawRoundedRect(a, cx, cy);
      } else {
        p.setRenderHint(QPainter::Antialiasing, true);
        p.drawEllipse(a);
      }
      p.restore();
      return;  // a shape's border is its outline
    }
  }
  draw_border(p, r, border);
}

}  // namespace forms
