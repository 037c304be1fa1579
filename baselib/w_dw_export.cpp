/*
 * Writes a grid's visible columns to a workbook or CSV file. of_export asks for the path and calls
 * write_file, which lets write_xlsx or write_csv fill a temporary file and renames it over the
 * target once that succeeded. Both writers take their columns from shown_columns and headings from
 * heading_of, so the formats agree on layout. The workbook library is bound at the first xlsx
 * export, so CSV works without it.
 */
#include "baselib/w_dw_export.h"

#include <xlsxwriter.h>

#include <atomic>
#include <fstream>
#include <system_error>
#include <unistd.h>

#include "forms/core/message.h"
#include "forms/core/text.h"
#include "forms/dwui/datawindow.h"
#include "forms/sys/shared_library.h"
#include "forms/ui/file_dialog.h"
#include "forms/ui/messagebox.h"

FORMS_REGISTER(w_dw_export, window);

namespace fs = std::filesystem;

namespace {

// A name beside `file` that nothing else uses.
fs::path temporary_beside(const fs::path& file) {
  // The process id separates running programs and the counter separates exports within one.
  // Staying in the target's folder keeps the later rename on one file system.
  static std::atomic<int> serial{0};
  return file.parent_path() / ("." + file.filename().string() + "." + std::to_string(getpid()) + "." +
                               std::to_string(++serial) + ".tmp");
}

// The columns a file holds: those the grid shows (a hidden column, such as a stored hash or a
// working flag, stays out), in their order.
std::vector<int> shown_columns(forms::dw_engine& e) {
  // Column numbers start at 1. Only the literal text "0" hides a column; any other visible setting
  // counts as shown.
  std::vector<int> columns;
  for (int c = 1; c <= e.column_count(); ++c)
    if (e.column(c)->geo.visible.text != "0") columns.push_back(c);
  return columns;
}

// A column without a heading text is labelled with its name, so the first row has no unexplained
// gap.
std::string heading_of(const forms::dw_column& col) { return col.header_text.empty() ? col.name : col.header_text; }

// Quotes a field only when it holds a comma, quote or line break, and doubles inner quotes: a"b
// becomes "a""b", while plain text passes unchanged.
std::string csv_field(const std::string& s) {
  if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
  std::string r = "\"";
  for (char c : s) {
    if (c == '"') r += '"';
    r += c;
  }
  return r + "\"";
}

// The same rows and columns as the workbook: the headings, then each row's values as shown (a
// number as its value).
int write_csv(forms::datawindow& dw, const fs::path& file, bool gbk) {
  forms::dw_engine& e = dw.engine();
  const std::vector<int> columns = shown_columns(e);
  // The whole text is built in memory first, so the conversion to GBK happens once, over the
  // complete content.
  std::string text;
  for (std::size_t i = 0; i < columns.size(); ++i)
    text += (i ? "," : "") + csv_field(heading_of(*e.column(columns[i])));
  text += "\r\n";
  for (long r = 1; r <= e.row_count(); ++r) {
    for (std::size_t i = 0; i < columns.size(); ++i) {
      const forms::value v = e.get_item(r, columns[i]);
      // The comma is written before the null check, so an empty value still holds its place and
      // later values stay under their headings.
      if (i) text += ',';
      if (!v.is_null()) text += csv_field(v.is_number() ? v.as_string() : e.display_text(r, columns[i]));
    }
    text += "\r\n";
  }
  std::ofstream f(file, std::ios::binary | std::ios::trunc);
  if (!f) return -1;
  // The three bytes are the UTF-8 byte-order mark, by which spreadsheet programs recognise the
  // encoding; GBK has no such mark.
  if (gbk) f << forms::to_gbk(text);
  else f << "\xEF\xBB\xBF" << text;
  // Closing flushes the buffer, so the stream is tested afterwards: a full disk may show up only
  // here.
  f.close();
  return f ? 1 : -1;
}

// The spreadsheet writer's calls, from its library opened at the first export.
struct xlsx_calls {
  // Taking each pointer's type from the library header by decltype keeps the signatures in step
  // with it, though the functions are found by name at run time.
  decltype(&workbook_new_opt) new_workbook = nullptr;
  decltype(&workbook_add_worksheet) add_worksheet = nullptr;
  decltype(&worksheet_write_string) write_string = nullptr;
  decltype(&worksheet_write_number) write_number = nullptr;
  decltype(&workbook_close) close = nullptr;
  bool loaded = false;
  std::string error;
};

const xlsx_calls& xlsx() {
  // The static runs the lookup once; a failure is kept too, so later exports report the same error
  // without trying again.
  static const xlsx_calls calls = [] {
    xlsx_calls c;
    forms::shared_library lib("libxlsxwriter.so.4");
    // The && chain stops at the first name that cannot be bound, so loaded is true only when every
    // pointer is set.
    c.loaded = lib.bind(c.new_workbook, "workbook_new_opt") && lib.bind(c.add_worksheet, "workbook_add_worksheet") &&
               lib.bind(c.write_string, "worksheet_write_string") && lib.bind(c.write_number, "worksheet_write_number") &&
               lib.bind(c.close, "workbook_close");
    if (!c.loaded) c.error = "找不到Excel文件的程序库（" + lib.error() + "）";
    return c;
  }();
  return calls;
}

int write_xlsx(forms::datawindow& dw, const fs::path& file, std::string* error) {
  const xlsx_calls& xl = xlsx();
  if (!xl.loaded) {
    if (error) *error = xl.error;
    return -1;
  }
  forms::dw_engine& e = dw.engine();
  lxw_workbook_options options{};
  // Cells stay in memory until the workbook is closed instead of being flushed row by row.
  options.constant_memory = LXW_FALSE;
  lxw_workbook* wb = xl.new_workbook(file.c_str(), &options);
  if (!wb) {
    if (error) *error = "无法建立文件";
    return -1;
  }
  lxw_worksheet* ws = xl.add_worksheet(wb, nullptr);
  const std::vector<int> columns = shown_columns(e);
  lxw_col_t x = 0;
  for (int c : columns) xl.write_string(ws, 0, x++, heading_of(*e.column(c)).c_str(), nullptr);
  // Grid rows count from 1 and sheet rows from 0; with the headings in sheet row 0, grid row 1
  // lands in sheet row 1 without an offset.
  for (long r = 1; r <= e.row_count(); ++r) {
    x = 0;
    for (int c : columns) {
      const forms::value v = e.get_item(r, c);
      const lxw_row_t row = static_cast<lxw_row_t>(r);
      if (v.is_null()) {
        // A null leaves its cell empty, but the column must still advance or the rest of the row
        // would shift left.
        ++x;
        continue;
      }
      if (v.is_number())
        xl.write_number(ws, row, x, v.get_double().value_or(0), nullptr);
      else
        xl.write_string(ws, row, x, e.display_text(r, c).c_str(), nullptr);
      ++x;
    }
  }
  // libxlsxwriter creates the file and frees the workbook in this call, so an unwritable folder is
  // reported here and wb must not be used afterwards.
  const lxw_error rc = xl.close(wb);
  if (rc != LXW_NO_ERROR) {
    if (error) *error = "写入失败（代码 " + std::to_string(static_cast<int>(rc)) + "）";
    return -1;
  }
  return 1;
}

}  // namespace

w_dw_export::w_dw_export() {
  set_title("导出数据");
  set_center(true);
  set_maxbox(false);
  set_minbox(false);
  set_resizable(false);
  resize(1900, 1000);
  gb_1 = add<forms::groupbox>("gb_1", 60, 40, 1780, 520);
  gb_1->set_text("文件格式");
  rb_xlsx = add<forms::radiobutton>("rb_xlsx", 160, 130, 1500, 90);
  rb_xlsx->set_text("Excel 工作簿 (*.xlsx)");
  rb_xlsx->set_checked(true);
  rb_csv = add<forms::radiobutton>("rb_csv", 160, 250, 1500, 90);
  rb_csv->set_text("CSV 文本，UTF-8 编码 (*.csv)");
  rb_gbk = add<forms::radiobutton>("rb_gbk", 160, 370, 1500, 90);
  rb_gbk->set_text("CSV 文本，GBK 编码 (*.csv)");
  st_rows = add<forms::statictext>("st_rows", 60, 620, 1780, 80);
  cb_export = add<forms::commandbutton>("cb_export", 900, 780, 440, 110);
  cb_export->set_text("导出(&E)");
  cb_export->set_default(true);
  cb_export->script("clicked", [this] {
    // The window stays open after a cancelled dialog or a failure, so the user can choose another
    // format or name.
    if (of_export() == 1) forms::close(this);
  });
  cb_cancel = add<forms::commandbutton>("cb_cancel", 1400, 780, 440, 110);
  cb_cancel->set_text("取消(&C)");
  cb_cancel->set_cancel(true);
  cb_cancel->script("clicked", [this] { forms::close(this); });
}

void w_dw_export::on_open() {
  super::on_open();
  idw = forms::message().parm_as<forms::datawindow>();
  st_rows->set_text(idw ? "共 " + std::to_string(idw->row_count()) + " 行数据" : "没有要导出的数据");
}

// The workbook is the fallback when neither CSV button is checked, matching the button preselected
// in the constructor.
w_dw_export::format w_dw_export::of_format() const {
  if (rb_csv->checked()) return format::csv_utf8;
  if (rb_gbk->checked()) return format::csv_gbk;
  return format::xlsx;
}

int w_dw_export::write_file(forms::datawindow& dw, const fs::path& file, format f, std::string* error) {
  const fs::path tmp = temporary_beside(file);
  int rc = -1;
  if (f == format::xlsx) {
    rc = write_xlsx(dw, tmp, error);
  } else {
    rc = write_csv(dw, tmp, f == format::csv_gbk);
    if (rc != 1 && error) *error = "无法写入文件";
  }
  std::error_code ec;
  if (rc == 1) {
    // On POSIX systems the rename replaces an existing file in one step, so a reader finds either
    // the old content or the complete new one.
    fs::rename(tmp, file, ec);
    if (ec) {
      rc = -1;
      if (error) *error = ec.message();
    }
  }
  // Clears up after a failed write as well as a failed rename. rc and the error text are already
  // set, so the outcome of the removal does not alter them.
  if (rc != 1) fs::remove(tmp, ec);
  return rc;
}

int w_dw_export::of_export() {
  // The grid is looked up again at the click, as the reference may have none to give.
  forms::datawindow* dw = idw.get();
  if (!dw) {
    forms::messagebox("提示", "没有要导出的数据！");
    return -1;
  }
  const format f = of_format();
  const bool xlsx = f == format::xlsx;
  std::string path, name;
  const int chosen = forms::get_file_save_name("导出数据", path, name, xlsx ? "xlsx" : "csv",
                                               xlsx ? "Excel 工作簿 (*.xlsx),*.xlsx" : "CSV 文本 (*.csv),*.csv", "", 0);
  if (chosen != 1) return 0;
  std::string error;
  if (write_file(*dw, path, f, &error) != 1) {
    forms::messagebox("错误", "导出失败，文件“" + path + "”不能写入！" + (error.empty() ? "" : "\n" + error),
                      forms::stop_sign);
    return -1;
  }
  forms::messagebox("提示", "导出成功，共 " + std::to_string(dw->row_count()) + " 行。");
  return 1;
}
