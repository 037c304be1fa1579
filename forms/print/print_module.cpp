// The printing component: Qt Print Support's printers and preview dialog behind the calls of
// print_calls.h. It links only Qt; the program's own code reaches it through those calls.
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <memory>

#include "forms/print/print_calls.h"
#include "forms/sys/shared_library.h"

namespace forms::print {

// Wraps a QPrinter either owned or borrowed: qt is what the calls use, and own is filled only when
// deleting the wrapper must delete the QPrinter too.
struct printer {
  explicit printer(QPrinter* q) : qt(q) {}
  // qt is declared before own and so is set first, while q still holds the pointer.
  explicit printer(std::unique_ptr<QPrinter> q) : qt(q.get()), own(std::move(q)) {}
  QPrinter* qt;
  std::unique_ptr<QPrinter> own;
};

namespace {

printer* default_printer() {
  // The caller gets ownership of the result and gives it back through destroy().
  const QPrinterInfo chosen = QPrinterInfo::defaultPrinter();
  if (chosen.isNull()) return nullptr;
  return new printer(std::make_unique<QPrinter>(chosen, QPrinter::HighResolution));
}

// Returns an object even for a name the system does not know, so a non-null result does not prove
// that the printer exists.
printer* named_printer(const QString& name) {
  return new printer(std::make_unique<QPrinter>(QPrinterInfo::printerInfo(name), QPrinter::HighResolution));
}

printer* preview_printer() { return new printer(std::make_unique<QPrinter>(QPrinter::HighResolution)); }

void destroy(printer* p) { delete p; }

// The device still belongs to p and goes with it.
QPagedPaintDevice* device(printer* p) { return p->qt; }

QString name(const printer* p) { return p->qt->printerName(); }

output output_format(const printer* p) {
  return p->qt->outputFormat() == QPrinter::NativeFormat ? output::queue : output::pdf;
}

QString output_file(const printer* p) { return p->qt->outputFileName(); }

void set_document(printer* p, const QString& title, const QString& creator) {
  p->qt->setDocName(title);
  p->qt->setCreator(creator);
}

bool failed(QPrinter::PrinterState st) { return st == QPrinter::Error || st == QPrinter::Aborted; }

bool job_failed(const printer* p) { return failed(p->qt->printerState()); }

// Looks the printer up by name at each call, so it needs no printer object and sees the queue's
// state, where job_failed() asks the QPrinter of a job.
bool queue_failed(const QString& name) { return failed(QPrinterInfo::printerInfo(name).state()); }

void preview(printer* p, QWidget* parent, const QString& title, void (*paint)(void*, printer*), void* context) {
  // The window under it may go while the preview is open (the program halts): the dialog is then
  // deleted with it, never twice.
  QPointer<QPrintPreviewDialog> dialog = new QPrintPreviewDialog(p->qt, parent);
  // Closing must not delete the dialog, as that is done below.
  dialog->setAttribute(Qt::WA_DeleteOnClose, false);
  dialog->setWindowTitle(title);
  QObject::connect(dialog.data(), &QPrintPreviewDialog::paintRequested, dialog.data(), [paint, context](QPrinter* pr) {
    // A borrowed wrapper that lives only for this call: paint must neither keep it nor destroy it.
    printer view(pr);
    paint(context, &view);
  });
  dialog->exec();
  // If the parent took the dialog with it, the QPointer is null by now and the delete does
  // nothing.
  delete dialog.data();
}

// Designated initializers must follow the order of the members in calls, so a new call goes at the
// same place in both.
constexpr calls table{.default_printer = default_printer,
                      .named_printer = named_printer,
                      .preview_printer = preview_printer,
                      .destroy = destroy,
                      .device = device,
                      .name = name,
                      .output_format = output_format,
                      .output_file = output_file,
                      .set_document = set_document,
                      .job_failed = job_failed,
                      .queue_failed = queue_failed,
                      .preview = preview};

}  // namespace

}  // namespace forms::print

FORMS_MODULE_ENTRY const forms::print::calls* forms_print_calls() { return &forms::print::table; }
