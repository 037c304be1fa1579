// The DataWindow control's edit control: the editor over the current cell, the item-change cycle,
// moving between cells, drop-down lists, check boxes, and the keyboard and mouse of the grid.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QTextBlock>
#include <QToolButton>
#include <algorithm>

#include "forms/core/text.h"
#include "forms/dw/format.h"
#include "forms/dw/util.h"
#include "forms/dwui/datawindow.h"
#include "forms/dwui/dw_view.h"
#include "forms/ui/application.h"
#include "forms/ui/controls.h"
#include "forms/ui/messagebox.h"
#include "forms/ui/system.h"
#include "forms/ui/units.h"

namespace forms {

namespace {

QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }
std::string us(const QString& s) { return s.toStdString(); }

bool truthy(const value& v) {
  if (v.is_null()) return false;
  if (v.is_number()) return v.as_long() != 0;
  std::string s = dwu::lower(dwu::trim(v.as_string()));
  return !(s.empty() || s == "0" || s == "false" || s == "no");
}

bool is_date_kind(dw_coltype k) { return k == dw_coltype::date || k == dw_coltype::datetime || k == dw_coltype::time; }
bool is_number_kind(dw_coltype k) { return k == dw_coltype::long_ || k == dw_coltype::number || k == dw_coltype::decimal; }

// A Qt input mask for a date or time edit mask ("yyyy-mm-dd hh:mm:ss"): digits where the mask has
// letters, its other characters as they stand.
QString input_mask_of(const std::string& mask) {
  QString m;
  for (char c : mask) {
    char l = dwu::lower(c);
    if (l == 'y' || l == 'm' || l == 'd' || l == 'h' || l == 's' || l == 'f') m += '9';
    else if (QString("\\<>!09AaNnXxHhBbDd#[]{}").contains(QChar(c))) m += QString("\\") + QChar(c);
    else m += QChar(c);
  }
  return m;
}

// The text of a date or time typed under an edit mask, written as the runtime reads dates
// ("2024-03-05 09:30:00"); "" when no digit was typed; nullopt when the digits do not make one.
std::optional<std::string> unmask_date(const std::string& mask, const QString& text, dw_coltype kind) {
  std::string y, mo, d, h, mi, s;
  bool any = false, after_hour = false;
  for (int i = 0; i < static_cast<int>(mask.size()) && i < text.size(); ++i) {
    const char l = dwu::lower(mask[static_cast<std::size_t>(i)]);
    const QChar t = text[i];
    std::string* f = nullptr;
    if (l == 'y') f = &y;
    else if (l == 'd') f = &d;
    else if (l == 'h') f = &h, after_hour = true;
    else if (l == 's') f = &s;
    else if (l == 'm') f = after_hour ? &mi : &mo;
    if (!f) continue;
    if (t.isDigit()) {
      *f += static_cast<char>(t.toLatin1());
      any = true;
    }
  }
  if (!any) return std::string();
  auto two = [](std::string v) { return v.size() == 1 ? "0" + v : v; };
  if (y.size() == 2) y = "20" + y;
  std::string date_part, time_part;
  if (!y.empty() || !mo.empty() || !d.empty()) {
    if (y.size() != 4 || mo.empty() || d.empty()) return std::nullopt;
    date_part = y + "-" + two(mo) + "-" + two(d);
  }
  if (!h.empty() || !mi.empty() || !s.empty()) time_part = two(h.empty() ? "0" : h) + ":" + two(mi.empty() ? "0" : mi) + ":" + two(s.empty() ? "0" : s);
  if (kind == dw_coltype::time) return time_part.empty() ? std::nullopt : std::optional<std::string>(time_part);
  if (date_part.empty()) return std::nullopt;
  return time_part.empty() ? date_part : date_part + " " + time_part;
}

// The column's value for a data text: "" is null for every type but text; nullopt when the type
// refuses the text.
std::optional<value> column_value(const dw_column& c, const std::string& data) {
  if (c.type.kind == dw_coltype::char_) return value(data);
  const std::string t(dwu::trim(data));
  if (t.empty()) return value::null(c.type.value_kind());
  return dw_convert(c.type, value(t), true);
}

bool same_value(const value& a, const value& b) {
  if (a.is_null() || b.is_null()) return a.is_null() && b.is_null();
  try {
    return equal(a, b).value_or(false);
  } catch (const runtime_error&) {
    return false;
  }
}


}  // namespace

// ---- Editors --------------------------------------------------------------------------------------

void datawindow::make_editors() {
  QWidget* vp = view_->viewport();
  line_ = new QLineEdit(vp);
  line_->setFrame(false);
  // The right button belongs to the grid's rbuttondown over the cell under edit too: the edit
  // fields open no menu of their own over the grid's.
  line_->setContextMenuPolicy(Qt::NoContextMenu);
  line_->hide();
  add_event_target(line_);
  QObject::connect(line_, &QLineEdit::textEdited, bridge_of(), [this](const QString& t) { typed(t); });
  multi_ = new QPlainTextEdit(vp);
  multi_->setFrameStyle(QFrame::NoFrame);
  multi_->setContextMenuPolicy(Qt::NoContextMenu);
  multi_->hide();
  add_event_target(multi_);
  add_event_target(multi_->viewport());
  QObject::connect(multi_, &QPlainTextEdit::textChanged, bridge_of(), [this] {
    if (!loading_) typed(multi_->toPlainText());
  });
  arrow_ = new QToolButton(vp);
  arrow_->setArrowType(Qt::DownArrow);
  arrow_->setFocusPolicy(Qt::NoFocus);
  arrow_->hide();
  add_event_target(arrow_);
  QObject::connect(arrow_, &QToolButton::clicked, bridge_of(), [this] { open_dropdown(); });
}

QWidget* datawindow::editor() const {
  if (!edit_.open) return nullptr;
  const dw_column* c = engine_.column(edit_.col);
  if (!c || c->edit.style == "checkbox") return nullptr;
  return c->edit.multiline && c->edit.style == "edit" ? static_cast<QWidget*>(multi_) : static_cast<QWidget*>(line_);
}

QWidget* datawindow::dropdown_list() const {
  if (ddlb_list_ && ddlb_list_->isVisible()) return ddlb_list_;
  if (dddw_list_ && dddw_list_->isVisible()) return dddw_list_;
  return nullptr;
}

bool datawindow::editable(long row, int col) const {
  if (engine_.read_only()) return false;
  const dw_column* c = engine_.column(col);
  if (!c || c->tab_order <= 0 || c->bitmap) return false;
  if (parse_band(c->geo.band).band != dw_band::detail) return false;
  if (row < 1 || row > engine_.row_count()) return false;
  if (truthy(engine_.property_value(c->name, "protect", row))) return false;
  const value vis = engine_.property_value(c->name, "visible", row);
  if (!vis.is_null() && !truthy(vis)) return false;
  return true;
}

std::string datawindow::edit_text_of(long row, int col) const {
  const dw_column* c = engine_.column(col);
  if (!c || row < 1 || row > engine_.row_count()) return {};
  if (c->edit.style == "ddlb" || c->edit.style == "dddw") return const_cast<dw_engine&>(engine_).display_text(row, col);
  const value v = engine_.get_item(row, col);
  if (v.is_null()) return {};
  if (c->edit.style == "editmask" && !c->edit.mask.empty()) return dw_format(v, c->edit.mask);
  std::string text = v.as_string();
  if (c->type.kind == dw_coltype::decimal) {
    // A number is edited with at least the decimals its display format always shows (a money cell
    // reads 90.00 while edited, as beside it), without the format's grouping.
    const std::string& f = c->format;
    const auto point = f.find('.');
    std::size_t fixed = 0;
    if (point != std::string::npos)
      while (point + 1 + fixed < f.size() && f[point + 1 + fixed] == '0') ++fixed;
    const auto dot = text.find('.');
    const std::size_t have = dot == std::string::npos ? 0 : text.size() - dot - 1;
    if (fixed > have && text.find_first_not_of("-0123456789.") == std::string::npos) {
      if (dot == std::string::npos) text += '.';
      text.append(fixed - have, '0');
    }
  }
  return text;
}

std::string datawindow::get_text() const {
  if (edit_.open) {
    const dw_column* c = engine_.column(edit_.col);
    if (c && c->edit.style == "checkbox") return edit_.picked ? *edit_.picked : edit_text_of(edit_.row, edit_.col);
    if (QWidget* w = editor()) return w == multi_ ? us(multi_->toPlainText()) : us(line_->text());
  }
  return edit_text_of(get_row(), get_column());
}

int datawindow::set_text(std::string_view text) {
  if (!edit_.open) return -1;
  const dw_column* c = engine_.column(edit_.col);
  loading_ = true;
  if (c && c->edit.style == "checkbox") edit_.picked = std::string(text);
  else if (editor() == multi_) multi_->setPlainText(qs(text));
  else line_->setText(qs(text));
  loading_ = false;
  edit_.modified = true;
  if (!(c && c->edit.style == "checkbox")) edit_.picked.reset();
  return 1;
}

int datawindow::select_text(long start, long length) {
  QWidget* w = editor();
  if (!w) return -1;
  if (w == multi_) {
    const QString t = multi_->toPlainText();
    auto [first, count] = gbk_selection_chars(t, start, length);
    QTextCursor cur = multi_->textCursor();
    cur.setPosition(first);
    cur.setPosition(first + count, QTextCursor::KeepAnchor);
    multi_->setTextCursor(cur);
    return static_cast<int>(forms::len(us(t.mid(first, count))));
  }
  const QString t = line_->text();
  auto [first, count] = gbk_selection_chars(t, start, length);
  if (count > 0) line_->setSelection(first, count);
  else {
    line_->deselect();
    line_->setCursorPosition(first);
  }
  return static_cast<int>(forms::len(us(t.mid(first, count))));
}

// The data value of the edit in progress (the text shown goes to `shown`); nullopt when the edit
// holds nothing that can be taken (a list that allows no typing and no pick).
std::optional<std::string> datawindow::edit_data(std::string& shown) const {
  const dw_column* c = engine_.column(edit_.col);
  if (!c) return std::nullopt;
  if (edit_.picked) {
    shown = *edit_.picked;
    return edit_.picked;
  }
  QWidget* w = editor();
  const QString text = w == multi_ ? multi_->toPlainText() : line_->text();
  shown = us(text);
  const auto& e = c->edit;
  if (e.style == "ddlb") {
    for (const auto& it : e.values)
      if (it.display == shown) return it.data;
    if (e.allow_edit) return shown;
    return std::nullopt;
  }
  if (e.style == "dddw") {
    if (dw_engine* child = const_cast<dw_engine&>(engine_).child_for(edit_.col)) {
      const long r = child->find_value(e.dddw_display, value(shown), 1, child->row_count());
      if (r > 0) return child->get_item(r, e.dddw_data).as_string();
    }
    if (e.allow_edit) return shown;
    return std::nullopt;
  }
  if (e.style == "editmask" && !e.mask.empty()) {
    if (is_date_kind(c->type.kind)) {
      auto d = unmask_date(e.mask, text, c->type.kind);
      if (!d) return shown;  // not a date: the type check says so
      return d;
    }
    if (is_number_kind(c->type.kind)) {
      std::string n;
      for (char ch : shown)
        if (ch != ',' && ch != ' ') n += ch;
      return n;
    }
  }
  return shown;
}

bool datawindow::bad_value_message(int col, const std::string& text) {
  const dw_column* c = engine_.column(col);
  if (!c) return false;
  std::string title;
  if (application* app = current_application()) {
    title = app->dwmessagetitle();
    if (title.empty()) title = app->displayname();
  }
  if (title.empty()) title = "提示";
  std::string hint;
  switch (c->type.kind) {
    case dw_coltype::long_: hint = "这一栏只能输入整数。"; break;
    case dw_coltype::number:
    case dw_coltype::decimal: hint = "这一栏只能输入数字。"; break;
    case dw_coltype::date: hint = "这一栏只能输入日期，例如 2024-03-05。"; break;
    case dw_coltype::datetime: hint = "这一栏只能输入日期和时间，例如 2024-03-05 09:30:00。"; break;
    case dw_coltype::time: hint = "这一栏只能输入时间，例如 09:30:00。"; break;
    default:
      if (c->type.width > 0) hint = "这一栏最多只能输入 " + std::to_string(c->type.width) + " 个字。";
      break;
  }
  const std::string heading = c->header_text.empty() ? c->name : c->header_text;
  messagebox(title, "输入的值不正确：" + heading + "\n“" + text + "”" + (hint.empty() ? "" : "\n" + hint), stop_sign,
             buttons::ok);
  return true;
}

// ---- The item-change cycle --------------------------------------------------------------------------

datawindow::accept_result datawindow::run_accept() {
  if (!edit_.open || !edit_.modified) return accept_result::accepted;
  const long row = edit_.row;
  const int col = edit_.col;
  const dw_column* c = engine_.column(col);
  if (!c || row < 1 || row > engine_.row_count()) {
    edit_ = {};
    return accept_result::accepted;
  }
  std::string shown;
  const auto data = edit_data(shown);
  if (!data) {
    edit_.modified = false;
    sync_editor(true);
    return accept_result::accepted;
  }
  const auto v = column_value(*c, *data);
  if (!v) {
    ref<control> self(this);
    const value handled = raise("itemerror", {value::long_(static_cast<std::int32_t>(row)),
                                              to_value(dwobject_named(engine_.definition(), c->name)), value(shown)});
    if (!self) return accept_result::rejected_stay;
    if (handled.is_null() || handled.as_long() != 1) bad_value_message(col, shown);
    if (!self) return accept_result::rejected_stay;
    if (QWidget* w = editor(); w && has_focus()) w->setFocus();
    return accept_result::invalid;
  }
  if (same_value(engine_.get_item(row, col), *v)) {
    edit_.modified = false;
    edit_.picked.reset();
    return accept_result::accepted;
  }
  cycle cy{row, col, *v};
  cycle* outer = cycle_;
  cycle_ = &cy;
  ref<control> self(this);
  const value r = raise("itemchanged", {value::long_(static_cast<std::int32_t>(row)),
                                        to_value(dwobject_named(engine_.definition(), c->name)), value(*data)});
  if (!self) return accept_result::rejected_stay;
  cycle_ = outer;
  const long long res = r.is_null() ? 0 : r.as_long();
  const bool same_cell = edit_.open && edit_.row == cy.row && edit_.col == col;
  if (res == 1 || res == 2) {
    if (same_cell) {
      edit_.modified = false;
      edit_.picked.reset();
      sync_editor(true);
    }
    return res == 1 ? accept_result::rejected_stay : accept_result::rejected_move;
  }
  // Accepted by itemchanged: stored, unless the column cannot hold it (a text longer than its
  // char(n)); that is the item error, after the script had its say, and the cursor stays.
  if (!cy.stored && !cy.lost && engine_.set_item(cy.row, col, cy.v) != 1) {
    if (edit_.open && edit_.row == cy.row && edit_.col == col) {
      const value handled = raise("itemerror", {value::long_(static_cast<std::int32_t>(cy.row)),
                                                to_value(dwobject_named(engine_.definition(), c->name)), value(shown)});
      if (!self) return accept_result::rejected_stay;
      if (handled.is_null() || handled.as_long() != 1) bad_value_message(col, shown);
      if (!self) return accept_result::rejected_stay;
      if (QWidget* w = editor(); w && has_focus()) w->setFocus();
    }
    return accept_result::invalid;
  }
  if (edit_.open && edit_.row == cy.row && edit_.col == col) {
    edit_.modified = false;
    edit_.picked.reset();
    sync_editor(true);
  }
  return accept_result::accepted;
}

int datawindow::accept_text() {
  if (cycle_) {
    // Inside itemchanged: store the value now, raise nothing (-1 when the column cannot hold it;
    // the item error follows when itemchanged has ended).
    if (!cycle_->stored && !cycle_->lost && engine_.set_item(cycle_->row, cycle_->col, cycle_->v) != 1) return -1;
    cycle_->stored = true;
    return 1;
  }
  return run_accept() == accept_result::accepted ? 1 : -1;
}

void datawindow::discard_edit() {
  edit_.modified = false;
  edit_.picked.reset();
  close_editor();
}

void datawindow::on_losefocus() {
  control::on_losefocus();
  hide_list();
  if (!cycle_) accept_text();
}

// ---- Showing the editor ---------------------------------------------------------------------------

void datawindow::close_editor() {
  hide_list();
  QWidget* fw = QApplication::focusWidget();
  const bool had_focus = fw && (fw == line_ || fw == multi_ || multi_->isAncestorOf(fw));
  view_->setFocusProxy(nullptr);
  if (had_focus) view_->setFocus(Qt::OtherFocusReason);
  line_->hide();
  multi_->hide();
  arrow_->hide();
  edit_.open = false;
  edit_.modified = false;
  edit_.picked.reset();
}

void datawindow::sync_editor(bool reload) {
  if (!view_ || !line_) return;
  const long row = engine_.get_row();
  const int col = engine_.get_column();
  if (!editable(row, col)) {
    if (edit_.open || line_->isVisible() || multi_->isVisible()) close_editor();
    edit_.open = false;
    return;
  }
  const bool same = edit_.open && edit_.row == row && edit_.col == col;
  if (!same) {
    hide_list();
    edit_ = {};
    edit_.open = true;
    edit_.row = row;
    edit_.col = col;
    reload = true;
  }
  const dw_column& c = *engine_.column(col);
  QWidget* w = editor();
  QWidget* fw = QApplication::focusWidget();
  const bool had_focus = fw && (fw == view_ || view_->isAncestorOf(fw));
  if (reload) {
    loading_ = true;
    const std::string text = edit_text_of(row, col);
    const long back = [&] {
      const value b = engine_.property_value(c.name, "background.color", row);
      return b.is_null() ? colour::white : static_cast<long>(b.is_number() ? b.as_long() : std::atol(b.as_string().c_str()));
    }();
    const long fore = [&] {
      const value b = engine_.property_value(c.name, "color", row);
      return b.is_null() ? 0L : static_cast<long>(b.is_number() ? b.as_long() : std::atol(b.as_string().c_str()));
    }();
    if (w) {
      QPalette pal = w->palette();
      pal.setColor(QPalette::Base, is_transparent(back) ? QColor(Qt::white) : to_qcolor(back));
      pal.setColor(QPalette::Text, to_qcolor(fore));
      w->setPalette(pal);
      w->setFont(dw_painter::font_of(c.geo));
    }
    if (w == line_) {
      line_->setInputMask(c.edit.style == "editmask" && is_date_kind(c.type.kind) ? input_mask_of(c.edit.mask) : QString());
      line_->setValidator(nullptr);
      line_->setEchoMode(c.edit.password && c.edit.style == "edit" ? QLineEdit::Password : QLineEdit::Normal);
      line_->setReadOnly((c.edit.style == "ddlb" || c.edit.style == "dddw") && !c.edit.allow_edit);
      line_->setAlignment(c.geo.alignment == "right" ? Qt::AlignRight : c.geo.alignment == "center" ? Qt::AlignHCenter : Qt::AlignLeft);
      line_->setText(qs(text));
      line_->setCursorPosition(0);
      line_->deselect();
    } else if (w == multi_) {
      multi_->setPlainText(qs(text));
    }
    loading_ = false;
    edit_.modified = false;
    edit_.picked.reset();
  }
  if (w == line_) multi_->hide();
  else if (w == multi_) line_->hide();
  else {
    line_->hide();
    multi_->hide();
  }
  place_editor();
  if (w && w->isVisible()) {
    view_->setFocusProxy(w);
    if (had_focus && QApplication::focusWidget() != w) w->setFocus(Qt::OtherFocusReason);
  } else {
    view_->setFocusProxy(nullptr);
  }
}

void datawindow::place_editor() {
  if (!line_) return;
  QWidget* w = editor();
  if (!edit_.open) return;
  const dw_column* c = engine_.column(edit_.col);
  if (!c) return;
  const auto& lay = view_->layout();
  const QRect r = lay.cell_rect(edit_.row, edit_.col);
  const QRect area = view_->viewport()->rect();
  const int top = lay.band_rect(dw_band::header).bottom() + 1;
  const int bottom = lay.footer_height() > 0 ? lay.band_rect(dw_band::footer).top() : area.bottom() + 1;
  const bool shown = edit_.row >= lay.first_row() && edit_.row <= lay.last_row_on_page() && r.top() >= top &&
                     r.bottom() < bottom && r.right() >= 0 && r.left() <= area.right() && !r.isEmpty();
  const bool drops = c->edit.style == "ddlb" || c->edit.style == "dddw" || c->type.kind == dw_coltype::date ||
                     c->type.kind == dw_coltype::datetime;
  if (!shown) {
    if (w && w->hasFocus()) {
      view_->setFocusProxy(nullptr);
      view_->setFocus(Qt::OtherFocusReason);
    }
    if (w) w->hide();
    arrow_->hide();
    hide_list();
    return;
  }
  // Within its pane when the view is split.
  QRect er = r.intersected(lay.pane_rect(lay.active_pane()));
  if (er.isEmpty()) {
    if (w) w->hide();
    arrow_->hide();
    return;
  }
  if (engine_.definition().style == "grid") er.setRight(std::min(er.right(), r.right() - 1));  // the grid line stays in view
  if (drops && r.width() > 24) {
    const int aw = std::min(16, r.height());
    arrow_->setGeometry(er.right() - aw + 1, r.top(), aw, r.height());
    arrow_->show();
    arrow_->raise();
    er.setRight(er.right() - aw);
  } else {
    arrow_->hide();
  }
  if (w) {
    w->setGeometry(er);
    w->show();
    w->raise();
  }
}

// ---- Typing ---------------------------------------------------------------------------------------

void datawindow::typed(const QString& text) {
  if (loading_ || !edit_.open) return;
  const dw_column* c = engine_.column(edit_.col);
  if (!c) return;
  QString t = text;
  if (c->edit.case_ == "upper") t = t.toUpper();
  else if (c->edit.case_ == "lower") t = t.toLower();
  if (c->edit.limit > 0 && forms::len(us(t)) > c->edit.limit) t = qs(forms::left(us(t), c->edit.limit));
  if (t != text) {
    loading_ = true;
    if (editor() == multi_) {
      multi_->setPlainText(t);
      multi_->moveCursor(QTextCursor::End);
    } else {
      const int pos = std::min<int>(line_->cursorPosition(), static_cast<int>(t.size()));
      line_->setText(t);
      line_->setCursorPosition(pos);
    }
    loading_ = false;
  }
  edit_.modified = true;
  edit_.picked.reset();
  ref<control> self(this);
  raise("editchanged", {value::long_(static_cast<std::int32_t>(edit_.row)),
                        to_value(dwobject_named(engine_.definition(), c->name)), value(us(t))});
  if (!self) return;
  if (edit_.open && c->edit.style == "dddw" && c->edit.allow_edit) show_list();
}

// ---- Moving between cells -------------------------------------------------------------------------

bool datawindow::go_to(long row, int col) {
  ref<control> self(this);
  const long r0 = get_row();
  const int c0 = get_column();
  if (row == r0 && (col == c0 || col <= 0)) {
    sync_editor();
    return true;
  }
  const unsigned long placed = placements_;
  const accept_result a = run_accept();
  if (!self) return false;
  if (a == accept_result::rejected_stay || a == accept_result::invalid) return false;
  // A script that placed the cursor while the cell was left (set_column in itemchanged, after a
  // question, say) has the last word: the key's own move is not made on top of it.
  if (placements_ != placed) return true;
  hide_list();
  navigating_ = true;
  if (row != get_row() && row >= 1 && row <= row_count()) engine_.set_row(row);
  if (!self) return false;
  if (col > 0 && col != get_column()) engine_.set_column(col);
  navigating_ = false;
  view_->ensure_row_visible(get_row());
  scroll_column_into_view(get_column());
  sync_editor();
  if (get_row() != r0 || get_column() != c0) raise_itemfocuschanged();
  return static_cast<bool>(self);
}

void datawindow::tab_move(bool forward) {
  std::vector<const dw_column*> order;
  const auto& d = engine_.definition();
  for (const auto& c : d.columns)
    if (c.tab_order > 0 && parse_band(c.geo.band).band == dw_band::detail) order.push_back(&c);
  std::stable_sort(order.begin(), order.end(), [](const dw_column* a, const dw_column* b) { return a->tab_order < b->tab_order; });
  if (order.empty() || row_count() == 0) {
    run_accept();
    return;
  }
  long row = std::max(1L, get_row());
  const int col = get_column();
  int idx = -1;
  for (std::size_t i = 0; i < order.size(); ++i)
    if (engine_.column_number(order[i]->name) == col) idx = static_cast<int>(i);
  int next = idx < 0 ? (forward ? 0 : static_cast<int>(order.size()) - 1) : idx + (forward ? 1 : -1);
  if (next >= static_cast<int>(order.size())) {
    if (row >= row_count()) {
      run_accept();
      return;
    }
    ++row;
    next = 0;
  } else if (next < 0) {
    if (row <= 1) {
      run_accept();
      return;
    }
    --row;
    next = static_cast<int>(order.size()) - 1;
  }
  go_to(row, engine_.column_number(order[static_cast<std::size_t>(next)]->name));
}

void datawindow::row_move(long delta) {
  const long n = row_count();
  if (n == 0) return;
  const long target = std::clamp(get_row() + delta, 1L, n);
  if (target == get_row()) {
    run_accept();
    return;
  }
  go_to(target, get_column());
}

void datawindow::enter_key() {
  if (list_shown()) {
    list_step(0);
    return;
  }
  ref<control> self(this);
  const std::string ev = bound_notification(dw_notification::enter);
  if (!ev.empty()) {
    const value r = raise(ev);
    if (!self || r.as_long() == 1) return;
  }
  row_move(1);
}

void datawindow::scroll_column_into_view(int col) {
  const dw_column* c = engine_.column(col);
  if (!c || !view_) return;
  // In the pane being edited.
  const auto& lay = view_->layout();
  const int pane = lay.active_pane();
  const int view_units = pixel_to_unit_x(lay.pane_rect(pane).width());
  const int h = lay.pane_hscroll(pane);
  int to = h;
  if (c->geo.x < h) to = c->geo.x;
  else if (c->geo.x + c->geo.width > h + view_units) to = std::min(c->geo.x, c->geo.x + c->geo.width - view_units);
  if (to == h) return;
  if (pane == 2) view_->set_hscroll2(to);
  else view_->set_hscroll(to);
}

// ---- Drop-down lists ------------------------------------------------------------------------------

void datawindow::open_dropdown() {
  if (!edit_.open) return;
  const dw_column* c = engine_.column(edit_.col);
  if (!c) return;
  const bool list = c->edit.style == "ddlb" || c->edit.style == "dddw";
  if (!list && c->type.kind != dw_coltype::date && c->type.kind != dw_coltype::datetime) return;
  ref<control> self(this);
  const std::string ev = bound_notification(dw_notification::dropdown);
  if (!ev.empty()) {
    const value r = raise(ev);
    if (!self || r.as_long() == 1) return;
  }
  if (list) show_list();
}

bool datawindow::list_shown() const { return dropdown_list() != nullptr; }

void datawindow::hide_list() {
  if (ddlb_list_) ddlb_list_->hide();
  if (dddw_list_) dddw_list_->hide();
}

void datawindow::show_list() {
  if (!edit_.open) return;
  const dw_column* c = engine_.column(edit_.col);
  QWidget* top = widget() ? widget()->window() : nullptr;
  if (!c || !top) return;
  const QRect cell = view_->layout().cell_rect(edit_.row, edit_.col);
  QWidget* popup = nullptr;
  QSize size;
  if (c->edit.style == "ddlb") {
    if (!ddlb_list_ || ddlb_list_->parentWidget() != top) {
      if (ddlb_list_) ddlb_list_->deleteLater();
      ddlb_list_ = new QListWidget(top);
      ddlb_list_->setFocusPolicy(Qt::NoFocus);
      ddlb_list_->setFrameStyle(QFrame::Box | QFrame::Plain);
      add_event_target(ddlb_list_->viewport());
    }
    ddlb_list_->clear();
    int current = -1;
    const std::string data = edit_.picked ? *edit_.picked : engine_.get_item(edit_.row, edit_.col).as_string();
    for (std::size_t i = 0; i < c->edit.values.size(); ++i) {
      ddlb_list_->addItem(qs(c->edit.values[i].display));
      if (c->edit.values[i].data == data) current = static_cast<int>(i);
    }
    ddlb_list_->setFont(dw_painter::font_of(c->geo));
    ddlb_list_->setCurrentRow(current < 0 ? 0 : current);
    const int rows = std::clamp(static_cast<int>(c->edit.values.size()), 1, 10);
    const int rh = std::max(12, ddlb_list_->sizeHintForRow(0));
    size = QSize(std::max(cell.width(), 60), rows * rh + 4);
    popup = ddlb_list_;
    if (dddw_list_) dddw_list_->hide();
  } else if (c->edit.style == "dddw") {
    dw_engine* child = engine_.child_for(edit_.col);
    if (!child) return;
    if (!dddw_list_ || dddw_child_ != child || dddw_list_->parentWidget() != top) {
      if (dddw_list_) {
        dddw_list_->detach();
        dddw_list_->deleteLater();
      }
      dddw_list_ = new detail::dw_view(*child, top);
      dddw_list_->setFocusPolicy(Qt::NoFocus);
      dddw_list_->viewport()->setFocusPolicy(Qt::NoFocus);
      dddw_list_->setFrameStyle(QFrame::Box | QFrame::Plain);
      dddw_list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      dddw_child_ = child;
      add_event_target(dddw_list_->viewport());
    }
    const auto& lay = dddw_list_->layout();
    const int lines = c->edit.dddw_lines > 0 ? c->edit.dddw_lines : 8;
    const long shown_rows = std::clamp<long>(child->row_count(), 1, lines);
    const int hh = unit_to_pixel_y(lay.header_height());
    const int rowpx = std::max(1, unit_to_pixel_y(lay.detail_height()));
    const int width = std::max(cell.width(), unit_to_pixel_x(c->edit.dddw_width > 0 ? c->edit.dddw_width : lay.content_width()));
    const int bar = child->row_count() > lines ? dddw_list_->verticalScrollBar()->sizeHint().width() : 0;
    size = QSize(width + bar + 2, hh + static_cast<int>(shown_rows) * rowpx + 2);
    // The entry of the cell's value is the selected one; else the first.
    long sel = 0;
    if (child->row_count() > 0) {
      const value cur = edit_.picked ? value(*edit_.picked) : engine_.get_item(edit_.row, edit_.col);
      sel = cur.is_null() ? 0 : child->find_value(c->edit.dddw_data, cur, 1, child->row_count());
      if (sel <= 0 && c->edit.allow_edit) sel = 1;
    }
    dddw_list_->set_highlight_row(sel);
    popup = dddw_list_;
    if (ddlb_list_) ddlb_list_->hide();
  }
  if (!popup) return;
  QPoint at = view_->viewport()->mapTo(top, cell.bottomLeft() + QPoint(0, 1));
  if (at.y() + size.height() > top->height()) {
    const QPoint above = view_->viewport()->mapTo(top, cell.topLeft());
    if (above.y() - size.height() >= 0) at.setY(above.y() - size.height());
  }
  at.setX(std::clamp(at.x(), 0, std::max(0, top->width() - size.width())));
  popup->setGeometry(QRect(at, size));
  popup->show();
  popup->raise();
  if (popup == dddw_list_) {
    dddw_list_->refresh();
    if (dddw_list_->highlight_row() > 0) dddw_list_->ensure_row_visible(dddw_list_->highlight_row());
  }
}

void datawindow::list_step(int delta) {
  if (ddlb_list_ && ddlb_list_->isVisible()) {
    const int n = ddlb_list_->count();
    if (n == 0) return;
    if (delta == 0) {
      pick_from_list(std::max(0, ddlb_list_->currentRow()) + 1);
      return;
    }
    ddlb_list_->setCurrentRow(std::clamp(ddlb_list_->currentRow() + delta, 0, n - 1));
    return;
  }
  if (dddw_list_ && dddw_list_->isVisible()) {
    const long n = dddw_child_ ? dddw_child_->row_count() : 0;
    if (n == 0) return;
    if (delta == 0) {
      if (dddw_list_->highlight_row() > 0) pick_from_list(dddw_list_->highlight_row());
      else hide_list();
      return;
    }
    const long r = std::clamp(dddw_list_->highlight_row() + delta, 1L, n);
    dddw_list_->set_highlight_row(r);
    dddw_list_->ensure_row_visible(r);
  }
}

void datawindow::pick_from_list(long index) {
  if (!edit_.open) return;
  const dw_column* c = engine_.column(edit_.col);
  if (!c) return;
  std::string data, display;
  if (c->edit.style == "ddlb") {
    if (index < 1 || index > static_cast<long>(c->edit.values.size())) return;
    data = c->edit.values[static_cast<std::size_t>(index - 1)].data;
    display = c->edit.values[static_cast<std::size_t>(index - 1)].display;
  } else if (c->edit.style == "dddw" && dddw_child_) {
    if (index < 1 || index > dddw_child_->row_count()) return;
    data = dddw_child_->get_item(index, c->edit.dddw_data).as_string();
    display = dddw_child_->get_item(index, c->edit.dddw_display).as_string();
  } else {
    return;
  }
  hide_list();
  loading_ = true;
  line_->setText(qs(display));
  loading_ = false;
  edit_.modified = true;
  edit_.picked = data;
  run_accept();  // a pick is taken at once
}

void datawindow::toggle_checkbox() {
  if (!edit_.open) return;
  const dw_column* c = engine_.column(edit_.col);
  if (!c || c->edit.style != "checkbox") return;
  const std::string cur = edit_.picked ? *edit_.picked : engine_.get_item(edit_.row, edit_.col).as_string();
  edit_.picked = cur == c->edit.on ? c->edit.off : c->edit.on;
  edit_.modified = true;
  run_accept();
  if (view_) view_->viewport()->update();
}

// ---- Keyboard -------------------------------------------------------------------------------------

bool datawindow::widget_event(QWidget* target, QEvent* e) {
  switch (e->type()) {
    case QEvent::KeyPress: return key_event(target, e);
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: return mouse_event(target, e);
    case QEvent::Hide:
      if (target == view_) hide_list();
      return false;
    case QEvent::FocusIn:
      if (target == view_ && edit_.open) {
        if (QWidget* w = editor(); w && w->isVisible()) w->setFocus(Qt::OtherFocusReason);
      }
      return false;
    default: return false;
  }
}

bool datawindow::key_event(QWidget* target, QEvent* e) {
  auto* k = static_cast<QKeyEvent*>(e);
  // Keys reach the edit control while it is shown; one it leaves goes on to the viewport and the
  // view, where it is not handled again.
  const bool in_multi = target == multi_ || (multi_ && multi_->isAncestorOf(target));
  if (target != line_ && !in_multi && target != view_ && target != view_->viewport()) return false;
  if (target == view_ || target == view_->viewport()) {
    if (QWidget* w = editor(); w && w->isVisible()) return false;
  }
  ref<control> self(this);
  if (const std::string ev = bound_notification(dw_notification::key); !ev.empty()) {
    unsigned long flags = 0;
    if (k->modifiers() & Qt::ShiftModifier) flags |= 1;
    if (k->modifiers() & Qt::ControlModifier) flags |= 2;
    raise(ev, {value(virtual_key_of(k->key())), value(static_cast<long long>(flags))});
    if (!self) return true;
  }
  const bool alt = k->modifiers() & Qt::AltModifier;
  const bool ctrl = k->modifiers() & Qt::ControlModifier;
  switch (k->key()) {
    case Qt::Key_Tab: tab_move(!(k->modifiers() & Qt::ShiftModifier)); return true;
    case Qt::Key_Backtab: tab_move(false); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (in_multi && !ctrl) return false;
      enter_key();
      return true;
    case Qt::Key_Down:
      if (alt) {
        open_dropdown();
        return true;
      }
      if (list_shown()) list_step(1);
      else if (in_multi) return false;
      else row_move(1);
      return true;
    case Qt::Key_Up:
      if (list_shown()) list_step(-1);
      else if (in_multi) return false;
      else row_move(-1);
      return true;
    case Qt::Key_PageDown: row_move(view_->layout().rows_per_page()); return true;
    case Qt::Key_PageUp: row_move(-view_->layout().rows_per_page()); return true;
    case Qt::Key_Home:
      if (!ctrl) return false;
      go_to(1, get_column());
      return true;
    case Qt::Key_End:
      if (!ctrl) return false;
      go_to(row_count(), get_column());
      return true;
    case Qt::Key_F4: open_dropdown(); return true;
    case Qt::Key_Escape:
      if (!list_shown()) return false;
      hide_list();
      return true;
    case Qt::Key_Space: {
      const dw_column* c = engine_.column(get_column());
      if (edit_.open && c && c->edit.style == "checkbox") {
        toggle_checkbox();
        return true;
      }
      return false;
    }
    default: return false;
  }
}

// ---- Mouse ----------------------------------------------------------------------------------------

void datawindow::raise_right_button(std::uint32_t, int, int) {
  // The press's place in client pixels is in the message record (lParam = y << 16 | x).
  const auto& m = native::current_message();
  const QPoint px(static_cast<std::int16_t>(m.lparam & 0xFFFF), static_cast<std::int16_t>((m.lparam >> 16) & 0xFFFF));
  const auto h = view_->layout().hit_test(px, view_->items());
  const long row = h.band.band == dw_band::detail ? h.row : 0;
  raise("rbuttondown", {value::integer(static_cast<std::int16_t>(pixel_to_unit_x(px.x()))),
                        value::integer(static_cast<std::int16_t>(pixel_to_unit_y(px.y()))),
                        value::long_(static_cast<std::int32_t>(row)), dwo_value(h)});
}

int datawindow::resize_zone(QPoint px) const {
  const auto& d = engine_.definition();
  if (d.style != "grid" || d.bands.header <= 0) return 0;
  const QRect hr = view_->layout().band_rect(dw_band::header);
  if (px.y() < hr.top() || px.y() > hr.bottom()) return 0;
  int found = 0;
  for (std::size_t i = 0; i < d.columns.size(); ++i) {
    const auto& c = d.columns[i];
    if (parse_band(c.geo.band).band != dw_band::detail || c.geo.width <= 0) continue;
    if (!truthy(value(c.geo.visible.text)) && !c.geo.visible.has_expr()) continue;
    const int right = view_->layout().x_in_pane(c.geo.x + c.geo.width, view_->layout().pane_at(px));
    if (std::abs(px.x() - right) <= 2) found = static_cast<int>(i) + 1;
  }
  return found;
}

void datawindow::resize_column(int col, int new_width) {
  const dw_column* c = engine_.column(col);
  if (!c) return;
  new_width = std::max(0, new_width);
  const int old_width = c->geo.width, delta = new_width - old_width;
  if (delta == 0) return;
  const int x0 = c->geo.x, edge = c->geo.x + old_width;
  const std::string name = c->name;
  const auto& d = engine_.definition();
  std::string m = name + ".width=" + std::to_string(new_width);
  for (const auto& o : d.columns)
    if (o.name != name && o.geo.x >= edge) m += " " + o.name + ".x=" + std::to_string(o.geo.x + delta);
  for (const auto& o : d.computed)
    if (o.geo.x >= edge) m += " " + o.name + ".x=" + std::to_string(o.geo.x + delta);
  for (const auto& o : d.objects) {
    if (o.name.empty()) continue;
    if (dwu::iequal(o.name, name + "_t") && o.geo.x == x0) {
      m += " " + o.name + ".width=" + std::to_string(std::max(0, o.geo.width + delta));
    } else if (o.geo.x >= edge) {
      m += " " + o.name + ".x=" + std::to_string(o.geo.x + delta);
      if (o.type == "line") m += " " + o.name + ".x2=" + std::to_string(o.x2 + delta);
    }
  }
  engine_.modify(m);
  view_->refresh();
}

bool datawindow::mouse_event(QWidget* target, QEvent* e) {
  auto* m = static_cast<QMouseEvent*>(e);
  const QPoint px = m->position().toPoint();
  ref<control> self(this);
  // The lists of drop-down columns.
  if (dddw_list_ && target == dddw_list_->viewport()) {
    const auto h = dddw_list_->layout().hit_test(px, dddw_list_->items());
    if (e->type() == QEvent::MouseMove && h.row > 0) dddw_list_->set_highlight_row(h.row);
    if (e->type() == QEvent::MouseButtonPress && m->button() == Qt::LeftButton && h.row > 0) pick_from_list(h.row);
    return true;
  }
  if (ddlb_list_ && target == ddlb_list_->viewport()) {
    if (e->type() == QEvent::MouseButtonPress && m->button() == Qt::LeftButton) {
      if (QListWidgetItem* it = ddlb_list_->itemAt(px)) pick_from_list(ddlb_list_->row(it) + 1);
      return true;
    }
    return false;
  }
  // The edit lies over its cell: the second click of a double click on a cell lands on the edit
  // that the first one opened, and is the grid's double click there.
  if (e->type() == QEvent::MouseButtonDblClick && m->button() == Qt::LeftButton &&
      (target == line_ || target == multi_ || target == multi_->viewport())) {
    const QPoint at = target->mapTo(view_->viewport(), px);
    const auto h = view_->layout().hit_test(at, view_->items());
    const long row = h.band.band == dw_band::detail ? h.row : 0;
    raise("doubleclicked", {value::integer(static_cast<std::int16_t>(pixel_to_unit_x(at.x()))),
                            value::integer(static_cast<std::int16_t>(pixel_to_unit_y(at.y()))),
                            value::long_(static_cast<std::int32_t>(row)), dwo_value(h)});
    return !self;
  }
  // A press the viewport leaves goes on to the view: the runtime has seen it once already.
  if (target == view_) return true;
  if (target != view_->viewport()) return false;

  const auto& lay = view_->layout();
  // The split bar and a drag of it belong to the view.
  if (view_->splitting() || (lay.split() > 0 && lay.pane_at(px) == 0)) return false;
  auto hit_args = [&](const dw_view_layout::hit& h) {
    const long row = h.band.band == dw_band::detail ? h.row : 0;
    return args{value::integer(static_cast<std::int16_t>(pixel_to_unit_x(px.x()))),
                value::integer(static_cast<std::int16_t>(pixel_to_unit_y(px.y()))),
                value::long_(static_cast<std::int32_t>(row)), dwo_value(h)};
  };
  switch (e->type()) {
    case QEvent::MouseMove: {
      if (resizing_col_ > 0) {
        const dw_column* c = engine_.column(resizing_col_);
        const int pane = std::max(1, resizing_pane_);
        if (c)
          resize_column(resizing_col_,
                        pixel_to_unit_x(px.x() - lay.pane_rect(pane).left()) + lay.pane_hscroll(pane) - c->geo.x);
        return true;
      }
      view_->viewport()->setCursor(resize_zone(px) ? Qt::SizeHorCursor : Qt::ArrowCursor);
      if (const std::string ev = bound_notification(dw_notification::mousemove); !ev.empty()) {
        raise(ev, hit_args(lay.hit_test(px, view_->items())));
        if (!self) return true;
      }
      return false;
    }
    case QEvent::MouseButtonRelease:
      if (m->button() == Qt::LeftButton && resizing_col_ > 0) {
        resizing_col_ = 0;
        return true;
      }
      return false;
    case QEvent::MouseButtonDblClick: {
      if (m->button() != Qt::LeftButton) return false;
      raise("doubleclicked", hit_args(lay.hit_test(px, view_->items())));
      return !self;
    }
    case QEvent::MouseButtonPress: break;
    default: return false;
  }
  if (m->button() == Qt::RightButton) return false;  // raise_right_button, from the runtime
  if (m->button() != Qt::LeftButton) return false;
  if (int col = resize_zone(px)) {
    resizing_col_ = col;
    resizing_pane_ = lay.pane_at(px);
    press_at_ = px;
    return true;
  }
  // A press in a pane of a split view edits there.
  view_->set_active_pane(lay.pane_at(px));
  if (!has_focus()) setfocus();
  if (!self) return true;
  const auto h = lay.hit_test(px, view_->items());
  const dw_item* item = h.item >= 0 ? &view_->items()[static_cast<std::size_t>(h.item)] : nullptr;
  const auto& d = engine_.definition();
  if (item && item->type(d) == "button") {
    const long row = h.band.band == dw_band::detail ? h.row : 0;
    raise("buttonclicked", {value::long_(static_cast<std::int32_t>(row)), value::long_(0), dwo_value(h)});
    return true;
  }
  if (h.band.band == dw_band::detail && h.row > 0) {
    const long r0 = get_row();
    const int c0 = get_column();
    bool moved = false;
    if (h.row != r0) {
      const accept_result a = run_accept();
      if (!self) return true;
      if (a == accept_result::rejected_stay || a == accept_result::invalid) return true;
      hide_list();
      navigating_ = true;
      engine_.set_row(h.row);
      navigating_ = false;
      if (!self) return true;
      view_->ensure_row_visible(get_row());
      sync_editor();
      moved = true;
    }
    const value r = raise("clicked", hit_args(h));
    if (!self) return true;
    int col = 0;
    if (item && item->src == dw_item::source::column) {
      const dw_column& c = d.columns[static_cast<std::size_t>(item->index)];
      if (c.tab_order > 0) col = item->index + 1;
    }
    if (r.as_long() != 1 && col > 0 && get_row() == h.row) {
      if (col != get_column()) {
        go_to(get_row(), col);
        if (!self) return true;
      } else if (moved) {
        raise_itemfocuschanged();
        if (!self) return true;
      }
      const dw_column* c = engine_.column(col);
      if (c && c->edit.style == "checkbox" && editable(get_row(), col)) toggle_checkbox();
    } else if (moved || get_column() != c0) {
      raise_itemfocuschanged();
    }
    if (!self) return true;
    if (QWidget* w = editor(); w && w->isVisible()) w->setFocus(Qt::MouseFocusReason);
    return false;
  }
  raise("clicked", hit_args(h));
  return !self;
}

}  // namespace forms
