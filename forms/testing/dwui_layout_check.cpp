/*
 * Walks a window's visible controls into one flat list with rectangles in the window's pixels,
 * then judges that list twice. The first pass measures text: plain controls through their Qt
 * widget, DataWindows through a list of the objects they show. The second pass compares the
 * controls pair by pair and reports overlaps that the rules do not permit. Each object list sits
 * at the same index as its DataWindow in the control list, so the second pass reuses it to tell a
 * covered cell from covered empty space.
 */
#include "forms/testing/dwui_layout_check.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <algorithm>

#include "forms/dw/engine.h"
#include "forms/dwui/datawindow.h"
#include "forms/dwui/dw_layout.h"
#include "forms/dwui/dw_paint.h"
#include "forms/ui/controls.h"
#include "forms/ui/tab.h"
#include "forms/ui/window.h"

namespace forms::testing {

namespace {

std::string us(const QString& s) { return s.toStdString(); }
QString qs(const std::string& s) { return QString::fromStdString(s); }

// What a button or label shows of its caption: "&" marks the mnemonic, "&&" is one "&".
QString shown_caption(QString t) {
  // Doubled ampersands are parked as character 1 while the single ones are removed, then come back
  // as one: "Save && &Close" becomes "Save & Close". Removing first would lose both kinds.
  t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  t.remove('&');
  t.replace(QChar(1), QChar('&'));
  return t;
}

struct placed {
  control* c;
  QWidget* w;
  QRect r;  // in the window's pixels
};

// Adds controls depth first, a parent before its children. A control that is hidden, has no widget
// or has no area is left out with everything inside it, because the descent comes after that test.
// isVisibleTo asks about visibility relative to top, so the window itself need not be on screen.
void collect(const container& parent, QWidget* top, std::vector<placed>& out) {
  for (control* c : parent.control_list()) {
    QWidget* w = c->widget();
    if (!w || !w->isVisibleTo(top) || w->width() <= 0 || w->height() <= 0) continue;
    out.push_back({c, w, QRect(w->mapTo(top, QPoint(0, 0)), w->size())});
    if (auto* inner = dynamic_cast<const container*>(c)) collect(*inner, top, out);
  }
}

// Frames surround other controls, so check_layout leaves any pair with one of them out of the
// overlap test.
bool is_frame(const control* c) {
  return dynamic_cast<const groupbox*>(c) || dynamic_cast<const tab*>(c) || dynamic_cast<const tabpage*>(c);
}

// The control's text when it does not show whole at the control's font.
void check_text(const placed& p, const std::string& where, std::vector<std::string>& out) {
  const QFontMetrics fm(p.w->font());
  auto report = [&](const QString& text, const std::string& why) {
    out.push_back(where + ": " + p.c->name() + " \"" + us(text) + "\" " + why);
  };
  if (auto* l = qobject_cast<QLabel*>(p.w)) {
    const QString t = l->text();
    if (t.isEmpty()) return;
    const QRect area = l->contentsRect();
    if (l->wordWrap()) {
      // A line shows when three quarters of it do; what wraps onto a line that does not is lost.
      const QRect need = fm.boundingRect(QRect(0, 0, area.width(), 100000), Qt::TextWordWrap | l->alignment(), t);
      // need was measured at the label's width with a practically open height, so its height tells
      // how many lines the wrapped text takes. With a line of 16 px, a text 48 px high needs (48 +
      // 8) / 16 = 3 lines; an area of 44 px shows (44 + 4) / 16 = 3 and passes, one of 43 px shows
      // 2 and is reported. The max keeps the divisor above zero.
      const int line = std::max(1, fm.lineSpacing());
      const int needed = (need.height() + line / 2) / line;
      const int shown = (area.height() + line / 4) / line;
      if (needed > shown)
        report(t, "needs " + std::to_string(needed) + " lines, shows " + std::to_string(shown));
    } else if (fm.horizontalAdvance(t) > area.width()) {
      report(t, "needs " + std::to_string(fm.horizontalAdvance(t)) + " px, has " + std::to_string(area.width()));
    }
    return;
  }
  if (auto* b = qobject_cast<QAbstractButton*>(p.w)) {
    const QString t = shown_caption(b->text());
    if (t.isEmpty()) return;
    // A caption needs room from the edges: the indicator of a check box or radio button, the
    // frame of a push button.
    int room = p.w->width() - 4;
    // Replaces the 4 px allowance instead of adding to it: at a width of 100 px a push button has
    // 96 px for its caption, a check box 80.
    if (qobject_cast<QCheckBox*>(p.w) || qobject_cast<QRadioButton*>(p.w)) room = p.w->width() - 20;
    if (fm.horizontalAdvance(t) > room)
      report(t, "needs " + std::to_string(fm.horizontalAdvance(t)) + " px, has " + std::to_string(room));
    return;
  }
  if (auto* g = qobject_cast<QGroupBox*>(p.w)) {
    const QString t = g->title();
    if (!t.isEmpty() && fm.horizontalAdvance(t) > p.w->width() - 16)
      report(t, "needs " + std::to_string(fm.horizontalAdvance(t)) + " px, has " + std::to_string(p.w->width() - 16));
  }
}

// A shown object of a DataWindow: its area in the window's pixels and its text (if it shows one).
struct shown_object {
  std::string name;
  long row = 0;
  QRect r;
  QString text;
  QFont font;
  bool lines = false;  // the text may run over several lines
  bool scrolls = false;  // partly out of view in a grid that scrolls to it
};

// Lists the shown objects in paint order, with one entry per visible row for those of the detail
// band. Positions come from the view layout in viewport pixels, are clipped to the viewport and
// then moved by its origin into the window's pixels, the system collect uses, so check_layout can
// compare both directly.
std::vector<shown_object> shown_objects(datawindow& dw, QWidget* top) {
  std::vector<shown_object> out;
  QWidget* vp = dw.viewport();
  if (!vp) return out;
  dw_engine& e = dw.engine();
  const dw_definition& d = e.definition();
  const dw_view_layout& lay = dw.view_layout();
  const QRect view = vp->rect();
  const QPoint origin = vp->mapTo(top, QPoint(0, 0));
  dw_painter painter(e);
  const std::vector<dw_item> items = dw_paint_order(d);
  for (const dw_item& it : items) {
    const dw_geometry& g = it.geometry(d);
    if (g.width <= 0 || g.height <= 0) continue;
    const std::string name = it.name(d);
    const std::string type = it.type(d);
    std::vector<long> rows;
    if (it.band.band == dw_band::detail) {
      // Rows count from 1, so a first row of 0 gives no entries. The row count caps the page: a
      // page reaching to row 10 over 4 rows of data gives rows 1 to 4.
      for (long r = lay.first_row(); r >= 1 && r <= std::min(lay.last_row_on_page(), e.row_count()); ++r)
        rows.push_back(r);
    } else if (it.band.band == dw_band::header || it.band.band == dw_band::footer ||
               it.band.band == dw_band::summary || it.band.band == dw_band::background ||
               it.band.band == dw_band::foreground) {
      // These bands appear once, so a single row taken from the layout stands for the band when
      // positions, visibility and computed text are asked for.
      rows.push_back(lay.band_row(it.band.band));
    } else {
      // Objects in any other band take part in neither the text check nor the overlap check.
      continue;
    }
    for (long row : rows) {
      if (!name.empty()) {
        // Visibility is asked row by row, so an object can drop out in one row and stay in the
        // next. A null answer counts as visible, and an item without a name is not asked at all.
        const value v = e.property_value(name, "visible", row);
        if (!v.is_null() && v.as_string() == "0") continue;
      }
      // it.index counts from 0, while cell_rect and display_text count columns from 1.
      QRect r = it.src == dw_item::source::column ? lay.cell_rect(row, it.index + 1)
                                                    : lay.object_rect(g, lay.band_top(it.band.band, row));
      const QRect whole = r;
      r = r.intersected(view);
      if (r.isEmpty()) continue;
      shown_object o;
      // A cell 100 px wide with 60 px in view is passed over by check_objects when the DataWindow
      // has a scroll bar, since the user can bring the rest into view. Without one it is measured
      // against the 60 px. Either way it still counts as covered when a control lies over its
      // visible part.
      o.scrolls = r != whole && (dw.hscrollbar() || dw.vscrollbar());
      o.name = name.empty() ? "heading of " + d.columns[static_cast<std::size_t>(it.index)].name : name;
      // Row 0 marks an object outside the detail band; the messages then name no row.
      o.row = it.band.band == dw_band::detail ? row : 0;
      o.r = r.translated(origin);
      o.font = dw_painter::font_of(g);
      if (it.src == dw_item::source::column) {
        const dw_column& c = d.columns[static_cast<std::size_t>(it.index)];
        // Check box and bitmap columns keep an empty text, as they show no words to measure, but
        // their rectangle stays in the list for the overlap check.
        if (c.edit.style != "checkbox" && !c.bitmap) o.text = qs(e.display_text(row, it.index + 1));
        o.lines = c.edit.multiline || o.text.contains('\n');
      } else if (it.src == dw_item::source::heading) {
        o.text = qs(d.columns[static_cast<std::size_t>(it.index)].header_text);
      } else if (it.src == dw_item::source::computed) {
        o.text = qs(painter.computed_text(it.index, row, {}));
      } else if (type == "text") {
        o.text = qs(d.objects[static_cast<std::size_t>(it.index)].text.text);
        o.lines = o.text.contains('\n');
      }
      // Leaves "\n" alone as the line break, so a "\r\n" in the data is not measured with an extra
      // character.
      o.text.remove('\r');
      out.push_back(std::move(o));
    }
  }
  return out;
}

void check_objects(const placed& p, const std::vector<shown_object>& objects, const std::string& where,
                   std::vector<std::string>& out) {
  for (const shown_object& o : objects) {
    // An empty text is skipped unless its box takes several lines: the test for whole lines
    // further down depends on the height of the box, not on its content.
    if ((o.text.isEmpty() && !o.lines) || o.scrolls) continue;
    const QFontMetrics fm(o.font);
    // The painter starts 2 px inside the object; a text may run 1 px past its far padding before
    // the object's edge cuts it.
    const int room = o.r.width() - 2;
    bool cut = false;
    std::string need;
    if (o.lines) {
      const QRect b = fm.boundingRect(QRect(0, 0, room, 100000), Qt::TextWordWrap, o.text);
      cut = b.height() > o.r.height() || b.width() > room;
      need = std::to_string(b.height()) + " px of height, has " + std::to_string(o.r.height());
      // A box of several lines shows whole lines: half a line at its foot reads as cut.
      const int line = std::max(1, fm.lineSpacing());
      const int rest = o.r.height() % line;
      // With a line of 16 px, a box 40 px high has a rest of 8, between 4 and 12, and is reported.
      // Heights of 36 and 44 px leave 4 and 12 and pass: a sliver or a nearly whole line does not
      // read as cut. Boxes lower than two lines are exempt.
      if (!cut && o.r.height() >= 2 * line && rest > line / 4 && rest < line * 3 / 4) {
        cut = true;
        need = "whole lines: " + std::to_string(o.r.height()) + " px shows " + std::to_string(o.r.height() / line) +
               " and a part of a line of " + std::to_string(line);
      }
    } else {
      cut = fm.horizontalAdvance(o.text) > room;
      need = std::to_string(fm.horizontalAdvance(o.text)) + " px, has " + std::to_string(room);
    }
    if (cut)
      out.push_back(where + ": " + p.c->name() + "." + o.name + (o.row > 0 ? " row " + std::to_string(o.row) : "") +
                    " \"" + us(o.text) + "\" needs " + need);
  }
}

// A pair in the set is ordered, so both orders are looked up and the rules may name the two
// controls either way round.
bool allowed(const layout_rules& rules, const std::string& a, const std::string& b) {
  return rules.over_others.count(a) || rules.over_others.count(b) || rules.overlapping_pairs.count({a, b}) ||
         rules.overlapping_pairs.count({b, a});
}

}  // namespace

std::vector<std::string> check_layout(forms::window& w, const layout_rules& rules) {
  std::vector<std::string> out;
  QWidget* top = w.widget();
  if (!top) return out;
  const std::string where = w.classname();
  std::vector<placed> all;
  collect(w, top, all);
  std::vector<std::vector<shown_object>> objects(all.size());
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (auto* dw = dynamic_cast<datawindow*>(all[i].c)) {
      objects[i] = shown_objects(*dw, top);
      check_objects(all[i], objects[i], where, out);
    } else {
      check_text(all[i], where, out);
    }
  }
  for (std::size_t i = 0; i < all.size(); ++i)
    for (std::size_t j = i + 1; j < all.size(); ++j) {
      const placed& a = all[i];
      const placed& b = all[j];
      // A control lies over its own container by nature, so ancestry in either direction clears
      // the pair.
      if (is_frame(a.c) || is_frame(b.c) || a.w->isAncestorOf(b.w) || b.w->isAncestorOf(a.w)) continue;
      if (!a.r.intersects(b.r) || allowed(rules, a.c->name(), b.c->name())) continue;
      const bool a_grid = dynamic_cast<datawindow*>(a.c) != nullptr;
      const bool b_grid = dynamic_cast<datawindow*>(b.c) != nullptr;
      // Only a DataWindow paired with another kind of control is judged object by object. Two
      // DataWindows, like two plain controls, are compared by their whole rectangles.
      if (a_grid != b_grid) {
        // Over a DataWindow only its shown objects count.
        const placed& grid = a_grid ? a : b;
        const placed& other = a_grid ? b : a;
        for (const shown_object& o : objects[a_grid ? i : j])
          if (o.r.intersects(other.r)) {
            out.push_back(where + ": " + other.c->name() + " covers " + grid.c->name() + "." + o.name +
                          (o.row > 0 ? " row " + std::to_string(o.row) : ""));
            // One covered object is enough: a control lying over ten cells gives one finding, not
            // ten.
            break;
          }
        continue;
      }
      out.push_back(where + ": " + a.c->name() + " and " + b.c->name() + " overlap");
    }
  return out;
}

}  // namespace forms::testing
