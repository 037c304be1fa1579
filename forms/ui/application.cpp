/*
 * Takes a program from its application object's create event to its destroy event, and ends it
 * early on a halt. The progress is kept in flags of the shared ui() state, which run_application
 * resets at the start. It then raises create and open, runs the main loop if windows exist, and
 * finishes with close, the discarding of windows and destroy. A halt sets the halting flag,
 * discards the windows and quits the loops; run_application reads that flag to decide which of its
 * remaining steps still apply.
 */
#include "forms/ui/application.h"

#include <QApplication>
#include <QEventLoop>
#include <QIcon>
#include <algorithm>
#include <QTimer>

#include "forms/core/message.h"
#include "forms/sql/transaction.h"
#include "forms/sys/paths.h"
#include "forms/ui/messagebox.h"
#include "forms/ui/runtime_p.h"
#include "forms/ui/window.h"
#include "forms/ui/window_frame_p.h"

namespace forms {

using detail::ui;

application::application() {
  detail::ensure_runtime();
  // The handlers are virtual, so a pointer to one of them calls the descendant's override.
  event("create", &application::on_create);
  event("open", &application::on_open);
  event("close", &application::on_close);
  event("destroy", &application::on_destroy);
}

application::~application() {
  // Another application object may be the current one, and its pointer has to stay.
  if (ui().app == this) ui().app = nullptr;
}

void application::create_system_objects() {
  // A repeated call changes nothing while any system object is still listed.
  if (!system_objects_.empty()) return;
  message().clear_parms();
  message().longparm = 0;
  system_objects_.push_back("message");
  sqlca();
  system_objects_.push_back("sqlca");
  system_objects_.push_back("sqlda");
  system_objects_.push_back("sqlsa");
  system_objects_.push_back("error");
}

void application::destroy_system_objects() {
  auto drop = [this](const char* name) {
    auto it = std::find(system_objects_.begin(), system_objects_.end(), name);
    if (it != system_objects_.end()) system_objects_.erase(it);
  };
  // sqlca is disconnected only while it is listed, so a second call does not disconnect again.
  if (std::find(system_objects_.begin(), system_objects_.end(), "sqlca") != system_objects_.end()) {
    sqlca().disconnect();
  }
  drop("sqlca");
  drop("sqlda");
  drop("sqlsa");
  drop("error");
  message().clear_parms();
  drop("message");
}

void application::set_icon(std::string file) {
  icon_ = std::move(file);
  // A file that cannot be resolved leaves this icon null, and that null icon is still set.
  QIcon qi;
  if (icon_.starts_with(":/")) {
    qi = QIcon(QString::fromStdString(icon_));
  } else if (auto p = resolve_path(icon_)) {
    qi = QIcon(QString::fromStdString(p->string()));
  }
  QApplication::setWindowIcon(qi);
  // The open windows showed the icon they had; each takes its icon again.
  for (window* w : open_windows()) w->set_icon(w->icon());
}

application* current_application() { return ui().app; }

namespace {

void run_close(application& app) {
  auto& s = ui();
  if (s.close_ran) return;
  // Set before the event is raised, so a halt_close() called from the close script does not start
  // close a second time.
  s.close_ran = true;
  // Its close disconnects sqlca: nothing may be left for that to roll back unseen.
  detail::roll_back_unit_before_close();
  detail::raise_event(&app, "close");
}

void halt_program(bool with_close) {
  auto& s = ui();
  if (s.halting) {
    detail::throw_if_halting();
    return;
  }
  // Close runs while the windows still exist and halting is still false; both change right after
  // it.
  if (with_close && s.app && s.running) run_close(*s.app);
  s.halting = true;
  detail::window_runtime::discard_all();
  detail::quit_loops();
  detail::throw_if_halting();
}

}  // namespace

void halt() { halt_program(false); }
void halt_close() { halt_program(true); }
bool halting() { return ui().halting; }

int run_application(application& app, const std::string& commandline) {
  detail::ensure_runtime();
  auto& s = ui();
  s.app = &app;
  s.running = true;
  s.halting = false;
  s.ended = false;
  s.close_ran = false;
  set_last_instance(app.classname(), &app);

  detail::raise_event(&app, "create");
  // The create script may have halted the program, in which case open is skipped, and the loop
  // below as well.
  if (!s.halting) detail::raise_event(&app, "open", {value(commandline)});
  if (!s.halting && !s.windows.empty()) {
    QEventLoop loop;
    s.main_loop = &loop;
    // The last window may go before the loop runs.
    QTimer::singleShot(0, &loop, [] { detail::request_program_end_check(); });
    loop.exec();
    s.main_loop = nullptr;
  }
  // Read now because the flag is overwritten below. After halt() close must not run, and after
  // halt_close() it already has.
  const bool halted = s.halting;
  if (!halted) run_close(app);
  s.halting = true;
  detail::window_runtime::discard_all();
  // The application's destroy runs whatever ended the program.
  s.halting = false;
  s.running = false;
  detail::raise_event(&app, "destroy");
  s.ended = true;
  s.app = nullptr;
  return 0;
}

int run_application(std::string_view class_name, int argc, char** argv) {
  detail::ensure_runtime();
  std::string commandline;
  // Arguments are joined with single spaces and their quoting is lost: the two arguments a and "b
  // c" arrive as a b c.
  for (int i = 1; i < argc; ++i) {
    if (!commandline.empty()) commandline += ' ';
    commandline += argv[i];
  }
  const class_info* ci = find_class(class_name);
  std::unique_ptr<object> made = ci ? ci->make() : nullptr;
  auto* app = dynamic_cast<application*>(made.get());
  if (!app) {
    messagebox("系统错误", "没有注册应用对象“" + std::string(class_name) + "”，程序不能启动。", icon::stop);
    return 1;
  }
  // Ownership moves to owner, typed as an application. On the failed cast above, made still owns
  // the object and frees it.
  made.release();
  std::unique_ptr<application> owner(app);
  app->constructor();
  const int rc = run_application(*app, commandline);
  owner.reset();
  return rc;
}

}  // namespace forms
