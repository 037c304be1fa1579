#pragma once
// Headless runs: the program can be driven and watched without a person.
//
// Environment (read when first needed):
//   FORMS_LOG=<file>       appends one line per message box, per window opened or closed and per
//                          print job, fields separated by tabs:
//                            messagebox <title> <text> <icon> <buttons> <ms>
//                            open <class> <title> <ms>        close <class> <title> <ms>
//                            print <dataobject> <output file> <ms>
//                            wait <text> <ms>                 the start's notice (start_wait.h)
//                          <ms> is the milliseconds since the program started. In texts a backslash
//                          is written \\, a tab \t, a line feed \n and a carriage return \r. Icons:
//                          information, question, stop, exclamation (no icon logs as information);
//                          buttons: ok, okcancel, yesno, yesnocancel, retrycancel.
//   FORMS_ANSWERS=<file>   message boxes are answered from the file, one button number a line, in
//                          order; when it runs out (or a line is no button of the box), the default
//                          button. Pop-up menus close without a choice. Nothing waits for a person.
//   FORMS_PRINT_TO=<dir>   every print job goes to a PDF in that folder (print_to_folder()).
//   FORMS_EXIT_ON=open:<class> | close:<class> | messagebox:<title>
//                          the program ends (halt) as soon as such a line has been logged.
//
// Tests use the same hooks through forms/testing/ui_testing.h.
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "forms/core/value.h"
#include "forms/ui/messagebox.h"

namespace forms {

class menu;
class scripted_object;
class window;

namespace automation {

// ---- The log ----
// Appends a line (fields escaped and joined by tabs, the milliseconds added) to the log file.
void log_line(std::initializer_list<std::string_view> fields);
// A print job: the DataWindow object and the file it went to.
void log_print(std::string_view dataobject, std::string_view output_file);
// The log file (FORMS_LOG unless set here); empty: no log.
std::filesystem::path log_file();
void set_log_file(std::filesystem::path file);
// Escapes a field as the log writes it.
std::string escape_field(std::string_view text);

// The folder every print job goes to as a PDF (FORMS_PRINT_TO); nullopt: print as usual.
std::optional<std::filesystem::path> print_to_folder();
void set_print_to_folder(std::optional<std::filesystem::path> folder);

// FORMS_EXIT_ON, or set here ("open:w_main", "" for none).
void set_exit_on(std::string condition);

// ---- Message boxes ----
struct messagebox_request {
  std::string title, text;
  icon box_icon;
  buttons box_buttons;
  int default_button = 1;
  int button_count = 1;
};
// Answers message boxes instead of showing them: the answer (a button number), or nullopt to let
// the next answerer (FORMS_ANSWERS, then the real box) decide. One answerer; nullptr removes it.
using messagebox_answerer = std::function<std::optional<int>(const messagebox_request&)>;
void set_messagebox_answerer(messagebox_answerer a);

// ---- Windows ----
// Called for every window that has opened (after its open event, once it is shown). Returns an id
// for remove_open_observer.
int add_open_observer(std::function<void(window&)> f);
void remove_open_observer(int id);

// ---- Driving the program from outside (tests, scripted runs) ----
// Runs fn as an event that enters the scripts from outside, as a click or a timer does: at the
// dispatch boundary (a runtime error ends it and is shown), then the end-of-event work. false when
// a runtime error ended it.
bool run_as_event(const std::function<void()>& fn);
// Raises an event of a window, control or menu as the runtime raises its own (a nested event when
// one runs): its result, -1 when the object does not declare it.
value raise(scripted_object& o, std::string_view name, const args& a = {});
// Every window still open goes at once, sheets before their frames, without their events (the end
// of a test; a halt).
void discard_all_windows();
// Back to the state before the program started, between the cases of a test program that runs in
// one process: every window discarded (as above), the posted calls dropped, a halt or an end of
// the program forgotten, the capture released, the pointer an arrow, no key held, the message
// object's parameters and long value cleared; the FORMS_* variables are read again when next
// needed (what set_log_file, set_print_to_folder and set_exit_on set is gone; the answerers and the
// open observers stay with their owners). Only when no event runs.
void reset_runtime();

// ---- Pop-up menus ----
// Chooses from a pop-up menu instead of showing it: the chosen item, or nullptr for none
// (Esc). The answerer runs while the menu counts as open (no posted call runs).
using popup_answerer = std::function<menu*(menu& popup, int x, int y)>;
void set_popup_answerer(popup_answerer a);

}  // namespace automation
}  // namespace forms
