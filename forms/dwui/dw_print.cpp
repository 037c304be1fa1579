#include "forms/dwui/dw_print.h"

#include <QApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>

#include "forms/dw/datastore.h"
#include "forms/dw/engine.h"
#include "forms/dw/util.h"
#include "forms/dwui/dw_layout.h"
#include "forms/dwui/dw_paint.h"
#include "forms/ui/appearance.h"
#include "forms/ui/automation.h"
#include "forms/ui/units.h"

namespace forms {

namespace {

QPageSize::PageSizeId paper_of(const std::string& name) {
  const std::string n = dwu::lower(dwu::trim(name));
  if (n == "a3") return QPageSize::A3;
  if (n == "a5") return QPageSize::A5;
  if (n == "b5") return QPageSize::B5;
  if (n == "letter") return QPageSize::Letter;
  if (n == "legal") return QPageSize::Legal;
  return QPageSize::A4;
}

// Millimetres of a length in layout units along x or y (96 pixels an inch).
double mm_x(int units) { return unit_to_pixel_x(std::max(0, units)) * 25.4 / 96.0; }
double mm_y(int units) { return unit_to_pixel_y(std::max(0, units)) * 25.4 / 96.0; }

// One band on a page.
struct block {
  dw_band_ref band;
  long row = 0;
  int height = 0;
  bool new_page = false;  // a group that starts on a new page
};

struct page_plan {
  std::vector<std::vector<std::pair<block, int>>> pages;  // blocks with their top (layout units)
};

bool group_changes(const dw_engine& e, const dw_group& g, long a, long b) {
  for (const auto& col : g.by) {
    if (e.column_number(col) == 0) continue;
    const value x = e.get_item(a, col), y = e.get_item(b, col);
    if (x.is_null() != y.is_null()) return true;
    if (!x.is_null() && x.as_string() != y.as_string()) return true;
  }
  return false;
}

// The first group (1-based) that changes between rows a and b; 0 when none does. A group changes
// when its own columns or those of a group outside it change.
int first_group_change(const dw_engine& e, long a, long b) {
  const auto& groups = e.definition().bands.groups;
  for (std::size_t g = 0; g < groups.size(); ++g)
    if (group_changes(e, groups[g], a, b)) return static_cast<int>(g) + 1;
  return 0;
}

page_plan plan_pages(const dw_engine& e, int page_units) {
  const auto& b = e.definition().bands;
  const auto& groups = b.groups;
  const int top = std::max(0, b.header), foot = std::max(0, b.footer);
  const int limit = std::max(top + 1, page_units - foot);
  const long n = e.row_count();
  const int ng = static_cast<int>(groups.size());
  std::vector<block> blocks;
  for (long r = 1; r <= n; ++r) {
    const int starts = r == 1 ? (ng > 0 ? 1 : 0) : first_group_change(e, r - 1, r);
    if (starts > 0)
      for (int g = starts; g <= ng; ++g) {
        const auto& grp = groups[static_cast<std::size_t>(g - 1)];
        block k{{dw_band::group_header, g}, r, std::max(0, grp.header_height), grp.new_page && r > 1};
        blocks.push_back(k);
      }
    blocks.push_back({{dw_band::detail, 0}, r, std::max(0, b.detail)});
    const int ends = r == n ? (ng > 0 ? 1 : 0) : first_group_change(e, r, r + 1);
    if (ends > 0)
      for (int g = ng; g >= ends; --g)
        blocks.push_back({{dw_band::group_trailer, g}, r, std::max(0, groups[static_cast<std::size_t>(g - 1)].trailer_height)});
  }
  // The summary shows the last row.
  if (b.summary > 0) blocks.push_back({{dw_band::summary, 0}, n, b.summary});
  page_plan plan;
  plan.pages.emplace_back();
  int y = top;
  bool pending_new_page = false;
  for (const block& k : blocks) {
    pending_new_page = pending_new_page || k.new_page;
    if (k.height <= 0) continue;
    if ((y + k.height > limit || pending_new_page) && !plan.pages.back().empty()) {
      plan.pages.emplace_back();
      y = top;
    }
    pending_new_page = false;
    plan.pages.back().emplace_back(k, y);
    y += k.height;
  }
  return plan;
}

std::filesystem::path next_pdf(const std::filesystem::path& folder, const std::string& name) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  std::string base = name.empty() ? "datawindow" : name;
  for (char& c : base)
    if (c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' || c == '|')
      c = '_';
  for (int n = 1;; ++n) {
    std::filesystem::path p = folder / (base + "_" + std::to_string(n) + ".pdf");
    if (!std::filesystem::exists(p, ec)) return p;
  }
}

}  // namespace

void setup_datawindow_printer(const dw_engine& e, QPrinter& printer) {
  const auto& pr = e.definition().print;
  QPageLayout layout(QPageSize(paper_of(pr.paper)),
                     pr.orientation == "landscape" ? QPageLayout::Landscape : QPageLayout::Portrait,
                     QMarginsF(mm_x(pr.margin_left), mm_y(pr.margin_top), mm_x(pr.margin_right), mm_y(pr.margin_bottom)),
                     QPageLayout::Millimeter);
  if (!printer.setPageLayout(layout)) {
    // Margins inside what the printer can reach are widened to its least.
    const QMarginsF least = printer.pageLayout().minimumMargins();
    const QMarginsF m = layout.margins();
    layout.setMargins(QMarginsF(std::max(m.left(), least.left()), std::max(m.top(), least.top()),
                                std::max(m.right(), least.right()), std::max(m.bottom(), least.bottom())));
    printer.setPageLayout(layout);
  }
  const std::string title = pr.title.empty() ? e.dataobject() : pr.title;
  printer.setDocName(QString::fromStdString(title));
  printer.setCreator(QStringLiteral("repairdesk"));
}

int render_datawindow_pages(dw_engine& e, QPrinter& printer) {
  QPainter p;
  if (!p.begin(&printer)) return 0;
  const double scale = printer.resolution() / 96.0;
  const QRectF page = printer.pageRect(QPrinter::DevicePixel);
  const int width_px = static_cast<int>(page.width() / scale);
  const int height_px = static_cast<int>(page.height() / scale);
  const int page_units = pixel_to_unit_y(height_px);
  const auto& d = e.definition();
  const bool grid = d.style == "grid";
  const std::vector<dw_item> items = dw_paint_order(d);
  dw_painter painter(e);
  const page_plan plan = plan_pages(e, page_units);
  const int pages = static_cast<int>(plan.pages.size());
  const int foot = std::max(0, d.bands.footer), head = std::max(0, d.bands.header);
  auto band_px = [&](int top, int h) {
    const int t = unit_to_pixel_y(top), b = unit_to_pixel_y(top + h);
    return QRect(0, t, width_px, b - t);
  };
  // page() and pagecount() give this job's pages while it is painted.
  struct page_scope {
    dw_engine& e;
    ~page_scope() { e.set_print_page(0, 0); }
  } scope{e};
  long last_before = 0;  // the last row of the pages before
  for (int pg = 0; pg < pages; ++pg) {
    if (pg > 0) printer.newPage();
    e.set_print_page(pg + 1, pages);
    // The header shows the page's first row, the footer its last (a page without rows: the last
    // row before it).
    long first_row = 0, last_row = 0;
    for (const auto& [k, top] : plan.pages[static_cast<std::size_t>(pg)])
      if (k.band.band == dw_band::detail) {
        if (!first_row) first_row = k.row;
        last_row = k.row;
      }
    if (!first_row) first_row = last_row = last_before;
    last_before = last_row;
    p.save();
    p.scale(scale, scale);
    dw_painter::band_options o;
    o.screen = false;
    painter.paint_band(p, items, {dw_band::background, 0}, 0, 0, QRect(0, 0, width_px, height_px), o);
    if (head > 0) {
      const QRect hr = band_px(0, head);
      painter.paint_band(p, items, {dw_band::header, 0}, first_row, 0, hr, o);
      if (grid) painter.paint_grid_lines(p, dw_band::header, 0, 0, hr, 0);
    }
    for (const auto& [k, top] : plan.pages[static_cast<std::size_t>(pg)]) {
      const QRect br = band_px(top, k.height);
      painter.paint_band(p, items, k.band, k.row, top, br, o);
      if (grid && k.band.band == dw_band::detail) painter.paint_grid_lines(p, dw_band::detail, k.row, top, br, 0);
    }
    if (foot > 0) {
      const int top = page_units - foot;
      painter.paint_band(p, items, {dw_band::footer, 0}, last_row, top, band_px(top, foot), o);
    }
    painter.paint_band(p, items, {dw_band::foreground, 0}, 0, 0, QRect(0, 0, width_px, height_px), o);
    p.restore();
  }
  p.end();
  return pages;
}

int print_datawindow_to_pdf(dw_engine& e, const std::filesystem::path& file) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(file.string()));
  setup_datawindow_printer(e, printer);
  return render_datawindow_pages(e, printer) > 0 ? 1 : -1;
}

int print_datawindow(dw_engine& e) {
  if (auto folder = automation::print_to_folder()) {
    const std::filesystem::path file = next_pdf(*folder, e.dataobject());
    if (print_datawindow_to_pdf(e, file) != 1) return -1;
    automation::log_print(e.dataobject(), file.string());
    return 1;
  }
  if (QPrinterInfo::defaultPrinter().isNull()) return -1;
  QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
  setup_datawindow_printer(e, printer);
  if (render_datawindow_pages(e, printer) <= 0) return -1;
  automation::log_print(e.dataobject(), printer.printerName().toStdString());
  return 1;
}

int print_preview_datawindow(dw_engine& e) {
  if (automation::print_to_folder()) return print_datawindow(e);
  QPrinter printer(QPrinter::HighResolution);
  setup_datawindow_printer(e, printer);
  QPrintPreviewDialog dialog(&printer, QApplication::activeWindow());
  dialog.setWindowTitle(printer.docName());
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                   [&e](QPrinter* pr) { render_datawindow_pages(e, *pr); });
  dialog.exec();
  return 1;
}

int print_dataobject(std::string_view dataobject, transaction& t, const value& argument, bool preview) {
  datastore ds;
  if (ds.set_dataobject(dataobject) != 1) return -1;
  ds.settransobject(t);
  const long n = argument.type() == value_type::none ? ds.retrieve() : ds.retrieve({argument});
  if (n < 0) return -1;
  return preview ? print_preview_datawindow(ds) : print_datawindow(ds);
}

}  // namespace forms
