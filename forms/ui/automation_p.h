#pragma once
// Internal: what the runtime reports to the automation hooks.
#include <string_view>

namespace forms {
class menu;
class window;
}

namespace forms::detail {

// Logs an opened or closed window (the caller checks FORMS_EXIT_ON when it is safe).
void log_window(bool opened, const window& w);
// Runs the open observers.
void notify_opened(window& w);
// Ends the program (halt) when FORMS_EXIT_ON names this line (kind "open", "close", "messagebox").
void check_exit_on(std::string_view kind, std::string_view name);
// Whether a pop-up menu closes at once without a choice: FORMS_ANSWERS is set and no scripted run
// shows pop-ups for its popup steps (set_popups_shown).
bool popups_close_unanswered();
void set_popups_shown(bool shown);
// The pop-up answerer's choice; false when none is installed.
bool answer_popup(menu& popup, int x, int y, menu*& chosen);

}  // namespace forms::detail
