/*
 * Shows modal message boxes and returns the 1-based number of the chosen button. A call is logged
 * first, then offered to the automation for an answer, and only if none comes does a QMessageBox
 * open and run its own loop. The order of the captions in labels() fixes the button numbers, and
 * the last button stands for closing the box or for a halt. The database error boxes at the end
 * format their text and go the same way.
 */
#include "forms/ui/messagebox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "forms/sql/transaction.h"
#include "forms/ui/application.h"
#include "forms/ui/automation.h"
#include "forms/ui/automation_p.h"
#include "forms/ui/runtime_p.h"
#include "forms/ui/window.h"

namespace forms {

namespace detail {
// nullopt means no answer is supplied and the box has to be shown.
std::optional<int> answer_messagebox(const automation::messagebox_request& r);
}

namespace {

// The position in the list is the result, so reordering entries changes what callers get. The last
// entry is also the Esc button.
std::vector<std::pair<QString, QMessageBox::ButtonRole>> labels(buttons b) {
  switch (b) {
    case buttons::ok_cancel:
      return {{"确定", QMessageBox::AcceptRole}, {"取消", QMessageBox::RejectRole}};
    case buttons::yes_no:
      return {{"是(&Y)", QMessageBox::YesRole}, {"否(&N)", QMessageBox::NoRole}};
    case buttons::yes_no_cancel:
      return {{"是(&Y)", QMessageBox::YesRole}, {"否(&N)", QMessageBox::NoRole}, {"取消", QMessageBox::RejectRole}};
    case buttons::retry_cancel:
      return {{"重试(&R)", QMessageBox::AcceptRole}, {"取消", QMessageBox::RejectRole}};
    case buttons::ok:
    default:
      return {{"确定", QMessageBox::AcceptRole}};
  }
}

QMessageBox::Icon qt_icon(icon i) {
  switch (i) {
    case icon::question: return QMessageBox::Question;
    case icon::stop: return QMessageBox::Critical;
    case icon::exclamation: return QMessageBox::Warning;
    default: return QMessageBox::Information;
  }
}

// Turns CR LF and a lone CR into one line feed each: "a\r\nb\rc" becomes "a\nb\nc". The log and
// the automation get the text unconverted.
std::string display_text(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

const char* icon_field(icon i) {
  switch (i) {
    case icon::question: return "question";
    case icon::stop: return "stop";
    case icon::exclamation: return "exclamation";
    default: return "information";
  }
}

// An unlisted value falls back to "ok", matching the single button labels() gives it.
const char* buttons_field(buttons b) {
  switch (b) {
    case buttons::ok_cancel: return "okcancel";
    case buttons::yes_no: return "yesno";
    case buttons::yes_no_cancel: return "yesnocancel";
    case buttons::retry_cancel: return "retrycancel";
    default: return "ok";
  }
}

}  // namespace

int button_count(buttons b) { return static_cast<int>(labels(b).size()); }

int messagebox(std::string_view title, std::string_view text, icon i, buttons b, int default_button) {
  detail::ensure_runtime();
  const int n = button_count(b);
  // A default outside 1 to n falls back to the first button.
  const int def = default_button >= 1 && default_button <= n ? default_button : 1;
  if (detail::ui().halting || detail::ui().ended) {
    detail::throw_if_halting();
    return n;
  }
  automation::log_line({"messagebox", title, text, icon_field(i), buttons_field(b)});
  detail::check_exit_on("messagebox", title);
  // The exit check can itself start a halt, so the flag is tested again before anything opens.
  if (detail::ui().halting) return n;

  automation::messagebox_request r{std::string(title), std::string(text), i, b, def, n};
  if (auto a = detail::answer_messagebox(r)) return *a;

  QWidget* parent = nullptr;
  if (window* w = active_window()) parent = w->widget()->window();
  QMessageBox box(parent);
  box.setWindowTitle(QString::fromUtf8(title.data(), static_cast<int>(title.size())));
  box.setText(QString::fromStdString(display_text(text)));
  box.setIcon(qt_icon(i));
  std::vector<QAbstractButton*> order;
  for (const auto& [label, role] : labels(b)) order.push_back(box.addButton(label, role));
  box.setDefaultButton(static_cast<QPushButton*>(order[def - 1]));
  box.setEscapeButton(order.back());
  {
    // The level covers just the box's own loop and ends before the pointer is repeated.
    event_loop_level level;
    box.exec();
  }
  detail::repeat_pointer_after_modal();
  auto it = std::find(order.begin(), order.end(), box.clickedButton());
  // With yes_no_cancel, a click on the second button has index 1 and returns 2; no clicked button
  // found returns n, here 3.
  const int result = it == order.end() ? n : static_cast<int>(it - order.begin()) + 1;
  // A halt begun while the box was open takes effect here, before the caller can act on the
  // result.
  detail::throw_if_halting();
  return result;
}

// The title is the application's dwmessagetitle, its displayname when that is empty, or blank
// without an application.
int datawindow_error_box(long sqldbcode, std::string_view sqlerrtext) {
  std::string title;
  if (application* app = current_application()) {
    title = app->dwmessagetitle().empty() ? app->displayname() : app->dwmessagetitle();
  }
  const std::string text = "数据库错误代码：" + std::to_string(sqldbcode) + "\n" + std::string(sqlerrtext);
  return messagebox(title, text, icon::stop, buttons::ok, 1);
}

int sqlerror_box(std::string_view sqlerrtext) { return messagebox("错误", sqlerrtext, icon::stop, buttons::ok, 1); }
int sqlerror_box(const transaction& t) { return sqlerror_box(t.sqlerrtext()); }
int sqlerror_box() { return sqlerror_box(sqlca()); }

}  // namespace forms
