#pragma once
// System functions of the windows layer: the screen, the beep, the pointer, the keyboard, messages
// to controls, pumping.
#include <cstdint>
#include <string>
#include <string_view>

#include "forms/ui/appearance.h"
#include "forms/ui/native.h"

namespace forms {

// The size of the primary screen in pixels: 1 with width and height set, -1 (both left as they
// were) when there is no screen to ask.
int get_screen_size(int& width, int& height);
// Test hook: get_screen_size answers `status` and, when it is 1, this size. Cleared by
// clear_screen_size_override().
void set_screen_size_override(int width, int height, int status = 1);
void clear_screen_size_override();

// Beep(n): the system beep n times (nothing for n ≤ 0). Every beep is counted, for tests.
void beep(int n);
long beep_count();
void reset_beep_count();

// SetPointer(HourGlass!) / SetPointer(Arrow!): the pointer over every window until another
// SetPointer, or until the running event has ended. The previous shape's name.
std::string set_pointer(std::string_view shape);

// KeyDown(keycode): whether the key with that Windows virtual-key code is held down now (8
// Backspace, 46 Delete, 16 Shift, 17 Ctrl, 9 Tab, 13 Enter ...). The runtime follows the key
// presses and releases that reach the program.
bool key_down(int vk);
// Tests: forgets every held key.
void reset_key_state();

// Send(handle, message, wparam, lparam): delivers a window message to a control at once. 256
// (key down) with 9 (Tab) moves the focus on as Tab does (a grid moves to its next column). The
// message result; 0 for a handle of no control.
long send(native::handle h, std::uint32_t message, std::uint32_t wparam, std::int32_t lparam);

// Yield(): processes the window messages waiting now; true when there were any. A window closed
// meanwhile is only freed after the running event, so the caller may still test it (isvalid).
bool yield();

// The Windows virtual-key code of a Qt key (0 when there is none).
int virtual_key_of(int qt_key);

}  // namespace forms
