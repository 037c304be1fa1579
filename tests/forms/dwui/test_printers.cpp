// Printing to the machine's printers: a print that fails says why in Chinese (no default printer,
// a queue that takes no job, a file that cannot be written) and logs no job; the preview's print
// lays the pages out in the object's print layout whatever Qt's print dialog did to the printer;
// Qt's own print dialogs speak Chinese. Where a CUPS server answers its queues are used as they
// are (the tests add no queue and change none); otherwise Qt's printer objects.
#include <cups/cups.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "dwui_fixtures.h"
#include "forms/dwui/dw_print.h"
#include "forms/print/print_calls.h"
#include "forms/testing/testing.h"
#include "forms/ui/automation.h"
#include "forms/ui/qt_application.h"

using namespace dwuitest;
namespace fs = std::filesystem;

namespace {

// The car-out pass: A5 landscape.
const char* pass_object = R"js({
  "name": "d_t_pass",
  "style": "freeform",
  "columns": [
    {"name": "cp", "type": "char(20)", "x": 200, "y": 200, "width": 1000, "height": 90}
  ],
  "objects": [
    {"type": "text", "name": "t_title", "text": "车辆放行条", "band": "header", "x": 200, "y": 10, "width": 1200, "height": 90}
  ],
  "bands": {"header": 120, "detail": 400},
  "print": {"paper": "A5", "orientation": "landscape", "margins": {"left": 100, "top": 100, "right": 100, "bottom": 100},
            "title": "车辆放行条"},
  "rows": [["川A12345"]]
})js";

const std::string no_default = "系统没有默认打印机：请在系统的打印机设置中把一台打印机设为默认打印机后再打印。";

// A field pdfinfo gives of a PDF: its page size ("Page size": "595.276 x 419.528 pts (A5)"), its
// title ("Title") ...
std::string pdf_info(const fs::path& pdf, const QString& field) {
  QProcess p;
  p.start("pdfinfo", {QString::fromStdString(pdf.string())});
  p.waitForFinished(30000);
  for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n'))
    if (line.startsWith(field + ":")) return line.mid(field.size() + 1).trimmed().toStdString();
  return {};
}

// A5 landscape in points, to one point: 210 × 148 mm.
bool a5_landscape(const std::string& size) {
  double w = 0, h = 0;
  if (std::sscanf(size.c_str(), "%lf x %lf", &w, &h) != 2) return false;
  return std::abs(w - 595.3) < 1 && std::abs(h - 419.5) < 1;
}

std::vector<std::vector<std::string>> print_lines(const forms::testing::log_capture& log) {
  std::vector<std::vector<std::string>> out;
  for (const auto& line : log.lines())
    if (!line.empty() && line[0] == "print") out.push_back(line);
  return out;
}

// Whether a CUPS server answers this process (its own HOME: the machine's server or none).
bool cups_answers() {
  http_t* h = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 2000, nullptr);
  if (!h) return false;
  httpClose(h);
  return true;
}

class printers : public host_test {
 protected:
  void SetUp() override {
    host_test::SetUp();
    if (HasFatalFailure()) return;
    std::string err;
    ASSERT_TRUE(forms::register_dw_definition(pass_object, &err)) << err;
    forms::automation::set_print_to_folder(std::nullopt);
    show("d_t_pass");
  }
  void TearDown() override {
    cupsSetServer(nullptr);
    forms::automation::set_print_to_folder(std::nullopt);
    host_test::TearDown();
  }
  // Opens the DataWindow's preview and runs `act` on its dialog once it shows, then closes it;
  // false when no dialog showed.
  bool on_preview(const std::function<void(QPrintPreviewDialog&)>& act) {
    bool seen = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
      if (!dialog || seen) return;
      seen = true;
      act(*dialog);
      dialog->reject();
    });
    poll.start();
    EXPECT_EQ(dw->print_preview(), 1);
    return seen;
  }
};

TEST_F(printers, AFailedPrintSaysWhyAndLogsNoJob) {
  struct failure_case {
    const char* what;
    std::function<void()> arrange;
    std::string cause;
  };
  const fs::path blocked = forms::testing::install_dir() / "not_a_folder";
  forms::testing::write_file("not_a_folder", "a file where the PDFs would go");
  const failure_case cases[] = {
      // A print system that answers nothing offers no printer: as on a machine without any.
      {"no printer at all",
       [] { cupsSetServer((forms::testing::install_dir() / "no_cups.sock").string().c_str()); }, no_default},
      {"a PDF that cannot be written", [&] { forms::automation::set_print_to_folder(blocked); },
       "不能写入文件“" + (blocked / "d_t_pass_1.pdf").string() + "”。"},
  };
  for (const failure_case& c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange();
    forms::testing::log_capture log;
    std::string cause;
    EXPECT_EQ(forms::print_datawindow(dw->engine(), &cause), -1);
    EXPECT_EQ(cause, c.cause);
    EXPECT_EQ(dw->print(), -1);
    EXPECT_TRUE(print_lines(log).empty()) << "a failed print is logged as done";
    cupsSetServer(nullptr);
    forms::automation::set_print_to_folder(std::nullopt);
  }
}

TEST_F(printers, AQueueThatRejectsJobsIsNamedAndNothingIsLogged) {
  if (!cups_answers()) GTEST_SKIP() << "no CUPS server answers at " << cupsServer() << "; Qt's printer objects are tested above";
  cups_dest_t* dests = nullptr;
  const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  std::string rejecting;
  for (int i = 0; i < n && rejecting.empty(); ++i) {
    const char* a = cupsGetOption("printer-is-accepting-jobs", dests[i].num_options, dests[i].options);
    if (a && std::string(a) == "false") rejecting = dests[i].name;
  }
  cupsFreeDests(n, dests);
  if (rejecting.empty()) GTEST_SKIP() << "the CUPS server at " << cupsServer() << " has no queue that rejects jobs";
  forms::testing::log_capture log;
  std::string cause;
  auto printer = forms::system_printer(rejecting, &cause);
  ASSERT_NE(printer, nullptr) << cause;
  EXPECT_EQ(forms::print_datawindow_on(dw->engine(), *printer, &cause), -1);
  EXPECT_EQ(cause, "打印机“" + rejecting + "”不接受打印作业：请在系统的打印机设置中让它接受作业后再打印。");
  EXPECT_TRUE(print_lines(log).empty());
}

TEST_F(printers, TheDefaultPrinterOfACupsServerIsAskedBeforeTheJob) {
  if (!cups_answers()) GTEST_SKIP() << "no CUPS server answers at " << cupsServer() << "; Qt's printer objects are tested above";
  const QPrinterInfo chosen = QPrinterInfo::defaultPrinter();
  std::string cause;
  if (chosen.isNull()) {
    EXPECT_EQ(forms::print_datawindow(dw->engine(), &cause), -1);
    EXPECT_EQ(cause, no_default);
    return;
  }
  cups_dest_t* d = cupsGetNamedDest(CUPS_HTTP_DEFAULT, chosen.printerName().toUtf8().constData(), nullptr);
  ASSERT_NE(d, nullptr) << cupsLastErrorString();
  const char* a = cupsGetOption("printer-is-accepting-jobs", d->num_options, d->options);
  const bool accepting = !a || std::string(a) != "false";
  cupsFreeDests(1, d);
  if (accepting) GTEST_SKIP() << "the default printer " << chosen.printerName().toStdString()
                              << " takes jobs: a test prints nothing on a real printer";
  EXPECT_EQ(forms::print_datawindow(dw->engine(), &cause), -1);
  EXPECT_NE(cause.find("不接受打印作业"), std::string::npos) << cause;
}

// The preview's print button goes through Qt's print dialog, which sets the page to its queue's
// own (A4 here) on accept; the pass still comes out on A5 landscape.
TEST_F(printers, ThePreviewsPrintKeepsTheLayoutsPaper) {
  const fs::path pdf = forms::testing::install_dir() / "preview_print.pdf";
  forms::testing::log_capture log;
  QPageLayout previewed;
  const bool seen = on_preview([&](QPrintPreviewDialog& dialog) {
    auto* preview = dialog.findChild<QPrintPreviewWidget*>();
    ASSERT_NE(preview, nullptr);
    QPrinter* printer = dialog.printer();
    const QPageLayout a4(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    printer->setPageLayout(a4);
    preview->updatePreview();
    previewed = printer->pageLayout();
    // What the print dialog leaves behind when it is accepted: its queue's paper, here a PDF.
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromStdString(pdf.string()));
    printer->setPageLayout(a4);
    preview->print();
  });
  ASSERT_TRUE(seen) << "no preview dialog opened";
  EXPECT_EQ(previewed.pageSize().id(), QPageSize::A5);
  EXPECT_EQ(previewed.orientation(), QPageLayout::Landscape);
  ASSERT_TRUE(fs::exists(pdf));
  const std::string size = pdf_info(pdf, "Page size");
  EXPECT_TRUE(a5_landscape(size)) << size;
  EXPECT_EQ(print_lines(log), (std::vector<std::vector<std::string>>{{"print", "d_t_pass", pdf.string()}}));
}

TEST_F(printers, APreviewsPrintThatFailsSaysWhyAndLogsNoJob) {
  forms::testing::write_file("not_a_folder", "a file where the PDF would go");
  const fs::path pdf = forms::testing::install_dir() / "not_a_folder" / "pass.pdf";
  forms::testing::log_capture log;
  forms::testing::message_script boxes;
  forms::paint_preview_pages(dw->engine(), *forms::pdf_printer(pdf));
  EXPECT_EQ(boxes.summary(), std::vector<std::string>{"错误|打印失败！\n不能写入文件“" + pdf.string() + "”。"});
  EXPECT_TRUE(print_lines(log).empty());
}

// Without the printing component a print or a preview says why and the program goes on; a PDF
// is written without it, on the layout's paper and with its title.
TEST_F(printers, WithoutThePrintingComponentAPrintSaysWhyAndAPdfIsStillWritten) {
  forms::set_print_component("libforms_print_not_installed.so");
  forms::testing::log_capture log;
  const std::string cause_start = "不能载入打印组件（libforms_print_not_installed.so";
  std::string cause;
  EXPECT_EQ(forms::print_datawindow(dw->engine(), &cause), -1);
  EXPECT_EQ(cause.rfind(cause_start, 0), 0u) << cause;
  EXPECT_NE(cause.find("）：请重新安装本系统后再打印。"), std::string::npos) << cause;
  cause.clear();
  EXPECT_EQ(forms::print_preview_datawindow(dw->engine(), &cause), -1);
  EXPECT_EQ(cause.rfind(cause_start, 0), 0u) << cause;
  EXPECT_EQ(dw->print_preview(), -1);
  EXPECT_EQ(forms::system_printer("any", &cause), nullptr);
  EXPECT_TRUE(print_lines(log).empty());

  const fs::path pdf = forms::testing::install_dir() / "pass.pdf";
  ASSERT_EQ(forms::print_datawindow_to_pdf(dw->engine(), pdf, &cause), 1) << cause;
  const std::string size = pdf_info(pdf, "Page size");
  EXPECT_TRUE(a5_landscape(size)) << size;
  EXPECT_EQ(pdf_info(pdf, "Title"), "车辆放行条");
  EXPECT_EQ(pdf_info(pdf, "Creator"), "repairdesk");
  forms::set_print_component(forms::print::soname);
}

// Screenshots of Qt's print dialog and the preview, kept in REPAIRDESK_SHOT_DIR for people to
// look at; both in Chinese.
TEST_F(printers, QtsPrintDialogAndPreviewSpeakChinese) {
  ASSERT_TRUE(forms::install_qt_translations()) << "Qt's Chinese catalogue is not installed (scripts/setup)";
  EXPECT_EQ(QCoreApplication::translate("QPrintDialog", "Print"), QString("打印"));
  const auto shot = [](QWidget& w, const char* name) {
    w.show();
    forms::testing::pump();
    const fs::path png = forms::testing::install_dir() / (std::string(name) + ".png");
    ASSERT_TRUE(w.grab().save(QString::fromStdString(png.string()), "PNG"));
    keep(png);
  };
  {
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer);
    EXPECT_EQ(dialog.windowTitle(), QString("打印"));
    std::vector<std::string> english;
    for (auto* b : dialog.findChildren<QAbstractButton*>())
      if (b->isVisible() && (b->text() == "Print" || b->text() == "Cancel" || b->text().startsWith("Options")))
        english.push_back(b->text().toStdString());
    EXPECT_TRUE(english.empty()) << english.front();
    shot(dialog, "qt_print_dialog");
  }
  // The preview as the DataWindow opens it, with the pass on its pages.
  std::vector<std::string> tips;
  const bool seen = on_preview([&](QPrintPreviewDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), QString("车辆放行条"));
    for (auto* a : dialog.findChildren<QAction*>())
      if (!a->toolTip().isEmpty()) tips.push_back(a->toolTip().toStdString());
    shot(dialog, "qt_print_preview");
  });
  ASSERT_TRUE(seen) << "no preview dialog opened";
  ASSERT_FALSE(tips.empty());
  for (const std::string& t : tips)
    EXPECT_TRUE(QString::fromStdString(t).contains(QRegularExpression("[\\x{4e00}-\\x{9fff}]"))) << t;
}

}  // namespace
