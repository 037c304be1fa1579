#pragma once
// Scripted runs of the program: FORMS_SCRIPT=<file> names a script of steps (script_steps.h) that
// the program runs as a person's hands would. The file is only read, never run as a command; a
// normal start (the variable unset or empty) runs nothing.
//
// The steps run in order from the runtime's dispatch boundary, between events, each on a turn of
// the event loop: inside the loop of a response window or a message box while one is open, never
// while a script runs, and after the posted calls of the event before have run. Each step waits
// for its target, up to FORMS_SCRIPT_TIMEOUT milliseconds (default 10000): the window open and
// shown, the control found, visible, enabled and not blocked by a modal window. It then acts
// through forms/ui/input.h: real mouse and key events, so every event the action raises is raised
// in the order a person's action raises it.
//
// FORMS_LOG gets one line per step, written when its last input event is delivered (so before what
// that event opens), or when it fails:
//   step <line> <verb> <target> ok|<error>        note <text>        script-failed <line>
// (the typed text of a type step is never logged). A step that cannot run (an unknown class, a
// control that is not there, disabled or hidden, a timeout) logs its error and "script-failed", and
// the program halts with exit status 3; so does a script that cannot be read (line 0 for the file
// itself), before anything starts; so do steps left when the program ends by itself. After the last
// step the program goes on, until FORMS_EXIT_ON or a quit step (the application's close, then its
// destroy) ends it.
//
// Message boxes are answered by FORMS_ANSWERS when it is set, as in every headless run; without it
// they are shown, and an answer step clicks a button of the one that is open. Pop-up menus are
// shown during a scripted run (also with FORMS_ANSWERS), so that a popup step can choose.
#include <functional>
#include <optional>
#include <string>

#include "forms/ui/input.h"
#include "forms/ui/script_steps.h"

namespace forms {
class control;
}

namespace forms::scripted {

// Reads FORMS_SCRIPT and FORMS_SCRIPT_TIMEOUT and starts the run; true when there is nothing to
// run or the run has started, false when the script cannot be read (logged: end with status 3).
bool start_from_environment();
// Starts a run of these steps; they begin once the event loop turns.
void start(std::vector<step> steps, int timeout_ms = 10000);
// Whether a run is going on (started and neither finished nor failed).
bool running();
// Whether the run failed: the program ends with exit status 3.
bool failed();
// The program's exit status once it has ended: 3 after a failed run, else the application's. Steps
// left when the program ended fail ("the program ended before this step"), except a wait for a
// window to close that has closed.
int exit_status(int application_status);
// Forgets the run (tests).
void reset();

// ---- Parts that a control draws itself ----
// The toolbar, cell and cellbutton steps click a part of an owner-drawn control (a toolbar button,
// a grid cell): the library of the control registers where that part is. The locator gets the
// control and the step; it answers the spot, or sets `why` (wait: it may still come; fail: never).
using part_locator = std::function<std::optional<input::spot>(control& c, const step& s, input::outcome& why)>;
void register_part_locator(verb v, part_locator f);
// Where the registered locator puts the part (for tests that click it as a step would); nullopt
// with `why` set when it cannot, or when no library registered one for the verb.
std::optional<input::spot> locate_part(verb v, control& c, const step& s, input::outcome& why);

}  // namespace forms::scripted
