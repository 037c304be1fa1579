#pragma once
// Switching the keyboard's input method for a window: Chinese input, or English. The desktop's input
// method belongs to the user on this system, so both leave it as it is; 1.
namespace forms {
class window;
}

int gf_changtochinese(forms::window* aw);
int gf_changtoenglish(forms::window* aw);
