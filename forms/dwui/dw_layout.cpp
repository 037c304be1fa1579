/*
 * Works out where the bands and objects of a DataWindow lie, in which order they are painted and
 * which of them lies under a point. Band tops and heights come in layout units from the definition
 * and the first row on the page; band_rect and object_rect convert them to pixels last.
 * dw_paint_order gives the flat list that the painter walks forwards and hit_test walks backwards,
 * so both agree on what lies on top. The layout holds only a pointer to its engine and asks it
 * again on each call, so the engine must outlive it.
 */
#include "forms/dwui/dw_layout.h"

#include <algorithm>

#include "forms/dw/engine.h"
#include "forms/dw/util.h"
#include "forms/ui/units.h"

namespace forms {

// An unknown name gives dw_band::none, which the callers take as not shown: dw_paint_order and
// content_width leave such objects out.
dw_band_ref parse_band(std::string_view name) {
  std::string n = dwu::lower(dwu::trim(name));
  if (n == "header") return {dw_band::header, 0};
  if (n == "detail") return {dw_band::detail, 0};
  if (n == "summary") return {dw_band::summary, 0};
  if (n == "footer") return {dw_band::footer, 0};
  if (n == "background") return {dw_band::background, 0};
  if (n == "foreground") return {dw_band::foreground, 0};
  auto group = [&](std::string_view prefix, dw_band b) -> dw_band_ref {
    // A bare prefix without a number is refused here. "header.12" builds g as 1, then 12, while
    // "header.0" and "header.1a" end as none.
    if (n.size() <= prefix.size() || n.compare(0, prefix.size(), prefix) != 0) return {};
    int g = 0;
    for (char c : n.substr(prefix.size())) {
      if (c < '0' || c > '9') return {};
      g = g * 10 + (c - '0');
    }
    return g > 0 ? dw_band_ref{b, g} : dw_band_ref{};
  };
  if (auto r = group("header.", dw_band::group_header); r.band != dw_band::none) return r;
  if (auto r = group("trailer.", dw_band::group_trailer); r.band != dw_band::none) return r;
  return {};
}

// The index is not checked, so an item is valid only with the definition it was made from. The
// reference points into that definition.
const dw_geometry& dw_item::geometry(const dw_definition& d) const {
  switch (src) {
    case source::column:
    case source::heading: return d.columns[static_cast<std::size_t>(index)].geo;
    case source::computed: return d.computed[static_cast<std::size_t>(index)].geo;
    case source::drawn: break;
  }
  return d.objects[static_cast<std::size_t>(index)].geo;
}

std::string dw_item::name(const dw_definition& d) const {
  switch (src) {
    case source::column: return d.columns[static_cast<std::size_t>(index)].name;
    case source::computed: return d.computed[static_cast<std::size_t>(index)].name;
    // Callers that need a property of a heading must take the name of its column by index instead,
    // as visible_in_row does.
    case source::heading: return {};
    case source::drawn: break;
  }
  return d.objects[static_cast<std::size_t>(index)].name;
}

std::string dw_item::type(const dw_definition& d) const {
  switch (src) {
    case source::column: return "column";
    case source::computed: return "compute";
    case source::heading: return "text";
    case source::drawn: break;
  }
  return d.objects[static_cast<std::size_t>(index)].type;
}

namespace {

// The gaps in the ranks are filled by dw_paint_order: 3 for columns, 4 for computed fields, 6 for
// grid headings. A type not listed here ranks with the buttons, on top.
int rank_of_drawn(const std::string& type) {
  if (type == "rectangle" || type == "roundrectangle" || type == "ellipse") return 0;
  if (type == "bitmap") return 1;
  if (type == "line") return 2;
  if (type == "text") return 5;
  return 7;  // button
}

// Only an explicit no hides an object: null counts as shown, and so does text other than the three
// words tested below.
bool shown_value(const value& v) {
  if (v.is_null()) return true;
  if (v.is_number()) return v.as_long() != 0;
  std::string s = dwu::lower(dwu::trim(v.as_string()));
  return !(s == "0" || s == "false" || s == "no");
}

}  // namespace

std::vector<dw_item> dw_paint_order(const dw_definition& d) {
  struct ranked {
    int band_order, rank, seq;
    dw_item item;
  };
  std::vector<ranked> all;
  int seq = 0;
  auto band_order = [](const dw_band_ref& b) {
    switch (b.band) {
      case dw_band::background: return 0;
      case dw_band::header: return 1;
      case dw_band::group_header: return 2;
      case dw_band::detail: return 3;
      case dw_band::group_trailer: return 4;
      case dw_band::summary: return 5;
      case dw_band::footer: return 6;
      case dw_band::foreground: return 7;
      case dw_band::none: break;
    }
    return 8;
  };
  auto add = [&](dw_item::source s, int index, const dw_geometry& g, int rank) {
    dw_item it{s, index, parse_band(g.band)};
    if (it.band.band == dw_band::none) return;  // a band the presentation does not have
    all.push_back({band_order(it.band), rank, seq++, it});
  };
  for (std::size_t i = 0; i < d.columns.size(); ++i) add(dw_item::source::column, static_cast<int>(i), d.columns[i].geo, 3);
  for (std::size_t i = 0; i < d.computed.size(); ++i)
    add(dw_item::source::computed, static_cast<int>(i), d.computed[i].geo, 4);
  for (std::size_t i = 0; i < d.objects.size(); ++i)
    add(dw_item::source::drawn, static_cast<int>(i), d.objects[i].geo, rank_of_drawn(d.objects[i].type));
  if (d.style == "grid") {
    for (std::size_t i = 0; i < d.columns.size(); ++i) {
      const auto& c = d.columns[i];
      // Only columns of the rows get a heading. For a column "price", an object "price_t" in the
      // header band already serves as one; the same name in another band does not count.
      if (parse_band(c.geo.band).band != dw_band::detail) continue;
      const dw_drawn* t = d.find_object(c.name + "_t");
      if (t && parse_band(t->geo.band).band == dw_band::header) continue;
      dw_item it{dw_item::source::heading, static_cast<int>(i), {dw_band::header, 0}};
      all.push_back({band_order(it.band), 6, seq++, it});
    }
  }
  // seq is unique, so no two entries compare equal and objects of the same band and rank keep
  // their definition order.
  std::stable_sort(all.begin(), all.end(), [](const ranked& a, const ranked& b) {
    if (a.band_order != b.band_order) return a.band_order < b.band_order;
    if (a.rank != b.rank) return a.rank < b.rank;
    return a.seq < b.seq;
  });
  std::vector<dw_item> out;
  out.reserve(all.size());
  for (auto& r : all) out.push_back(r.item);
  return out;
}

QRect dw_units_to_pixels(int x, int y, int width, int height, int hscroll) {
  // Both edges are converted, not the width, so rounding cannot open a gap: with x 0 and width 100
  // the right edge is one pixel short of where an object at x 100 begins. QRect takes inclusive
  // corners, hence the - 1 below.
  const int l = unit_to_pixel_x(x - hscroll), r = unit_to_pixel_x(x + width - hscroll);
  const int t = unit_to_pixel_y(y), b = unit_to_pixel_y(y + height);
  return QRect(QPoint(l, t), QPoint(r - 1, b - 1));
}

// ---- dw_view_layout ---------------------------------------------------------------------------

int dw_view_layout::header_height() const { return std::max(0, e_->definition().bands.header); }
int dw_view_layout::detail_height() const { return std::max(0, e_->definition().bands.detail); }
int dw_view_layout::summary_height() const { return std::max(0, e_->definition().bands.summary); }
int dw_view_layout::footer_height() const { return std::max(0, e_->definition().bands.footer); }
int dw_view_layout::view_height() const { return pixel_to_unit_y(size_.height()); }

long dw_view_layout::rows_per_page() const {
  const int d = detail_height();
  // Without a detail height all rows count as one page, which also avoids dividing by zero.
  if (d <= 0) return std::max(1L, e_->row_count());
  const int area = view_height() - header_height() - footer_height();
  // Rounds down: an area of 1000 units with rows of 300 holds 3 whole rows. An area of zero or
  // less still answers 1.
  return std::max(1L, static_cast<long>(area / d));
}

long dw_view_layout::last_row_on_page() const {
  const long n = e_->row_count();
  if (n == 0 || first_row_ > n) return 0;
  const int d = detail_height();
  if (d <= 0) return n;
  const int area = view_height() - header_height() - footer_height();
  // Rounds up so that a cut-off row counts: 1000 units with rows of 300 give (1000 + 299) / 300 =
  // 4. From first row 5 that makes row 8 the last, or the last existing row if that comes sooner.
  const long shown = area <= 0 ? 1 : (area + d - 1) / d;
  return std::min(n, first_row_ + std::max(1L, shown) - 1);
}

long dw_view_layout::max_first_row() const {
  const long n = e_->row_count();
  // With 20 rows and 3 per page this is 18, so rows 18 to 20 fill the last page. If all rows fit,
  // it is 1.
  return std::max(1L, n - rows_per_page() + 1);
}

int dw_view_layout::content_width() const {
  const auto& d = e_->definition();
  int w = 0;
  auto edge = [&](const dw_geometry& g) {
    if (parse_band(g.band).band == dw_band::none) return;
    w = std::max(w, g.x + g.width);
  };
  for (const auto& c : d.columns) edge(c.geo);
  for (const auto& c : d.computed) edge(c.geo);
  for (const auto& o : d.objects) {
    edge(o.geo);
    // The end point of a line is kept in x2, apart from the geometry's width, so it is counted
    // here as well.
    if (o.type == "line") w = std::max(w, o.x2);
  }
  return w;
}

int dw_view_layout::max_hscroll(int pane) const {
  return std::max(0, content_width() - pixel_to_unit_x(pane_rect(pane).width()));
}

QRect dw_view_layout::pane_rect(int pane) const {
  if (split_ <= 0) return pane == 2 ? QRect() : QRect(0, 0, size_.width(), size_.height());
  // The left pane is capped so that the bar still fits: in a view 100 pixels wide a split at pixel
  // 200 leaves 96 for the left pane, 4 for the bar and an empty right pane.
  const int left = std::min(unit_to_pixel_x(split_), std::max(0, size_.width() - split_bar_px));
  if (pane == 2) return QRect(left + split_bar_px, 0, std::max(0, size_.width() - left - split_bar_px), size_.height());
  return QRect(0, 0, left, size_.height());
}

QRect dw_view_layout::split_bar_rect() const {
  if (split_ <= 0) return {};
  return QRect(pane_rect(1).right() + 1, 0, split_bar_px, size_.height());
}

int dw_view_layout::pane_at(QPoint px) const {
  if (split_ <= 0) return 1;
  // right() is the last pixel inside the left pane, so both comparisons are strict and only the
  // pixels of the bar give 0.
  if (px.x() < pane_rect(2).left() && px.x() > pane_rect(1).right()) return 0;
  return px.x() >= pane_rect(2).left() ? 2 : 1;
}

int dw_view_layout::x_in_pane(int units, int pane) const {
  return pane_rect(pane).left() + unit_to_pixel_x(units - pane_hscroll(pane));
}

int dw_view_layout::band_top(dw_band b, long row) const {
  switch (b) {
    case dw_band::background:
    case dw_band::foreground:
    case dw_band::header: return 0;
    // Rows above the first one get a smaller, possibly negative top. With header 100, detail 80
    // and first row 5, row 7 starts at 260 and row 4 at 20, behind the header.
    case dw_band::detail: return header_height() + static_cast<int>(row - first_row_) * detail_height();
    case dw_band::summary: {
      const long n = e_->row_count();
      // Counts the rows from the first one shown to the end: 10 rows from row 8 on put the summary
      // three detail heights below the header. Without rows it follows the header directly.
      return header_height() + static_cast<int>(std::max(0L, n - first_row_ + 1)) * detail_height();
    }
    case dw_band::footer: return view_height() - footer_height();
    default: return 0;
  }
}

long dw_view_layout::band_row(dw_band b) const {
  if (e_->row_count() == 0) return 0;
  if (b == dw_band::header) return first_row_;
  if (b == dw_band::footer || b == dw_band::summary) return last_row_on_page();
  return 0;
}

bool dw_view_layout::summary_shown() const {
  if (summary_height() <= 0) return false;
  const long n = e_->row_count();
  // The summary waits until the last row is on the page; after that it is enough that its top lies
  // above the footer.
  if (n > 0 && last_row_on_page() < n) return false;
  return band_top(dw_band::summary) < view_height() - footer_height();
}

QRect dw_view_layout::band_rect(dw_band b, long row) const {
  int top = band_top(b, row), h = 0;
  switch (b) {
    case dw_band::header: h = header_height(); break;
    case dw_band::detail: h = detail_height(); break;
    case dw_band::summary: h = summary_height(); break;
    case dw_band::footer: h = footer_height(); break;
    default: h = view_height(); break;
  }
  // Top and bottom are converted separately, as in dw_units_to_pixels, so that neighbouring rows
  // meet without a gap or overlap.
  const int t = unit_to_pixel_y(top), bo = unit_to_pixel_y(top + h);
  return QRect(0, t, std::max(size_.width(), unit_to_pixel_x(content_width() - hscroll_)), bo - t);
}

QRect dw_view_layout::object_rect(const dw_geometry& g, int top, int pane) const {
  if (pane == 0) pane = active_pane();
  // The rectangle is computed as if the pane began at pixel 0 and then moved to its left edge. It
  // is not clipped to the pane.
  return dw_units_to_pixels(g.x, top + g.y, g.width, g.height, pane_hscroll(pane)).translated(pane_rect(pane).left(), 0);
}

QRect dw_view_layout::cell_rect(long row, int column, int pane) const {
  const dw_column* c = e_->column(column);
  if (!c) return {};
  return object_rect(c->geo, band_top(dw_band::detail, row), pane);
}

bool dw_view_layout::visible_in_row(const dw_item& it, long row) const {
  const auto& d = e_->definition();
  const std::string name = it.src == dw_item::source::heading
                               ? d.columns[static_cast<std::size_t>(it.index)].name
                               : it.name(d);
  // A nameless object cannot be looked up in the engine, so the text of its visible property in
  // the definition decides.
  if (name.empty()) return shown_value(value(it.geometry(d).visible.text));
  return shown_value(e_->property_value(name, "visible", row));
}

dw_view_layout::hit dw_view_layout::hit_test(QPoint px, const std::vector<dw_item>& items) const {
  hit h;
  const int yu = pixel_to_unit_y(px.y());
  const long n = e_->row_count();
  // Which band holds the point.
  auto within = [&](dw_band b, long r) {
    const QRect br = band_rect(b, r);
    return px.y() >= br.top() && px.y() < br.top() + br.height();
  };
  long row = 0;
  dw_band band = dw_band::none;
  // The footer is tested before the rows because a partly shown last row can reach beneath it; the
  // point then belongs to the footer.
  if (footer_height() > 0 && within(dw_band::footer, 0)) {
    band = dw_band::footer;
  } else if (within(dw_band::header, 0)) {
    band = dw_band::header;
  } else {
    const int d = detail_height();
    if (d > 0 && n > 0 && yu >= header_height()) {
      // With header 100, detail 80 and first row 5, a point at 265 units gives 5 + 165 / 80 = row
      // 7. The loop then tries rows 6 to 8, kept within the rows that exist.
      const long r = first_row_ + (yu - header_height()) / d;
      // The unit arithmetic can round across a row edge: settle it on the painted rectangles.
      for (long k = std::max(first_row_, r - 1); k <= std::min(n, r + 1); ++k)
        if (within(dw_band::detail, k)) {
          band = dw_band::detail;
          row = k;
          break;
        }
    }
    if (band == dw_band::none && summary_shown() && within(dw_band::summary, 0)) band = dw_band::summary;
  }
  h.band = {band, 0};
  h.row = row;
  // On the split bar: the band and row, no object.
  const int pane = pane_at(px);
  if (pane == 0) return h;
  // The topmost object there: foreground, the band's own objects, background.
  auto probe = [&](dw_band b, long r) -> int {
    // Goes backwards through the paint order, so the first match is the one painted last.
    for (int i = static_cast<int>(items.size()) - 1; i >= 0; --i) {
      const dw_item& it = items[static_cast<std::size_t>(i)];
      // Grid headings are passed over, so a point on one answers the header band without an item
      // for the heading.
      if (it.band.band != b || it.src == dw_item::source::heading) continue;
      const auto& g = it.geometry(e_->definition());
      if (!object_rect(g, band_top(b, r), pane).contains(px)) continue;
      // The rectangle is tested first, so the engine is asked for visibility only for objects
      // under the point. Outside the detail band it is asked for row 0.
      if (!visible_in_row(it, b == dw_band::detail ? r : 0)) continue;
      return i;
    }
    return -1;
  };
  h.item = probe(dw_band::foreground, 0);
  if (h.item < 0 && band != dw_band::none) h.item = probe(band, row);
  if (h.item < 0) h.item = probe(dw_band::background, 0);
  return h;
}

}  // namespace forms
