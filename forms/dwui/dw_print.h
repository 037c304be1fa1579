#pragma once
// Printing a DataWindow object's rows in its print layout (paper, orientation, margins, title):
// the header band at the top of every page, the detail rows with their group headers and trailers,
// the summary after the last row, the footer at the bottom of every page. Computed fields may use
// page() and pagecount() ("'第' + page() + '页 共' + pagecount() + '页'").
//
// With FORMS_PRINT_TO set (automation::print_to_folder) every print job, and every preview, is
// written as a PDF into that folder, named after the DataWindow object and a counter
// ("d_kccx_1.pdf", "d_kccx_2.pdf" ...); otherwise it goes to the default printer. Each job is logged
// (`print`, DataWindow object, output file or printer).
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "forms/core/value.h"

class QPagedPaintDevice;

namespace forms {

class dw_engine;
class transaction;

// Where a job goes: a printer of the system (from the printing component, opened at the first
// print or preview) or a PDF file.
class printer {
 public:
  virtual ~printer() = default;
  // What the pages are painted on; its page layout is set up for the object before a job.
  virtual QPagedPaintDevice& device() = 0;
  // True when the job goes to a queue of the print system, false when it is written to a file.
  virtual bool queue() const = 0;
  // The printer's name (a queue) or the file's.
  virtual std::string name() const = 0;
  virtual void set_document(const std::string& title) = 0;
  // Whether the printer says the job just painted went wrong.
  virtual bool job_failed() const = 0;
};

// The system's printer so named; null, with the cause, when the printing component cannot be loaded.
std::unique_ptr<printer> system_printer(const std::string& name, std::string* cause = nullptr);
// A PDF file (the pages at 1200 dots an inch).
std::unique_ptr<printer> pdf_printer(const std::filesystem::path& file);
// Names the printing component's library, opened at the next print (tests name one that is not there).
void set_print_component(std::string soname);

// Print(): 1, or -1 when nothing was printed; cause (when given) then says why, in words for the
// person at the counter: no default printer, a printer that takes no job now, the job's own error,
// a PDF that could not be written, a printing component that cannot be loaded. A printer of the
// system is asked before and after the job.
int print_datawindow(dw_engine& e, std::string* cause = nullptr);
// Prints onto the given printer, set up for the object's print layout first; logged as a job. 1 or
// -1 with the cause.
int print_datawindow_on(dw_engine& e, printer& p, std::string* cause = nullptr);
// PrintPreview: the preview dialog, from which the user may print. 1 or -1 (with the cause).
int print_preview_datawindow(dw_engine& e, std::string* cause = nullptr);
// The preview's pages: laid out again in the object's print layout, whatever the print dialog did
// to the printer. When the preview prints, the job is checked and logged as print_datawindow's is,
// and a failed one says "打印失败！" and its cause.
void paint_preview_pages(dw_engine& e, printer& p);
// Writes the pages to a PDF file: 1 or -1 (with the cause). Not logged.
int print_datawindow_to_pdf(dw_engine& e, const std::filesystem::path& file, std::string* cause = nullptr);
// The print chooser's job: the named object retrieved through t with one argument (a null value:
// no argument), printed or previewed. 1, or -1 (with the cause) when the object is unknown, the
// retrieve failed or nothing could be printed.
int print_dataobject(std::string_view dataobject, transaction& t, const value& argument, bool preview = false,
                     std::string* cause = nullptr);

}  // namespace forms
