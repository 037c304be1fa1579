#include "forms/dwui/dw_print.h"

#include <cups/cups.h>

#include <QApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>

#include "forms/dw/datastore.h"
#include "forms/dw/engine.h"
#include "forms/dw/util.h"
#include "forms/dwui/dw_layout.h"
#include "forms/dwui/dw_paint.h"
#include "forms/print/print_calls.h"
#include "forms/sys/shared_library.h"
#include "forms/ui/appearance.h"
#include "forms/ui/automation.h"
#include "forms/ui/messagebox.h"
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

std::string document_title(const dw_engine& e) {
  const auto& pr = e.definition().print;
  return pr.title.empty() ? e.dataobject() : pr.title;
}

// Sets up a printer for the object's print layout (paper, orientation, margins, document name).
void setup_datawindow_printer(const dw_engine& e, printer& target) {
  const auto& pr = e.definition().print;
  QPageLayout layout(QPageSize(paper_of(pr.paper)),
                     pr.orientation == "landscape" ? QPageLayout::Landscape : QPageLayout::Portrait,
                     QMarginsF(mm_x(pr.margin_left), mm_y(pr.margin_top), mm_x(pr.margin_right), mm_y(pr.margin_bottom)),
                     QPageLayout::Millimeter);
  QPagedPaintDevice& device = target.device();
  if (!device.setPageLayout(layout)) {
    // Margins inside what the printer can reach are widened to its least.
    const QMarginsF least = device.pageLayout().minimumMargins();
    const QMarginsF m = layout.margins();
    layout.setMargins(QMarginsF(std::max(m.left(), least.left()), std::max(m.top(), least.top()),
                                std::max(m.right(), least.right()), std::max(m.bottom(), least.bottom())));
    device.setPageLayout(layout);
  }
  target.set_document(document_title(e));
}

constexpr const char* creator = "repairdesk";

// The printing component's library; printing runs on the program's main thread only. A library
// once opened stays open (shared_library), so a printer made before another is named keeps its calls.
struct component_library {
  std::string soname = print::soname;
  std::unique_ptr<module<print::calls>> lib;
};

component_library& print_component() {
  static component_library c;
  return c;
}

// The printing component's calls, the component opened on the first call; null, with the cause,
// when it cannot be loaded.
const print::calls* component(std::string* cause) {
  component_library& c = print_component();
  if (!c.lib) c.lib = std::make_unique<module<print::calls>>(c.soname, print::entry);
  const print::calls* calls = c.lib->calls();
  if (!calls && cause) *cause = "不能载入打印组件（" + c.lib->error() + "）：请重新安装本系统后再打印。";
  return calls;
}

// A printer of the printing component's making; `own`: deleted with this one.
class component_printer final : public printer {
 public:
  component_printer(const print::calls& calls, print::printer* p, bool own) : calls_(calls), p_(p), own_(own) {}
  component_printer(const component_printer&) = delete;
  component_printer& operator=(const component_printer&) = delete;
  ~component_printer() override {
    if (own_) calls_.destroy(p_);
  }
  QPagedPaintDevice& device() override { return *calls_.device(p_); }
  bool queue() const override { return calls_.output_format(p_) == print::output::queue; }
  std::string name() const override { return (queue() ? calls_.name(p_) : calls_.output_file(p_)).toStdString(); }
  void set_document(const std::string& title) override {
    calls_.set_document(p_, QString::fromStdString(title), QString::fromUtf8(creator));
  }
  bool job_failed() const override { return calls_.job_failed(p_); }
  print::printer* handle() const { return p_; }

 private:
  const print::calls& calls_;
  print::printer* p_;
  bool own_;
};

// A PDF file, written without the printing component.
class pdf_file final : public printer {
 public:
  explicit pdf_file(const std::filesystem::path& file) : file_(file), writer_(QString::fromStdString(file.string())) {
    writer_.setResolution(1200);
    writer_.setCreator(QString::fromUtf8(creator));
  }
  QPagedPaintDevice& device() override { return writer_; }
  bool queue() const override { return false; }
  std::string name() const override { return file_.string(); }
  void set_document(const std::string& title) override { writer_.setTitle(QString::fromStdString(title)); }
  bool job_failed() const override { return false; }

 private:
  std::filesystem::path file_;
  QPdfWriter writer_;
};

}  // namespace

std::unique_ptr<printer> system_printer(const std::string& name, std::string* cause) {
  const print::calls* calls = component(cause);
  if (!calls) return nullptr;
  return std::make_unique<component_printer>(*calls, calls->named_printer(QString::fromStdString(name)), true);
}

std::unique_ptr<printer> pdf_printer(const std::filesystem::path& file) { return std::make_unique<pdf_file>(file); }

void set_print_component(std::string soname) {
  component_library& c = print_component();
  c.soname = std::move(soname);
  c.lib.reset();
}

namespace {

// Paints every page with a painter begun on the printer; the number of pages.
int paint_pages(dw_engine& e, QPagedPaintDevice& device, QPainter& p) {
  const int resolution = device.logicalDpiX();
  const double scale = resolution / 96.0;
  const QRectF page = device.pageLayout().paintRectPixels(resolution);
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
    if (pg > 0) device.newPage();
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
  return pages;
}

std::string quoted(const std::string& name) { return "“" + name + "”"; }

// What the print system says of a queue just now. Asking also leaves this thread's last print
// system error at the answer, so an error seen after a job is the job's own.
struct queue_state {
  bool answered = false;
  bool known = true;  // false: the print system has no such queue
  bool accepting = true;
  std::string error;  // the print system's own text when it did not answer
};

// The print system's calls, from its library opened at the first print job.
struct cups_calls {
  decltype(&httpAssembleURIf) assemble_uri = nullptr;
  decltype(&ippNewRequest) new_request = nullptr;
  decltype(&ippAddString) add_string = nullptr;
  decltype(&cupsDoRequest) do_request = nullptr;
  decltype(&cupsLastError) last_error = nullptr;
  decltype(&cupsLastErrorString) last_error_string = nullptr;
  decltype(&ippFindAttribute) find_attribute = nullptr;
  decltype(&ippGetBoolean) get_boolean = nullptr;
  decltype(&ippDelete) delete_ipp = nullptr;
  bool loaded = false;
  std::string error;  // why it is not there
};

const cups_calls& cups() {
  static const cups_calls calls = [] {
    cups_calls c;
    shared_library lib("libcups.so.2");
    c.loaded = lib.bind(c.assemble_uri, "httpAssembleURIf") && lib.bind(c.new_request, "ippNewRequest") &&
               lib.bind(c.add_string, "ippAddString") && lib.bind(c.do_request, "cupsDoRequest") &&
               lib.bind(c.last_error, "cupsLastError") && lib.bind(c.last_error_string, "cupsLastErrorString") &&
               lib.bind(c.find_attribute, "ippFindAttribute") && lib.bind(c.get_boolean, "ippGetBoolean") &&
               lib.bind(c.delete_ipp, "ippDelete");
    if (!c.loaded) c.error = "找不到打印系统的程序库（" + lib.error() + "）";
    return c;
  }();
  return calls;
}

queue_state ask_queue(const std::string& name) {
  queue_state q;
  const cups_calls& c = cups();
  if (!c.loaded) {
    q.error = c.error;
    return q;
  }
  char uri[HTTP_MAX_URI];
  c.assemble_uri(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s", name.c_str());
  ipp_t* request = c.new_request(IPP_OP_GET_PRINTER_ATTRIBUTES);
  c.add_string(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  c.add_string(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
               "printer-is-accepting-jobs");
  ipp_t* response = c.do_request(CUPS_HTTP_DEFAULT, request, "/");
  if (!response || c.last_error() > IPP_STATUS_OK_EVENTS_COMPLETE) {
    q.known = c.last_error() != IPP_STATUS_ERROR_NOT_FOUND;
    q.error = c.last_error_string() ? c.last_error_string() : "";
  } else {
    q.answered = true;
    if (ipp_attribute_t* a = c.find_attribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN))
      q.accepting = c.get_boolean(a, 0) != 0;
  }
  c.delete_ipp(response);
  return q;
}

std::string refusal(const std::string& name) {
  return "打印机" + quoted(name) + "不接受打印作业：请在系统的打印机设置中让它接受作业后再打印。";
}

// Why a printer of the system cannot take a job now; "" when it can.
std::string printer_refuses(const printer& target) {
  const std::string name = target.name();
  const queue_state q = ask_queue(name);
  if (!q.known) return "系统中没有打印机" + quoted(name) + "：" + q.error;
  if (!q.answered) return "打印服务没有回答打印机" + quoted(name) + "的状态：" + q.error;
  if (!q.accepting) return refusal(name);
  // A printer of the system comes from the printing component, loaded by now.
  const print::calls* calls = component(nullptr);
  if (calls && calls->queue_failed(QString::fromStdString(name))) return refusal(name);
  return {};
}

// Why the job just ended on the printer went wrong; "" when it was taken.
std::string job_failure(const printer& target) {
  const std::string name = target.name();
  if (target.queue()) {
    // The job is handed to the print system when painting ends.
    const cups_calls& c = cups();
    if (c.loaded && c.last_error() > IPP_STATUS_OK_EVENTS_COMPLETE) {
      if (c.last_error() == IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS) return refusal(name);
      const char* text = c.last_error_string();
      return "打印机" + quoted(name) + "没有接受这份打印作业：" + (text ? text : "");
    }
  }
  if (target.job_failed()) return "打印机" + quoted(name) + "的打印作业出错，没有打印。";
  return {};
}

// Prints onto a set-up printer and checks the printer before and after: 1, or -1 with the cause.
int print_on(dw_engine& e, printer& target, std::string* cause) {
  auto failed = [cause](std::string why) {
    if (cause) *cause = std::move(why);
    return -1;
  };
  const bool queue = target.queue();
  if (queue) {
    if (std::string why = printer_refuses(target); !why.empty()) return failed(why);
  }
  QPainter p;
  if (!p.begin(&target.device())) {
    if (!queue) return failed("不能写入文件" + quoted(target.name()) + "。");
    return failed("打印机" + quoted(target.name()) + "不能开始这份打印作业。");
  }
  paint_pages(e, target.device(), p);
  // Asked once more, so that an error the print system gives from here on is the job's own.
  if (queue) ask_queue(target.name());
  p.end();
  if (std::string why = job_failure(target); !why.empty()) return failed(why);
  return 1;
}

void log_job(const dw_engine& e, const printer& target) { automation::log_print(e.dataobject(), target.name()); }

constexpr const char* no_default_printer =
    "系统没有默认打印机：请在系统的打印机设置中把一台打印机设为默认打印机后再打印。";

}  // namespace

int print_datawindow_to_pdf(dw_engine& e, const std::filesystem::path& file, std::string* cause) {
  pdf_file target(file);
  setup_datawindow_printer(e, target);
  return print_on(e, target, cause);
}

int print_datawindow_on(dw_engine& e, printer& target, std::string* cause) {
  setup_datawindow_printer(e, target);
  if (print_on(e, target, cause) != 1) return -1;
  log_job(e, target);
  return 1;
}

int print_datawindow(dw_engine& e, std::string* cause) {
  if (auto folder = automation::print_to_folder()) {
    pdf_file target(next_pdf(*folder, e.dataobject()));
    return print_datawindow_on(e, target, cause);
  }
  const print::calls* calls = component(cause);
  if (!calls) return -1;
  print::printer* chosen = calls->default_printer();
  if (!chosen) {
    if (cause) *cause = no_default_printer;
    return -1;
  }
  component_printer target(*calls, chosen, true);
  return print_datawindow_on(e, target, cause);
}

void paint_preview_pages(dw_engine& e, printer& target) {
  // The print dialog of the preview sets the page to its queue's own; the paper is the layout's.
  setup_datawindow_printer(e, target);
  QPaintEngine* engine = target.device().paintEngine();
  if (!engine || engine->type() == QPaintEngine::Picture) {
    // The preview's own pages.
    QPainter p;
    if (p.begin(&target.device())) paint_pages(e, target.device(), p);
    return;
  }
  std::string cause;
  if (print_on(e, target, &cause) == 1) {
    log_job(e, target);
    return;
  }
  messagebox("错误", "打印失败！\n" + cause, icon::stop);
}

int print_preview_datawindow(dw_engine& e, std::string* cause) {
  if (automation::print_to_folder()) return print_datawindow(e, cause);
  const print::calls* calls = component(cause);
  if (!calls) return -1;
  component_printer target(*calls, calls->preview_printer(), true);
  setup_datawindow_printer(e, target);
  struct context {
    dw_engine& e;
    const print::calls& calls;
  } ctx{e, *calls};
  calls->preview(
      target.handle(), QApplication::activeWindow(), QString::fromStdString(document_title(e)),
      [](void* c, print::printer* p) {
        auto& k = *static_cast<context*>(c);
        component_printer shown(k.calls, p, false);
        paint_preview_pages(k.e, shown);
      },
      &ctx);
  return 1;
}

int print_dataobject(std::string_view dataobject, transaction& t, const value& argument, bool preview,
                     std::string* cause) {
  datastore ds;
  if (ds.set_dataobject(dataobject) != 1) {
    if (cause) *cause = "没有打印格式" + std::string("“") + std::string(dataobject) + "”。";
    return -1;
  }
  ds.settransobject(t);
  const long n = argument.type() == value_type::none ? ds.retrieve() : ds.retrieve({argument});
  if (n < 0) {
    if (cause) *cause = "不能读出要打印的数据。";
    return -1;
  }
  return preview ? print_preview_datawindow(ds, cause) : print_datawindow(ds, cause);
}

}  // namespace forms
