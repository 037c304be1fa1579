/*
 * Turns up to three rows of column, operator and value into one DataWindow filter expression and
 * applies it to the grid passed in at opening. Opening fills the column lists and records the
 * matching column numbers in columns_, and of_expression maps a picked position back through that
 * vector. of_apply tells three results apart: no value (a condition was refused), empty text
 * (nothing was picked) and an expression to set. The window closes only after the grid was
 * filtered, so refused input stays on screen for correction.
 */
#include "baselib/w_set_dwfilter.h"

#include "forms/core/decimal.h"
#include "forms/core/message.h"
#include "forms/dw/expression.h"
#include "forms/dwui/datawindow.h"
#include "forms/ui/messagebox.h"

FORMS_REGISTER(w_set_dwfilter, window);

namespace {

// Shown in this order, with the first one preselected. All but 包含 are pasted into the expression
// as they stand; 包含 has no such form, so of_expression handles it apart.
const char* const operators[] = {"=", "<>", ">", ">=", "<", "<=", "包含"};

bool starts_with(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

}  // namespace

w_set_dwfilter::w_set_dwfilter() {
  set_title("数据筛选");
  set_center(true);
  set_maxbox(false);
  set_minbox(false);
  set_resizable(false);
  resize(2600, 1100);
  st_1 = add<forms::statictext>("st_1", 60, 40, 2400, 80);
  st_1->set_text("筛选条件（同时满足）：");
  for (int i = 0; i < conditions; ++i) {
    const int y = 150 + i * 140;
    const std::string n = std::to_string(i + 1);
    ddlb_col[i] = add<forms::dropdownlistbox>("ddlb_col" + n, 60, y, 900, 600);
    // Each row takes three tab positions: 10, 11, 12 for the first and 16, 17, 18 for the third,
    // all below the buttons' 40 to 42.
    ddlb_col[i]->set_taborder(10 + i * 3);
    ddlb_col[i]->set_vscrollbar(true);
    ddlb_op[i] = add<forms::dropdownlistbox>("ddlb_op" + n, 1000, y, 400, 600);
    ddlb_op[i]->set_taborder(11 + i * 3);
    for (const char* op : operators) ddlb_op[i]->additem(op);
    ddlb_op[i]->selectitem(1);
    sle_value[i] = add<forms::singlelineedit>("sle_value" + n, 1440, y, 1100, 88);
    sle_value[i]->set_taborder(12 + i * 3);
  }
  cb_ok = add<forms::commandbutton>("cb_ok", 1000, 860, 440, 110);
  cb_ok->set_text("确定(&O)");
  cb_ok->set_default(true);
  cb_ok->set_taborder(40);
  cb_ok->script("clicked", [this] {
    if (of_apply() == 1) forms::close(this);
  });
  cb_clear = add<forms::commandbutton>("cb_clear", 1500, 860, 440, 110);
  cb_clear->set_text("清除(&R)");
  cb_clear->set_taborder(41);
  cb_clear->script("clicked", [this] {
    if (of_clear() == 1) forms::close(this);
  });
  cb_cancel = add<forms::commandbutton>("cb_cancel", 2000, 860, 440, 110);
  cb_cancel->set_text("取消(&C)");
  cb_cancel->set_cancel(true);
  cb_cancel->set_taborder(42);
  cb_cancel->script("clicked", [this] { forms::close(this); });
}

void w_set_dwfilter::on_open() {
  super::on_open();
  idw = forms::message().parm_as<forms::datawindow>();
  columns_.clear();
  if (!idw) return;
  forms::dw_engine& e = idw->engine();
  for (int c = 1; c <= e.column_count(); ++c) {
    const forms::dw_column* col = e.column(c);
    // Only a visibility text of exactly "0" leaves a column out; any other text, such as an
    // expression, keeps it on offer.
    if (col->geo.visible.text == "0") continue;
    // Must stay in step with the additem below. With column 2 of three hidden, columns_ is {1, 3},
    // so list position 2 means column 3.
    columns_.push_back(c);
    for (auto* d : ddlb_col) d->additem(col->header_text.empty() ? col->name : col->header_text);
  }
}

std::optional<std::string> w_set_dwfilter::of_expression() {
  if (!idw) return std::string();
  forms::dw_engine& e = idw->engine();
  std::string expr;
  for (int i = 0; i < conditions; ++i) {
    const int pick = ddlb_col[i]->selected_index();
    // List positions count from 1. A row without a picked column is skipped, even when a value was
    // typed in it.
    if (pick < 1 || pick > static_cast<int>(columns_.size())) continue;
    const forms::dw_column* col = e.column(columns_[static_cast<std::size_t>(pick - 1)]);
    const std::string heading = col->header_text.empty() ? col->name : col->header_text;
    const std::string op = ddlb_op[i]->text();
    const std::string text = sle_value[i]->text();
    std::string cond;
    const std::string type = col->type.text();
    // A column without a declared type is treated as text.
    if (starts_with(type, "char") || type.empty()) {
      cond = op == "包含" ? forms::dw_like_contains(col->name, text) : col->name + " " + op + " " + forms::dw_literal(text);
    } else if (starts_with(type, "date")) {
      const auto d = forms::date::parse(text);
      if (!d || op == "包含") {
        forms::messagebox("提示", "“" + heading + "”的值“" + text + "”不是日期！", forms::icon::exclamation);
        sle_value[i]->setfocus();
        return std::nullopt;
      }
      // A datetime is cut to its day, so that "=" matches whatever the time of day: 2024-05-01 on
      // column d gives date(d) = date(2024, 5, 1).
      const std::string left = type == "datetime" ? "date(" + col->name + ")" : col->name;
      cond = left + " " + op + " date(" + std::to_string(d->year()) + ", " + std::to_string(d->month()) + ", " +
             std::to_string(d->day()) + ")";
    } else {
      // Types that are neither text nor date are compared as numbers. The parsed number is written
      // out, not the typed text.
      const auto n = forms::decimal::parse(text);
      if (!n || op == "包含") {
        forms::messagebox("提示", "“" + heading + "”的值“" + text + "”不是数字！", forms::icon::exclamation);
        sle_value[i]->setfocus();
        return std::nullopt;
      }
      cond = col->name + " " + op + " " + n->to_string();
    }
    // The parentheses keep each condition whole when joined: a > 5 and b = 3 become (a > 5) and (b
    // = 3).
    expr += (expr.empty() ? "(" : " and (") + cond + ")";
  }
  return expr;
}

int w_set_dwfilter::of_apply() {
  if (!idw) return -1;
  const std::optional<std::string> expr = of_expression();
  if (!expr) return -1;
  if (expr->empty()) {
    forms::messagebox("提示", "请选择筛选的列并输入条件！");
    return -1;
  }
  // set_filter only stores the expression; the rows change with the filter() call below, which a
  // rejected expression never reaches.
  if (idw->set_filter(*expr) != 1) {
    forms::messagebox("错误", "筛选条件不正确！", forms::stop_sign);
    return -1;
  }
  idw->filter();
  return 1;
}

int w_set_dwfilter::of_clear() {
  if (!idw) return -1;
  // An empty expression lets every row through once filter() runs.
  idw->set_filter("");
  return idw->filter() == 1 ? 1 : -1;
}
