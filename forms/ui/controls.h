#pragma once
// The standard controls: command button, static text, static hyperlink, single-line edit,
// multi-line edit, drop-down list box, radio button, group box, picture and MDI client. Texts are
// UTF-8; where the scripts count in bytes (limit, finditem, selecttext) they count GBK bytes.
#include <string>
#include <string_view>
#include <utility>

#include "forms/ui/control.h"

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QMdiArea;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QGroupBox;

class QString;

namespace forms {

enum class alignment { left, center, right };

// CommandButton. "&" marks the access key ("退出(&X)"). Enter presses the default button of the
// window, Esc its cancel button (unless the focus is on a multi-line edit).
class commandbutton : public control {
  FORMS_CLASS(commandbutton, control)

 public:
  commandbutton();
  const std::string& text() const { return text_; }
  void set_text(std::string t);
  bool is_default() const { return default_; }
  void set_default(bool b);
  bool is_cancel() const { return cancel_; }
  void set_cancel(bool b);

  virtual void on_clicked() {}

 private:
  QPushButton* button() const;
  std::string text_;
  bool default_ = false, cancel_ = false;
};

// StaticText: a label. Its default background is the button face.
class statictext : public control {
  FORMS_CLASS(statictext, control)

 public:
  statictext();
  const std::string& text() const { return text_; }
  void set_text(std::string t);
  alignment textalign() const { return align_; }
  void set_textalign(alignment a);
  bool focusrectangle() const { return focusrectangle_; }
  void set_focusrectangle(bool b) { focusrectangle_ = b; }

  virtual void on_clicked() {}
  virtual void on_doubleclicked() {}

 protected:
  bool widget_event(QWidget* target, QEvent* e) override;
  void apply_appearance() override;
  QLabel* label() const;

 private:
  std::string text_;
  alignment align_ = alignment::left;
  bool focusrectangle_ = true;
};

// StaticHyperLink: an underlined text with the hand pointer; clicked when clicked.
class statichyperlink : public statictext {
  FORMS_CLASS(statichyperlink, statictext)

 public:
  statichyperlink();
};

// SingleLineEdit. `limit` is the most GBK bytes that can be typed (0: no limit); modified is
// raised when the user has changed the text and leaves the field or presses Enter.
// The characters of text that a selection given in GBK bytes covers (start 1-based, as scripts
// give it): the index of the first character and how many; a cut inside a double-byte character
// leaves that character out.
std::pair<int, int> gbk_selection_chars(const QString& text, long start, long length);

class singlelineedit : public control {
  FORMS_CLASS(singlelineedit, control)

 public:
  singlelineedit();
  std::string text() const;
  void set_text(std::string_view t);
  bool password() const { return password_; }
  void set_password(bool b);
  int limit() const { return limit_; }
  void set_limit(int bytes);
  bool displayonly() const { return displayonly_; }
  void set_displayonly(bool b);
  // Selects `length` GBK bytes from byte `start` (1 = the first); the number of bytes selected.
  int selecttext(int start, int length);
  std::string selectedtext() const;

  virtual void on_modified() {}

 protected:
  void opened() override;

 private:
  QLineEdit* edit() const;
  bool password_ = false, displayonly_ = false;
  int limit_ = 0;
  std::string text_at_focus_;
};

// MultiLineEdit. text() gives line breaks as CR LF (a break counts 2 bytes); set_text takes CR LF
// or LF. modified is raised when the user has changed the text and leaves the field.
class multilineedit : public control {
  FORMS_CLASS(multilineedit, control)

 public:
  multilineedit();
  std::string text() const;
  void set_text(std::string_view t);
  bool displayonly() const { return displayonly_; }
  void set_displayonly(bool b);
  bool vscrollbar() const { return vscrollbar_; }
  void set_vscrollbar(bool b);
  bool autovscroll() const { return autovscroll_; }
  void set_autovscroll(bool b) { autovscroll_ = b; }

  virtual void on_modified() {}

 protected:
  bool widget_event(QWidget* target, QEvent* e) override;

 private:
  QPlainTextEdit* edit() const;
  bool displayonly_ = false, vscrollbar_ = false, autovscroll_ = false;
  std::string text_at_focus_;
};

// DropDownListBox. Items are numbered from 1. Without allowedit the user can only pick an item;
// the script may still set any text (also one not in the list). selectionchanged(index) is raised
// when the user picks an item, modified when the user has changed the text (picked or typed) and
// leaves the box; a script's selectitem raises neither.
class dropdownlistbox : public control {
  FORMS_CLASS(dropdownlistbox, control)

 public:
  dropdownlistbox();
  int reset();
  // Appends an item; its number. A null or empty item is added as an empty entry.
  int additem(std::string_view item);
  int deleteitem(int index);
  int totalitems() const;
  // Selects item `index` (0 clears the selection); the index, 0 when cleared, -1 when out of range.
  int selectitem(int index);
  // Selects the first item after item `start` that begins with `text`; its index, or 0.
  int selectitem(std::string_view text, int start);
  // The first item after item `start` whose text begins with `text` (GBK bytes compared); -1 when
  // there is none.
  int finditem(std::string_view text, int start) const;
  // The text of item `index`; "" when there is no such item.
  std::string text(int index) const;
  // The text in the box (also a text that is not in the list).
  std::string text() const;
  void set_text(std::string_view t);
  // The selected item's number, 0 when the text matches no selected item.
  int selected_index() const;
  // Selects `length` GBK bytes of the text from byte `start` (1 = the first), in a box that allows
  // editing; the number of bytes selected, -1 when the box does not allow editing.
  int selecttext(int start, int length);
  bool allowedit() const { return allowedit_; }
  void set_allowedit(bool b);
  // Scroll bars of the open list. autohscroll is kept for the scripts: typed text always scrolls.
  bool vscrollbar() const { return vscrollbar_; }
  void set_vscrollbar(bool b);
  bool hscrollbar() const { return hscrollbar_; }
  void set_hscrollbar(bool b);
  bool autohscroll() const { return autohscroll_; }
  void set_autohscroll(bool b) { autohscroll_ = b; }
  int limit() const { return limit_; }
  void set_limit(int bytes) { limit_ = bytes; }

  virtual void on_modified() {}
  virtual void on_selectionchanged(int index) {}

 protected:
  QRect pixel_geometry() const override;
  void apply_appearance() override;

 private:
  QComboBox* combo() const;
  void show_text(const std::string& t);
  bool allowedit_ = false, vscrollbar_ = false, hscrollbar_ = false, autohscroll_ = false;
  int limit_ = 0;
  std::string free_text_;  // a text set by the script that is not an item
  std::string text_at_focus_;
};

// RadioButton. Radio buttons of one parent form a group (those inside a group box's area a group of
// their own): checking one unchecks the others.
class radiobutton : public control {
  FORMS_CLASS(radiobutton, control)

 public:
  radiobutton();
  const std::string& text() const { return text_; }
  void set_text(std::string t);
  bool checked() const;
  void set_checked(bool b);
  bool automatic() const { return automatic_; }
  void set_automatic(bool b) { automatic_ = b; }

  virtual void on_clicked() {}

 private:
  QRadioButton* button() const;
  void uncheck_group();
  std::string text_;
  bool automatic_ = true;
};

// GroupBox: a frame with a caption in the text colour; it stays behind the other controls.
class groupbox : public control {
  FORMS_CLASS(groupbox, control)

 public:
  groupbox();
  const std::string& text() const { return text_; }
  void set_text(std::string t);

 protected:
  void apply_appearance() override;

 private:
  std::string text_;
};

// Picture. `picturename` is a path relative to the current directory as the scripts write it
// ("resvnpic\win\splash_mr.jpg"; JPEG, GIF or BMP); a file that is missing or unreadable shows
// nothing. The picture fills the control, or with originalsize the control takes the picture's size.
class picture : public control {
  FORMS_CLASS(picture, control)

 public:
  picture();
  const std::string& picturename() const { return picturename_; }
  void set_picturename(std::string path);
  bool originalsize() const { return originalsize_; }
  void set_originalsize(bool b);
  // A picture kept decoded in the user's cache folder (forms/ui/picture_cache.h) shows without its
  // file being decoded again, until the file changes: for a picture that must show at once.
  bool keep_decoded() const { return keep_decoded_; }
  void set_keep_decoded(bool b);
  bool focusrectangle() const { return focusrectangle_; }
  void set_focusrectangle(bool b) { focusrectangle_ = b; }
  // Whether the file could be shown.
  bool has_image() const;

  virtual void on_clicked() {}
  int resize(int width, int height) override;
  // A disabled picture still shows its picture as it is; it only takes no clicks.
  void set_enabled(bool v) override;

 protected:
  bool widget_event(QWidget* target, QEvent* e) override;

 private:
  void load();
  void show_scaled();
  std::string picturename_;
  bool originalsize_ = false, focusrectangle_ = true, keep_decoded_ = false;
  struct image_holder;
  std::shared_ptr<image_holder> image_;
};

// MDIClient: the area of an MDI frame in which its sheets live.
class mdiclient : public control {
  FORMS_CLASS(mdiclient, control)

 public:
  mdiclient();
  QMdiArea* area() const;

 protected:
  void apply_appearance() override;
};

}  // namespace forms
