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
#include <string>
#include <string_view>

#include "forms/core/value.h"

class QPrinter;

namespace forms {

class dw_engine;
class transaction;

// Print(): 1, or -1 when nothing was printed; cause (when given) then says why, in words for the
// person at the counter: no default printer, a printer that takes no job now, the job's own error,
// a PDF that could not be written. A printer of the system is asked before and after the job.
int print_datawindow(dw_engine& e, std::string* cause = nullptr);
// Prints onto the given printer, set up for the object's print layout first; logged as a job. 1 or
// -1 with the cause.
int print_datawindow_on(dw_engine& e, QPrinter& printer, std::string* cause = nullptr);
// PrintPreview: the preview dialog, from which the user may print. 1 or -1 (with the cause).
int print_preview_datawindow(dw_engine& e, std::string* cause = nullptr);
// The preview's pages: laid out again in the object's print layout, whatever the print dialog did
// to the printer. When the preview prints, the job is checked and logged as print_datawindow's is,
// and a failed one says "打印失败！" and its cause.
void paint_preview_pages(dw_engine& e, QPrinter& printer);
// Writes the pages to a PDF file: 1 or -1 (with the cause). Not logged.
int print_datawindow_to_pdf(dw_engine& e, const std::filesystem::path& file, std::string* cause = nullptr);
// Sets up a printer for the object's print layout (paper, orientation, margins, document name).
void setup_datawindow_printer(const dw_engine& e, QPrinter& printer);
// Paints every page onto a set-up printer; the number of pages, 0 when painting failed.
int render_datawindow_pages(dw_engine& e, QPrinter& printer);
// The print chooser's job: the named object retrieved through t with one argument (a null value:
// no argument), printed or previewed. 1, or -1 (with the cause) when the object is unknown, the
// retrieve failed or nothing could be printed.
int print_dataobject(std::string_view dataobject, transaction& t, const value& argument, bool preview = false,
                     std::string* cause = nullptr);

}  // namespace forms
