#include "forms/testing/ui_testing.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QTimer>
#include <fstream>
#include <sstream>

#include "forms/core/object.h"
#include "forms/testing/testing.h"
#include "forms/ui/automation.h"
#include "forms/ui/control.h"
#include "forms/ui/menu.h"
#include "forms/ui/runtime.h"
#include "forms/ui/window.h"
#include "forms/ui/window_frame.h"

namespace forms::testing {

// ---- message_script -------------------------------------------------------------------------------

message_script::message_script(std::vector<int> answers) : answers_(std::move(answers)) {
  automation::set_messagebox_answerer([this](const automation::messagebox_request& r) -> std::optional<int> {
    int a = r.default_button;
    if (next_ < answers_.size()) a = answers_[next_++];
    if (a < 1 || a > r.button_count) a = r.default_button;
    shown_.push_back({r.title, r.text, r.box_icon, r.box_buttons, r.default_button, a});
    return a;
  });
}

message_script::~message_script() { automation::set_messagebox_answerer(nullptr); }

void message_script::answer(int button) { answers_.push_back(button); }

std::vector<std::string> message_script::summary() const {
  std::vector<std::string> r;
  for (const auto& b : shown_) r.push_back(b.title + "|" + b.text);
  return r;
}

// ---- when_opened ----------------------------------------------------------------------------------

namespace {
bool same_nocase(const std::string& a, const std::string& b) {
  return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}
}  // namespace

when_opened::when_opened(std::string class_name, std::function<void(forms::window&)> action, bool every)
    : every_(every) {
  id_ = automation::add_open_observer([this, class_name, action](forms::window& w) {
    if (done_ || !same_nocase(w.classname(), class_name)) return;
    if (!every_) done_ = true;
    ref<forms::window> r(&w);
    QTimer::singleShot(0, qApp, [this, r, action] {
      if (forms::window* x = r.get()) {
        ++runs_;
        forms::detail::enter([&] { action(*x); });
      }
    });
  });
}

when_opened::~when_opened() { automation::remove_open_observer(id_); }

// ---- popup_script ---------------------------------------------------------------------------------

popup_script::popup_script(std::function<forms::menu*(forms::menu&)> choose) {
  automation::set_popup_answerer([this, choose](forms::menu& m, int x, int y) {
    shown_.push_back({m.text(), x, y});
    return choose(m);
  });
}

popup_script::~popup_script() { automation::set_popup_answerer(nullptr); }

// ---- log_capture ----------------------------------------------------------------------------------

log_capture::log_capture() : file_(install_dir() / "forms.log") {
  std::filesystem::remove(file_);
  automation::set_log_file(file_);
}

log_capture::~log_capture() { automation::set_log_file({}); }

std::vector<std::vector<std::string>> log_capture::lines() const {
  std::vector<std::vector<std::string>> out;
  std::ifstream in(file_);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::stringstream ss(line);
    std::string f;
    while (std::getline(ss, f, '\t')) fields.push_back(f);
    if (!fields.empty()) fields.pop_back();  // the milliseconds
    out.push_back(fields);
  }
  return out;
}

// ---- driving --------------------------------------------------------------------------------------

bool fire_timer(forms::window& w) {
  if (!w.is_open() || w.timer_interval() <= 0) return false;
  forms::detail::raise_event(&w, "timer");
  return true;
}

void pump(int max_rounds) {
  for (int i = 0; i < max_rounds; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (forms::posted_count() > 0 && forms::dispatch_depth() == 0) forms::drain_posted();
    if (forms::posted_count() == 0 && !QCoreApplication::instance()->eventDispatcher()->processEvents(QEventLoop::AllEvents))
      break;
  }
}

void click(forms::control& c) {
  QWidget* w = c.widget();
  if (!w) return;
  if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    b->click();
    return;
  }
  const QPointF at(w->width() / 2.0, w->height() / 2.0);
  const QPointF global = w->mapToGlobal(at);
  QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &release);
}

void click(forms::menu& m) { m.action()->trigger(); }

void press_key(forms::window& w, int qt_key, int modifiers) {
  QWidget* target = nullptr;
  if (forms::control* c = w.focused_control()) target = c->widget();
  if (!target) target = w.client_widget();
  QKeyEvent press(QEvent::KeyPress, qt_key, Qt::KeyboardModifiers(modifiers));
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, qt_key, Qt::KeyboardModifiers(modifiers));
  QApplication::sendEvent(target, &release);
}

bool screenshot(forms::window& w, const std::filesystem::path& png) {
  QWidget* widget = w.widget();
  if (!widget) return false;
  std::filesystem::create_directories(png.parent_path());
  return widget->grab().save(QString::fromStdString(png.string()), "PNG");
}

void close_all_windows() { forms::detail::window_runtime::discard_all(); }

}  // namespace forms::testing
