#pragma once
// The application object and the life of the program.
//
// run_application creates the application object, raises its create event, then open with the
// command line, then runs the event loop. The program ends when its last window has closed and no
// event is running (the gap between closing one window and opening the next inside one event does
// not end it); if open opens no window, the program ends when open returns. Then close runs, then
// destroy. halt() ends the program at once; halt_close() runs close first.
//
// The system objects: a descendant whose create replaces the runtime's calls create_system_objects()
// (message, sqlca, sqlda, sqlsa, error, in that order), and its destroy destroy_system_objects()
// (sqlca, sqlda, sqlsa, error, message). The runtime's own create and destroy do exactly that.
#include <string>
#include <string_view>
#include <vector>

#include "forms/ui/script.h"

namespace forms {

class application : public scripted_object {
  FORMS_CLASS(application, scripted_object)

 public:
  application();
  ~application() override;

  // ---- Properties ----
  const std::string& appname() const { return appname_; }
  void set_appname(std::string s) { appname_ = std::move(s); }
  const std::string& displayname() const { return displayname_; }
  void set_displayname(std::string s) { displayname_ = std::move(s); }
  // The title of the DataWindow database-error boxes.
  const std::string& dwmessagetitle() const { return dwmessagetitle_; }
  void set_dwmessagetitle(std::string s) { dwmessagetitle_ = std::move(s); }
  // The default help text of status bars.
  const std::string& microhelpdefault() const { return microhelpdefault_; }
  void set_microhelpdefault(std::string s) { microhelpdefault_ = std::move(s); }
  const std::string& toolbarframetitle() const { return toolbarframetitle_; }
  void set_toolbarframetitle(std::string s) { toolbarframetitle_ = std::move(s); }
  const std::string& toolbarsheettitle() const { return toolbarsheettitle_; }
  void set_toolbarsheettitle(std::string s) { toolbarsheettitle_ = std::move(s); }
  const std::string& toolbarpopmenutext() const { return toolbarpopmenutext_; }
  void set_toolbarpopmenutext(std::string s) { toolbarpopmenutext_ = std::move(s); }
  // The application's icon: a picture file (found as resolve_path finds files) or a Qt resource
  // (":/…"). Every window without an icon of its own shows it, as do the windows whose icon is a
  // stock icon ("AppIcon!") and the message boxes; the windows already open take it at once.
  const std::string& icon() const { return icon_; }
  void set_icon(std::string file);

  // ---- System objects ----
  void create_system_objects();
  void destroy_system_objects();
  // The system objects that exist now, in the order they were created.
  const std::vector<std::string>& system_objects() const { return system_objects_; }

  // ---- Class events ----
  virtual void on_create() { create_system_objects(); }
  virtual void on_open(const std::string& commandline) {}
  virtual void on_close() {}
  virtual void on_destroy() { destroy_system_objects(); }

 private:
  std::string appname_, displayname_, dwmessagetitle_, microhelpdefault_, toolbarframetitle_, toolbarsheettitle_,
      toolbarpopmenutext_, icon_;
  std::vector<std::string> system_objects_;
};

// Runs the program with the application object of the registered class `class_name`; the exit
// code. A class that is not registered is reported in a message box ("系统错误") and gives 1.
int run_application(std::string_view class_name, int argc, char** argv);
// Runs the program with `app`; commandline is what its open event receives.
int run_application(application& app, const std::string& commandline = {});
// The running application object; nullptr when none runs.
application* current_application();

// Halt: ends the program at once: the running event ends, every window goes without its events,
// and the application's destroy runs.
void halt();
// Halt Close: the same, but the application's close runs first.
void halt_close();
// Whether the program is ending through halt.
bool halting();

}  // namespace forms
