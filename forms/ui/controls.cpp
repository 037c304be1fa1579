/*
 * Wraps Qt widgets as the controls that scripts work with. A constructor builds the widget, passes
 * it to set_widget() and registers handlers with event(); later, Qt signals or widget_event() turn
 * user actions into raise() calls with the same event names. Setters keep the script's value and
 * push it into the widget. Edit fields also keep the last known text in text_at_focus_, so that
 * "modified" is raised for a real difference and not merely for leaving the field. Positions given
 * by scripts are 1-based and often in GBK bytes, and are converted here to Qt's 0-based character
 * positions.
 */
#include "forms/ui/controls.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QValidator>

#include "forms/core/text.h"
#include "forms/sys/paths.h"
#include "forms/ui/bridge_p.h"
#include "forms/ui/picture_cache.h"
#include "forms/ui/runtime_p.h"
#include "forms/ui/units.h"
#include "forms/ui/window.h"

namespace forms {

namespace {

QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }
std::string us(const QString& s) { return s.toStdString(); }

// A radio button takes a click anywhere on its control, not only on its circle and caption.
class radio_widget : public QRadioButton {
 protected:
  bool hitButton(const QPoint& p) const override { return rect().contains(p); }
};

// Typed text may hold at most `limit` GBK bytes.
class byte_limit : public QValidator {
 public:
  byte_limit(int limit, QObject* parent) : QValidator(parent), limit_(limit) {}
  // Invalid makes QLineEdit refuse the whole keystroke or paste, so text is not cut to fit. With a
  // limit of 4, two double-byte characters pass, and one more letter (5 bytes) is refused. A limit
  // of 0 or less accepts everything.
  State validate(QString& input, int&) const override {
    return limit_ > 0 && forms::len(input.toStdString()) > limit_ ? Invalid : Acceptable;
  }

 private:
  int limit_;
};

// Qt sends the release to the widget that got the press, even when the pointer has left it. The
// rectangle test drops such a release, so dragging off the control cancels the click.
bool is_left_click_inside(QWidget* w, QEvent* e) {
  if (e->type() != QEvent::MouseButtonRelease) return false;
  auto* m = static_cast<QMouseEvent*>(e);
  return m->button() == Qt::LeftButton && w->rect().contains(m->position().toPoint());
}

}  // namespace

// ---- commandbutton --------------------------------------------------------------------------------

commandbutton::commandbutton() {
  auto* b = new QPushButton();
  // Inside a dialog, Qt makes push buttons auto-default, and the one with the focus would then
  // take Enter. With this off, set_default() alone decides.
  b->setAutoDefault(false);
  set_widget(b);
  QObject::connect(b, &QPushButton::clicked, bridge_of(), [this] { raise("clicked"); });
  event("clicked", &commandbutton::on_clicked);
}

QPushButton* commandbutton::button() const { return static_cast<QPushButton*>(widget()); }

void commandbutton::set_text(std::string t) {
  text_ = std::move(t);
  button()->setText(qs(text_));
}

void commandbutton::set_default(bool b) {
  default_ = b;
  button()->setDefault(b);
}

// Qt push buttons have a default state but no cancel state, so the flag is just stored for
// is_cancel() and the widget is not touched.
void commandbutton::set_cancel(bool b) { cancel_ = b; }

// ---- statictext -----------------------------------------------------------------------------------

statictext::statictext() {
  auto* l = new QLabel();
  // Without this QLabel guesses the format, and a text that looks like HTML would be rendered as
  // markup.
  l->setTextFormat(Qt::PlainText);
  l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  l->setWordWrap(true);
  set_widget(l);
  event("clicked", &statictext::on_clicked);
  event("doubleclicked", &statictext::on_doubleclicked);
}

QLabel* statictext::label() const { return static_cast<QLabel*>(widget()); }

void statictext::set_text(std::string t) {
  text_ = std::move(t);
  label()->setText(qs(text_));
}

// Only the horizontal part varies; the text stays at the top, as the constructor sets it.
void statictext::set_textalign(alignment a) {
  align_ = a;
  Qt::Alignment h = a == alignment::center ? Qt::AlignHCenter : a == alignment::right ? Qt::AlignRight : Qt::AlignLeft;
  label()->setAlignment(h | Qt::AlignTop);
}

void statictext::apply_appearance() {
  control::apply_appearance();
  // With a transparent background the label must not fill its area, or the parent would not show
  // through.
  if (QWidget* w = widget()) w->setAutoFillBackground(!is_transparent(backcolor()));
}

// QLabel has no clicked signal, so clicks are read from the raw mouse events. A disabled control
// raises nothing.
bool statictext::widget_event(QWidget* target, QEvent* e) {
  if (target == widget() && enabled()) {
    if (is_left_click_inside(target, e)) {
      raise("clicked");
    } else if (e->type() == QEvent::MouseButtonDblClick &&
               static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
      raise("doubleclicked");
    }
  }
  return false;
}

statichyperlink::statichyperlink() {
  set_textcolor(colour::blue);
  font_spec f = font();
  f.underline = true;
  set_font(f);
  set_pointer(pointer::hand);
}

// ---- singlelineedit -------------------------------------------------------------------------------

singlelineedit::singlelineedit() {
  auto* e = new QLineEdit();
  e->setContextMenuPolicy(Qt::NoContextMenu);
  set_widget(e);
  set_border(true);
  set_borderstyle(5);
  set_backcolor(colour::window_background);
  // editingFinished comes on Enter and again when the focus leaves. Storing the new text before
  // raising makes the second signal find no difference, so one change gives one "modified". It
  // also means that a handler which calls set_text() has the last word on text_at_focus_.
  QObject::connect(e, &QLineEdit::editingFinished, bridge_of(), [this] {
    const std::string t = text();
    if (t == text_at_focus_) return;
    text_at_focus_ = t;
    raise("modified");
  });
  event("modified", &singlelineedit::on_modified);
}

QLineEdit* singlelineedit::edit() const { return static_cast<QLineEdit*>(widget()); }

std::string singlelineedit::text() const { return us(edit()->text()); }

// The new text also becomes the comparison base, so a text set by a script does not count as a
// change by the user.
void singlelineedit::set_text(std::string_view t) {
  edit()->setText(qs(t));
  text_at_focus_ = std::string(t);
}

void singlelineedit::set_password(bool b) {
  password_ = b;
  edit()->setEchoMode(b ? QLineEdit::Password : QLineEdit::Normal);
}

void singlelineedit::set_limit(int bytes) {
  limit_ = bytes;
  // The validator is a child of the edit and would otherwise live as long as the edit does, so
  // each new limit would leave an old one behind. Deleting null is harmless on the first call.
  delete edit()->validator();
  edit()->setValidator(bytes > 0 ? new byte_limit(bytes, edit()) : nullptr);
}

void singlelineedit::set_displayonly(bool b) {
  displayonly_ = b;
  edit()->setReadOnly(b);
}

// Returns the bytes really selected, which can be fewer than asked. For "a中" with start 1 and
// length 2, the double-byte character does not fit after the "a", so one character is selected and
// the result is 1.
int singlelineedit::selecttext(int start, int length) {
  auto [first, count] = gbk_selection_chars(edit()->text(), start, length);
  edit()->setSelection(first, count);
  return static_cast<int>(forms::len(us(edit()->text().mid(first, count))));
}

std::string singlelineedit::selectedtext() const { return us(edit()->selectedText()); }

// Takes whatever the field holds at opening as the base for the first "modified" check.
void singlelineedit::opened() { text_at_focus_ = text(); }

// ---- multilineedit --------------------------------------------------------------------------------

multilineedit::multilineedit() {
  auto* e = new QPlainTextEdit();
  e->setContextMenuPolicy(Qt::NoContextMenu);
  e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  set_widget(e);
  set_border(true);
  set_borderstyle(5);
  set_backcolor(colour::window_background);
  event("modified", &multilineedit::on_modified);
}

QPlainTextEdit* multilineedit::edit() const { return static_cast<QPlainTextEdit*>(widget()); }

// Qt gives line breaks as a bare LF, and a CR is put before each. "a", LF, "b" comes back as 4
// bytes.
std::string multilineedit::text() const {
  std::string out;
  for (char c : us(edit()->toPlainText())) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// Reduces CR LF and a lone CR to one LF, the break Qt uses; a lone LF passes unchanged. The index
// skips the LF of a pair, or the break would be doubled.
void multilineedit::set_text(std::string_view t) {
  std::string plain;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] == '\r') {
      plain += '\n';
      if (i + 1 < t.size() && t[i + 1] == '\n') ++i;
    } else {
      plain += t[i];
    }
  }
  edit()->setPlainText(qs(plain));
  // Read back through text() instead of copying t: if t had bare LFs, it would differ from the CR
  // LF form that the FocusOut check compares, and "modified" would be raised with nothing typed.
  text_at_focus_ = text();
}

// QPlainTextEdit has no editingFinished signal, so losing the focus is taken as the end of an
// edit.
bool multilineedit::widget_event(QWidget* target, QEvent* e) {
  if (target == widget() && e->type() == QEvent::FocusOut) {
    const std::string t = text();
    if (t != text_at_focus_) {
      text_at_focus_ = t;
      raise("modified");
    }
  }
  return false;
}

void multilineedit::set_displayonly(bool b) {
  displayonly_ = b;
  edit()->setReadOnly(b);
}

void multilineedit::set_vscrollbar(bool b) {
  vscrollbar_ = b;
  edit()->setVerticalScrollBarPolicy(b ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

// ---- dropdownlistbox ------------------------------------------------------------------------------

dropdownlistbox::dropdownlistbox() {
  auto* c = new QComboBox();
  c->setInsertPolicy(QComboBox::NoInsert);
  c->setContextMenuPolicy(Qt::NoContextMenu);
  set_widget(c);
  set_backcolor(colour::window_background);
  // activated comes from a pick by the user, not from setCurrentIndex(), so script selections do
  // not get here. A picked item replaces a free text, which is why the free text and its
  // placeholder go first.
  QObject::connect(c, &QComboBox::activated, bridge_of(), [this](int index) {
    free_text_.clear();
    combo()->setPlaceholderText(QString());
    // The "selectionchanged" handler may destroy this control, so the reference is tested before
    // any member is read again. An editable box stops here too, since its line edit raises
    // "modified" through editingFinished.
    ref<control> self(this);
    raise("selectionchanged", {value(index + 1)});
    if (!self || allowedit_) return;
    const std::string t = text();
    if (t != text_at_focus_) {
      text_at_focus_ = t;
      raise("modified");
    }
  });
  event("modified", &dropdownlistbox::on_modified);
  event("selectionchanged", &dropdownlistbox::on_selectionchanged);
}

QComboBox* dropdownlistbox::combo() const { return static_cast<QComboBox*>(widget()); }

int dropdownlistbox::reset() {
  combo()->clear();
  // Clearing the items leaves free_text_ and the placeholder as they were; this empties them as
  // well.
  show_text({});
  return 1;
}

// QComboBox may select the first item added to an empty list by itself. When nothing was selected,
// the text shown before is therefore put back. If the new item equals that text, show_text() finds
// it and selects it: with free text "B", adding "B" makes it the current item.
int dropdownlistbox::additem(std::string_view item) {
  const bool keep = combo()->currentIndex() < 0;
  const std::string shown = text();
  combo()->addItem(qs(item));
  if (keep) show_text(shown);
  return combo()->count();
}

// Returns the number of items left, or -1 for an index outside 1 to count(), in which case nothing
// is removed.
int dropdownlistbox::deleteitem(int index) {
  if (index < 1 || index > combo()->count()) return -1;
  combo()->removeItem(index - 1);
  return combo()->count();
}

int dropdownlistbox::totalitems() const { return combo()->count(); }

int dropdownlistbox::selectitem(int index) {
  if (index == 0) {
    show_text({});
    return 0;
  }
  if (index < 0 || index > combo()->count()) return -1;
  free_text_.clear();
  combo()->setPlaceholderText(QString());
  combo()->setCurrentIndex(index - 1);
  if (allowedit_) combo()->setEditText(combo()->itemText(index - 1));
  return index;
}

// finditem() reports a miss as -1, which becomes 0 here; the current selection then stays as it
// is.
int dropdownlistbox::selectitem(std::string_view text, int start) {
  const int i = finditem(text, start);
  return i > 0 ? selectitem(i) : 0;
}

// The 1-based number of the item before the search is also the 0-based index of the first item to
// test: start 2 begins at index 2, the third item, and a match there returns 3. A negative start
// searches from the top. The search does not wrap round, and an empty text matches the first item
// tested.
int dropdownlistbox::finditem(std::string_view text, int start) const {
  const std::string prefix = to_gbk(text);
  for (int i = std::max(start, 0); i < combo()->count(); ++i) {
    if (to_gbk(us(combo()->itemText(i))).starts_with(prefix)) return i + 1;
  }
  return -1;
}

std::string dropdownlistbox::text(int index) const {
  if (index < 1 || index > combo()->count()) return {};
  return us(combo()->itemText(index - 1));
}

// An editable box answers with its typed text. Otherwise the selected item wins, and free_text_
// counts only while no item is selected.
std::string dropdownlistbox::text() const {
  if (allowedit_) return us(combo()->currentText());
  if (combo()->currentIndex() >= 0) return us(combo()->currentText());
  return free_text_;
}

void dropdownlistbox::set_text(std::string_view t) { show_text(std::string(t)); }

// In an editable box the text goes into the line edit, whether or not it is an item. In a fixed
// list a matching item is selected; any other text is kept in free_text_ with index -1, and Qt
// then draws it as the placeholder. An empty text clears the selection even when the list has an
// empty item.
void dropdownlistbox::show_text(const std::string& t) {
  QComboBox* c = combo();
  if (allowedit_) {
    const int i = c->findText(qs(t), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i >= 0) c->setCurrentIndex(i);
    c->setEditText(qs(t));
    free_text_.clear();
    return;
  }
  const int i = t.empty() ? -1 : c->findText(qs(t), Qt::MatchExactly | Qt::MatchCaseSensitive);
  c->setCurrentIndex(i);
  free_text_ = i >= 0 ? std::string() : t;
  c->setPlaceholderText(qs(free_text_));
}

// The script's height covers the box and its open list, while the Qt widget gets one line. With a
// height of 200 pixels, a line of 24 and a font height of 16, the list shows (200 - 24) / 18 = 9
// rows. At least one row is kept, and a height of one line or less is returned unchanged.
QRect dropdownlistbox::pixel_geometry() const {
  QRect r = control::pixel_geometry();
  const int line = combo()->sizeHint().height();
  if (r.height() > line) {
    // The rest of the height is the open list's.
    const int rows = std::max(1, (r.height() - line) / std::max(1, combo()->fontMetrics().height() + 2));
    combo()->setMaxVisibleItems(rows);
    r.setHeight(line);
  }
  return r;
}

void dropdownlistbox::apply_appearance() {
  control::apply_appearance();
  // The size hint depends on the font, so the geometry is worked out again once the appearance has
  // been applied.
  if (widget()) widget()->setGeometry(pixel_geometry());
}

void dropdownlistbox::set_vscrollbar(bool b) {
  vscrollbar_ = b;
  combo()->view()->setVerticalScrollBarPolicy(b ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void dropdownlistbox::set_hscrollbar(bool b) {
  hscrollbar_ = b;
  combo()->view()->setHorizontalScrollBarPolicy(b ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

int dropdownlistbox::selected_index() const { return combo()->currentIndex() + 1; }

int dropdownlistbox::selecttext(int start, int length) {
  if (!allowedit_ || !combo()->lineEdit()) return -1;
  QLineEdit* e = combo()->lineEdit();
  auto [first, count] = gbk_selection_chars(e->text(), start, length);
  e->setSelection(first, count);
  return static_cast<int>(forms::len(us(e->text().mid(first, count))));
}

// The text is read before allowedit_ changes, because text() chooses its source by that flag, and
// is shown again at the end in the new mode. Switching editing off destroys the line edit, so each
// switch to editable has to set up the menu policy, event target and signal on a new one.
void dropdownlistbox::set_allowedit(bool b) {
  if (allowedit_ == b) return;
  const std::string t = text();
  allowedit_ = b;
  QComboBox* c = combo();
  c->setEditable(b);
  if (b && c->lineEdit()) {
    c->lineEdit()->setContextMenuPolicy(Qt::NoContextMenu);
    add_event_target(c->lineEdit());
    QObject::connect(c->lineEdit(), &QLineEdit::editingFinished, bridge_of(), [this] {
      const std::string now = text();
      if (now == text_at_focus_) return;
      text_at_focus_ = now;
      raise("modified");
    });
  }
  show_text(t);
}

// ---- radiobutton ----------------------------------------------------------------------------------

radiobutton::radiobutton() {
  auto* b = new radio_widget();
  // Qt would group by parent widget alone. Groups here also depend on group box areas, so
  // uncheck_group() does the work.
  b->setAutoExclusive(false);
  set_widget(b);
  QObject::connect(b, &QRadioButton::clicked, bridge_of(), [this] {
    if (automatic_) {
      // Without Qt's exclusivity, a click on the checked button would toggle it off; this keeps it
      // on. The group is settled before "clicked" is raised, so the handler sees the final state.
      button()->setChecked(true);
      uncheck_group();
    }
    raise("clicked");
  });
  event("clicked", &radiobutton::on_clicked);
}

QRadioButton* radiobutton::button() const { return static_cast<QRadioButton*>(widget()); }

void radiobutton::set_text(std::string t) {
  text_ = std::move(t);
  button()->setText(qs(text_));
}

bool radiobutton::checked() const { return button()->isChecked(); }

void radiobutton::set_checked(bool b) {
  button()->setChecked(b);
  if (b) uncheck_group();
}

// Unchecks the other automatic buttons that lie in the same group box, or, like this one, in none.
// Without a container as parent there is nothing to do. setChecked() does not emit clicked, so the
// other buttons raise no event.
void radiobutton::uncheck_group() {
  auto* owner = dynamic_cast<container*>(parent());
  if (!owner) return;
  // The group box (of the same parent) whose area holds a radio button groups it.
  auto box_of = [owner](const control* c) -> const control* {
    for (control* g : owner->control_list()) {
      if (!dynamic_cast<groupbox*>(g)) continue;
      // Only the top-left corner of the control counts, with the right and bottom edges excluded.
      // A group box at x 100 with width 400 takes x from 100 to 499. Where boxes overlap, the
      // first in the control list wins.
      if (c->x() >= g->x() && c->y() >= g->y() && c->x() < g->x() + g->width() && c->y() < g->y() + g->height())
        return g;
    }
    return nullptr;
  };
  const control* mine = box_of(this);
  for (control* c : owner->control_list()) {
    auto* r = dynamic_cast<radiobutton*>(c);
    if (!r || r == this || !r->automatic_ || box_of(r) != mine) continue;
    r->button()->setChecked(false);
  }
}

// ---- groupbox -------------------------------------------------------------------------------------

groupbox::groupbox() {
  set_widget(new QGroupBox());
  set_textcolor(colour::window_text);
}

void groupbox::set_text(std::string t) {
  text_ = std::move(t);
  static_cast<QGroupBox*>(widget())->setTitle(qs(text_));
  // Lowering puts the box behind its siblings, where it cannot cover the controls drawn inside its
  // area.
  if (QWidget* w = widget()) w->lower();
}

void groupbox::apply_appearance() {
  control::apply_appearance();
  if (QWidget* w = widget()) {
    // The caption takes the text colour (a red caption is used).
    const QColor c = to_qcolor(textcolor());
    w->setStyleSheet(QString("QGroupBox { color: %1; }").arg(c.name()));
    w->lower();
  }
}

// ---- picture --------------------------------------------------------------------------------------

struct picture::image_holder {
  QImage image;
};

picture::picture() : image_(std::make_shared<image_holder>()) {
  auto* l = new QLabel();
  // The label stretches the pixmap to its own size, so a resize needs no new pixmap.
  l->setScaledContents(true);
  l->setFocusPolicy(Qt::NoFocus);
  set_widget(l);
  event("clicked", &picture::on_clicked);
}

void picture::set_picturename(std::string path) {
  picturename_ = std::move(path);
  load();
}

void picture::set_keep_decoded(bool b) {
  keep_decoded_ = b;
  load();
}

void picture::set_originalsize(bool b) {
  originalsize_ = b;
  load();
}

bool picture::has_image() const { return !image_->image.isNull(); }

// Starts from an empty image, so a path that is empty, unresolved or unreadable leaves no old
// picture behind. With keep_decoded_ the cache is asked first; on a miss the file is decoded and,
// if that worked, stored for next time.
void picture::load() {
  image_->image = QImage();
  if (!picturename_.empty()) {
    if (auto file = resolve_path(picturename_)) {
      if (keep_decoded_) image_->image = picture_cache::read(*file);
      if (image_->image.isNull()) {
        QImageReader reader(QString::fromStdString(file->string()));
        reader.setAutoTransform(false);
        image_->image = reader.read();
        if (keep_decoded_ && !image_->image.isNull()) picture_cache::write(*file, image_->image);
      }
    }
  }
  if (originalsize_ && has_image()) {
    // The smallest size in units that gives exactly the picture's pixels.
    control::resize((image_->image.width() * 32 + 6) / 7, pixel_to_unit_y(image_->image.height()));
  }
  show_scaled();
}

void picture::show_scaled() {
  auto* l = static_cast<QLabel*>(widget());
  if (has_image()) {
    l->setPixmap(QPixmap::fromImage(image_->image));
  } else {
    l->clear();
  }
}

int picture::resize(int width, int height) {
  control::resize(width, height);
  return 1;
}

void picture::set_enabled(bool v) {
  control::set_enabled(v);
  // Qt greys the pixmap of a disabled label, so the widget stays enabled. Clicks are stopped by
  // the enabled() test in widget_event().
  if (QWidget* w = widget()) w->setEnabled(true);
}

bool picture::widget_event(QWidget* target, QEvent* e) {
  if (target == widget() && enabled() && is_left_click_inside(target, e)) raise("clicked");
  return false;
}

// ---- mdiclient ------------------------------------------------------------------------------------

mdiclient::mdiclient() {
  auto* a = new QMdiArea();
  a->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  a->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  set_widget(a);
  set_backcolor(colour::app_workspace);
}

QMdiArea* mdiclient::area() const { return static_cast<QMdiArea*>(widget()); }

void mdiclient::apply_appearance() {
  control::apply_appearance();
  // QMdiArea paints its workspace with a brush of its own, so the colour has to be set there as
  // well.
  if (area()) area()->setBackground(QBrush(to_qcolor(backcolor())));
}

// `byte` is the 1-based position of the current character's first byte. In "a中b" the characters
// begin at bytes 1, 2 and 4. Start 2 with length 2 gives {1, 1}; start 3 falls inside the second
// character, so the selection begins at "b" and gives {2, 1}. A start past the end gives the
// text's size and a count of 0.
std::pair<int, int> gbk_selection_chars(const QString& text, long start, long length) {
  long byte = 1, bytes = 0;
  int first = -1, count = 0;
  for (int i = 0; i < text.size(); ++i) {
    const long n = forms::len(QString(text[i]).toStdString());
    if (first < 0 && byte >= start) first = i;
    if (first >= 0) {
      if (bytes + n > length) break;
      bytes += n;
      ++count;
    }
    byte += n;
  }
  if (first < 0) first = static_cast<int>(text.size());
  return {first, count};
}

}  // namespace forms
