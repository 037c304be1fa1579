// The DataWindow control's edit control: the editor over the current cell, the item-change cycle,
// showing the editor and typing into it.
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
#include "forms/dwui/datawindow_edit_p.h"
#include "forms/dwui/dw_view.h"
#include "forms/ui/application.h"
#include "forms/ui/controls.h"
#include "forms/ui/messagebox.h"
#include "forms/ui/system.h"
#include "forms/ui/units.h"


namespace forms {

using namespace dwedit;

// ---- Editors --------------------------------------------------------------------------------------

void datawindow::make_editors() {
  // The editors are children of the viewport, so cell rectangles from the layout serve as their
  // geometry without conversion. One line_ and one multi_ are shared by all columns.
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
  // Qt delivers a scroll area's mouse events to its viewport and its keys to the widget itself, so
  // both are registered.
  add_event_target(multi_->viewport());
  // textChanged also fires when the program sets the text, unlike textEdited above, so loading_
  // has to filter out the control's own writes.
  QObject::connect(multi_, &QPlainTextEdit::textChanged, bridge_of(), [this] {
    if (!loading_) typed(multi_->toPlainText());
  });
  arrow_ = new QToolButton(vp);
  arrow_->setArrowType(Qt::DownArrow);
  // A click on the arrow must not take the focus from the edit field.
  arrow_->setFocusPolicy(Qt::NoFocus);
  arrow_->hide();
  add_event_target(arrow_);
  QObject::connect(arrow_, &QToolButton::clicked, bridge_of(), [this] { open_dropdown(); });
}

// A check box has no edit widget, so nullptr does not mean that no edit is open. multiline counts
// only with the plain edit style; lists and masks use line_ whatever it says.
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

// Whether the user may edit the cell. protect and visible are asked for the given row, so the
// answer can differ between rows of one column; a null visible counts as visible.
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
  // A list column is edited by its display text; edit_data turns that back into the data value.
  if (c->edit.style == "ddlb" || c->edit.style == "dddw") return const_cast<dw_engine&>(engine_).display_text(row, col);
  const value v = engine_.get_item(row, col);
  if (v.is_null()) return {};
  if (c->edit.style == "editmask" && !c->edit.mask.empty()) return dw_format(v, c->edit.mask);
  std::string text = v.as_string();
  if (c->type.kind == dw_coltype::decimal) {
    // A number is edited with at least the decimals its display format always shows (a money cell
    // reads 90.00 while edited, as beside it), without the format's grouping.
    const std::string& f = c->format;
    // Counts the zeros right after the format's point: #,##0.00 gives 2, so 90 becomes 90.00 and
    // 90.5 becomes 90.50, while 90.125 has more decimals already and stays. A format such as 0.0##
    // gives 1.
    const auto point = f.find('.');
    std::size_t fixed = 0;
    if (point != std::string::npos)
      while (point + 1 + fixed < f.size() && f[point + 1 + fixed] == '0') ++fixed;
    const auto dot = text.find('.');
    const std::size_t have = dot == std::string::npos ? 0 : text.size() - dot - 1;
    // Text with other characters, such as an exponent, is left alone, since zeros added to its end
    // would change the number.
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
  // With no edit open, as on a protected cell, this is the stored value of the engine's current
  // cell, or an empty text when there is no such row.
  return edit_text_of(get_row(), get_column());
}

// Only marks the edit as modified: no editchanged is raised and nothing reaches the row until
// run_accept. The case and length rules of typed are not applied here.
int datawindow::set_text(std::string_view text) {
  if (!edit_.open) return -1;
  const dw_column* c = engine_.column(edit_.col);
  loading_ = true;
  if (c && c->edit.style == "checkbox") edit_.picked = std::string(text);
  else if (editor() == multi_) multi_->setPlainText(qs(text));
  else line_->setText(qs(text));
  loading_ = false;
  edit_.modified = true;
  // An earlier pick would win over the new text in edit_data, so it is dropped. For a check box,
  // picked is itself the new text.
  if (!(c && c->edit.style == "checkbox")) edit_.picked.reset();
  return 1;
}

int datawindow::select_text(long start, long length) {
  QWidget* w = editor();
  if (!w) return -1;
  if (w == multi_) {
    const QString t = multi_->toPlainText();
    // Bytes become character positions because Qt counts characters: in 中文ab, start 3 and length 2
    // cover the second character, which takes two bytes in GBK.
    auto [first, count] = gbk_selection_chars(t, start, length);
    QTextCursor cur = multi_->textCursor();
    cur.setPosition(first);
    cur.setPosition(first + count, QTextCursor::KeepAnchor);
    multi_->setTextCursor(cur);
    return static_cast<int>(forms::len(us(t.mid(first, count))));
  }
  const QString t = line_->text();
  auto [first, count] = gbk_selection_chars(t, start, length);
  // An empty selection still has to move the caret, so it is set separately.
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
  // For a pick, shown becomes the data value, so itemerror and the message quote that and not the
  // display text.
  if (edit_.picked) {
    shown = *edit_.picked;
    return edit_.picked;
  }
  QWidget* w = editor();
  const QString text = w == multi_ ? multi_->toPlainText() : line_->text();
  shown = us(text);
  const auto& e = c->edit;
  if (e.style == "ddlb") {
    // The first entry with this display text wins when several share it.
    for (const auto& it : e.values)
      if (it.display == shown) return it.data;
    if (e.allow_edit) return shown;
    // run_accept answers nullopt by putting the stored value back, without raising an event.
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
      // Removes the mask's grouping before the type check: 1,234.50 becomes 1234.50.
      std::string n;
      for (char ch : shown)
        if (ch != ',' && ch != ' ') n += ch;
      return n;
    }
  }
  return shown;
}

// Shows the runtime's message for a refused text; false only when the column does not exist. The
// title is the application's DataWindow title, then its display name, then a fixed word.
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
      // Here the width is the likely reason for the refusal; without one the hint stays empty and
      // its line is left out of the message.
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
  // Carries a modified edit through type check, comparison, itemchanged and store. accepted lets
  // the caller go on, also when there was nothing to store; rejected_stay and rejected_move are
  // itemchanged's 1 and 2; invalid means the text does not fit the column and remains in the
  // editor.
  if (!edit_.open || !edit_.modified) return accept_result::accepted;
  const long row = edit_.row;
  const int col = edit_.col;
  const dw_column* c = engine_.column(col);
  // The row has gone, so there is nowhere to store the text. It is dropped, and accepted keeps the
  // caller from being held in a cell that no longer exists.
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
    // The control can also be destroyed while the message box is open, so self is tested a second
    // time.
    if (!self) return accept_result::rejected_stay;
    // Focus returns to the field only while the control still has it, so a script that moved the
    // focus elsewhere is not overruled. modified stays set, and the next attempt to leave checks
    // the text again.
    if (QWidget* w = editor(); w && has_focus()) w->setFocus();
    return accept_result::invalid;
  }
  // Converted values are compared, not texts, so another spelling of the stored value need not
  // count as a change.
  if (same_value(engine_.get_item(row, col), *v)) {
    edit_.modified = false;
    edit_.picked.reset();
    return accept_result::accepted;
  }
  cycle cy{row, col, *v};
  cycle* outer = cycle_;
  // Publishes the running cycle so that accept_text called from the script can find and store the
  // value. The record lives on this stack frame, so the pointer is put back to the outer cycle, or
  // null, once the event ends.
  cycle_ = &cy;
  ref<control> self(this);
  const value r = raise("itemchanged", {value::long_(static_cast<std::int32_t>(row)),
                                        to_value(dwobject_named(engine_.definition(), c->name)), value(*data)});
  // This test comes before cycle_ is restored, because a destroyed control has no member left to
  // write to.
  if (!self) return accept_result::rejected_stay;
  cycle_ = outer;
  const long long res = r.is_null() ? 0 : r.as_long();
  // The script may have moved to another cell; the editor then belongs to that cell and must not
  // be reloaded or marked unmodified here.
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
  // Reloading shows the value as it is edited from now on: 90 typed into a decimal column with
  // format 0.00 reads 90.00.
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

// Drops the typed text or pick without raising itemchanged; the row keeps its value.
void datawindow::discard_edit() {
  edit_.modified = false;
  edit_.picked.reset();
  close_editor();
}

void datawindow::on_losefocus() {
  control::on_losefocus();
  hide_list();
  // A message box opened by an itemchanged script also takes the focus away. accept_text would
  // then store the value before the script has given its answer, so it is not called during a
  // cycle.
  if (!cycle_) accept_text();
}

// ---- Showing the editor ---------------------------------------------------------------------------

void datawindow::close_editor() {
  hide_list();
  QWidget* fw = QApplication::focusWidget();
  // Read before anything is hidden, since Qt moves the focus on when a focused widget is hidden.
  // The last test catches the viewport inside multi_.
  const bool had_focus = fw && (fw == line_ || fw == multi_ || multi_->isAncestorOf(fw));
  // The proxy goes first; otherwise setFocus on the view would hand the focus straight back to the
  // field being closed.
  view_->setFocusProxy(nullptr);
  if (had_focus) view_->setFocus(Qt::OtherFocusReason);
  line_->hide();
  multi_->hide();
  arrow_->hide();
  edit_.open = false;
  edit_.modified = false;
  edit_.picked.reset();
}

// Brings the editor in line with the engine's current cell. Without reload, a call for the same
// cell keeps the typed text and only places the field again; with it, the stored value replaces
// the text and the edit counts as unmodified.
void datawindow::sync_editor(bool reload) {
  if (!view_ || !line_ || retrieving_) return;
  const long row = engine_.get_row();
  const int col = engine_.get_column();
  if (!editable(row, col)) {
    if (edit_.open || line_->isVisible() || multi_->isVisible()) close_editor();
    edit_.open = false;
    return;
  }
  const bool same = edit_.open && edit_.row == row && edit_.col == col;
  // Moving to another cell overwrites edit_ and with it any unaccepted text, so a caller that
  // wants that text kept has to run the accept first.
  if (!same) {
    hide_list();
    edit_ = {};
    edit_.open = true;
    edit_.row = row;
    edit_.col = col;
    reload = true;
  }
  const dw_column& c = *engine_.column(col);
  // editor() reads edit_, so it can be asked only after the new cell has been entered there.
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
      // The field lies over the painted cell and needs a solid base, so a transparent background
      // is shown as white.
      pal.setColor(QPalette::Base, is_transparent(back) ? QColor(Qt::white) : to_qcolor(back));
      pal.setColor(QPalette::Text, to_qcolor(fore));
      w->setPalette(pal);
      w->setFont(dw_painter::font_of(c.geo));
    }
    if (w == line_) {
      // line_ still carries the settings of the last column, so each is set or cleared anew. The
      // mask comes before setText because it shapes the text that goes in.
      line_->setInputMask(c.edit.style == "editmask" && is_date_kind(c.type.kind) ? input_mask_of(c.edit.mask) : QString());
      line_->setValidator(nullptr);
      line_->setEchoMode(c.edit.password && c.edit.style == "edit" ? QLineEdit::Password : QLineEdit::Normal);
      // A list that allows no typing changes only through pick_from_list or set_text.
      line_->setReadOnly((c.edit.style == "ddlb" || c.edit.style == "dddw") && !c.edit.allow_edit);
      line_->setAlignment(c.geo.alignment == "right" ? Qt::AlignRight : c.geo.alignment == "center" ? Qt::AlignHCenter : Qt::AlignLeft);
      line_->setText(qs(text));
      line_->setCursorPosition(0);
      line_->deselect();
    } else if (w == multi_) {
      // The same text (an order read again) is not laid out anew: the control starts over on it.
      const QString shown = qs(text);
      if (multi_->toPlainText() == shown) {
        multi_->document()->clearUndoRedoStacks();
        multi_->moveCursor(QTextCursor::Start);
      } else {
        multi_->setPlainText(shown);
      }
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
  // place_editor may have hidden the field, for a cell scrolled out of view, and a hidden widget
  // cannot take the focus; the view then keeps the keys itself.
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
  // QRect's bottom is the last pixel inside, hence the + 1: a header from 0 to 19 puts the first
  // usable pixel at 20.
  const int top = lay.band_rect(dw_band::header).bottom() + 1;
  const int bottom = lay.footer_height() > 0 ? lay.band_rect(dw_band::footer).top() : area.bottom() + 1;
  // A row cut off at the top or bottom hides the field, while a cell partly outside at the left or
  // right keeps it, clipped further down.
  const bool shown = edit_.row >= lay.first_row() && edit_.row <= lay.last_row_on_page() && r.top() >= top &&
                     r.bottom() < bottom && r.right() >= 0 && r.left() <= area.right() && !r.isEmpty();
  const bool drops = c->edit.style == "ddlb" || c->edit.style == "dddw" || c->type.kind == dw_coltype::date ||
                     c->type.kind == dw_coltype::datetime;
  // Only the widgets are hidden. edit_ stays open with its text, so the edit goes on once the cell
  // is scrolled back into view.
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
  // The arrow takes its room from the field: with the right edge at 98 and a width of 16 it covers
  // 83 to 98, and the field ends at 82. Cells of 24 pixels or less get none.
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
  // Case is changed before the length is cut, so the limit applies to the text that is kept.
  if (c->edit.case_ == "upper") t = t.toUpper();
  else if (c->edit.case_ == "lower") t = t.toLower();
  if (c->edit.limit > 0 && forms::len(us(t)) > c->edit.limit) t = qs(forms::left(us(t), c->edit.limit));
  // The text is written back only when a rule changed it, because replacing it disturbs the caret.
  // loading_ keeps multi_'s textChanged from calling typed again.
  if (t != text) {
    loading_ = true;
    if (editor() == multi_) {
      multi_->setPlainText(t);
      multi_->moveCursor(QTextCursor::End);
    } else {
      // Keeps the caret where the user was typing: at 6 in a text cut to 5 it lands on 5.
      const int pos = std::min<int>(line_->cursorPosition(), static_cast<int>(t.size()));
      line_->setText(t);
      line_->setCursorPosition(pos);
    }
    loading_ = false;
  }
  edit_.modified = true;
  // Typing after a pick makes the text count again; otherwise edit_data would still return the
  // picked value.
  edit_.picked.reset();
  ref<control> self(this);
  raise("editchanged", {value::long_(static_cast<std::int32_t>(edit_.row)),
                        to_value(dwobject_named(engine_.definition(), c->name)), value(us(t))});
  if (!self) return;
  if (edit_.open && c->edit.style == "dddw" && c->edit.allow_edit) show_list();
}


}  // namespace forms
