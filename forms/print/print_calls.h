#pragma once
// The calls of the printing component (libforms_print.so, opened at the first print or preview):
// what needs Qt Print Support, the system's printers and the preview dialog. The DataWindow's
// printing lays out and paints the pages itself, on the paint device a printer gives.
#include <QString>

class QPagedPaintDevice;
class QWidget;

namespace forms::print {

inline constexpr const char* soname = "libforms_print.so";
inline constexpr const char* entry = "forms_print_calls";

// A printer of the component's making.
struct printer;

enum class output { queue, pdf };

struct calls {
  // The system's default printer; null when it has none.
  printer* (*default_printer)();
  // The printer of the system so named.
  printer* (*named_printer)(const QString& name);
  // A printer as a preview starts with (the default printer, or a PDF file when there is none).
  printer* (*preview_printer)();
  void (*destroy)(printer*);

  // What a job is painted on; its page layout is the job's.
  QPagedPaintDevice* (*device)(printer*);
  QString (*name)(const printer*);
  output (*output_format)(const printer*);
  QString (*output_file)(const printer*);
  // The document's name and maker, as the print system and the PDF show them.
  void (*set_document)(printer*, const QString& title, const QString& creator);
  // Whether the printer's last job went wrong (aborted or in error).
  bool (*job_failed)(const printer*);
  // Whether the system's printer so named is aborted or in error.
  bool (*queue_failed)(const QString& name);

  // The preview dialog, modal over parent (may be null), until the user closes it. Its pages, and
  // a print from it, are painted by paint(context, p), p the dialog's printer (owned by the dialog).
  void (*preview)(printer* p, QWidget* parent, const QString& title, void (*paint)(void* context, printer* p),
                  void* context);
};

}  // namespace forms::print
