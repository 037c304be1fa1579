#pragma once
// comctl32: the tooltip control. CreateWindowExA(…, TOOLTIPS_CLASSA, …) makes one; SendMessageA
// drives it with TTM_ADDTOOLA, TTM_DELTOOLA, TTM_NEWTOOLRECTA, TTM_RELAYEVENT, TTM_UPDATETIPTEXTA,
// TTM_GETTEXTA, TTM_GETTOOLCOUNT, TTM_ACTIVATE, TTM_SETDELAYTIME, TTM_GETDELAYTIME,
// TTM_SETMAXTIPWIDTH and TTM_GETMAXTIPWIDTH; other messages (tracking tips among them) answer 0.
//
// A tool is (hwnd, uId) with a rectangle in hwnd's client pixels and a copy of its GBK text. The tip
// learns of the pointer only through relayed mouse moves: when one rests in a tool's rectangle the
// tip shows after the initial delay (500 ms) near the pointer and goes after the auto-pop delay
// (5 s), when the pointer leaves the rectangle or on a button message.
#include <string>
#include <vector>

#include "win32/types.h"

namespace win32 {

void InitCommonControls();
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* icc);

// What a tooltip window holds and shows, for tests and diagnostics.
struct tooltip_tool {
  HWND hwnd = 0;
  std::uintptr_t id = 0;
  RECT rect;
  std::string text;  // UTF-8, as shown
};
struct tooltip_state {
  bool exists = false;
  bool active = true;              // TTM_ACTIVATE
  bool pending = false;            // the initial (or reshow) delay is running
  bool shown = false;              // the tip is on screen
  bool has_current = false;        // the last relayed move rested in a tool
  tooltip_tool current;            // that tool
  POINT last_point;                // the last relayed pointer position, client pixels of its hwnd
  std::vector<tooltip_tool> tools; // in the order they were added
};
tooltip_state get_tooltip_state(HWND tooltip);
// Ends a running delay at once (shows a pending tip, or hides a shown one whose auto-pop runs),
// so tests need not wait for the timers.
void tooltip_fire_timer(HWND tooltip);

}  // namespace win32
