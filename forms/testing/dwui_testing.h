#pragma once
// Test support for the DataWindow control: the user's mouse and keyboard on the real widgets
// (offscreen), in the viewport's pixels, through the window system as a person's input arrives
// (forms/ui/input.h): a point outside the grid's visible area, under another widget or in a
// blocked window fails the test.
#include <QImage>
#include <QPoint>
#include <Qt>
#include <string_view>

namespace forms {
class datawindow;
}

namespace forms::testing {

// The centre of a cell as it is painted (viewport pixels).
QPoint cell_centre(forms::datawindow& dw, long row, int column);
// Moves the pointer to a point of the viewport (a mouse move the runtime sees).
void point_at(forms::datawindow& dw, QPoint px);
// A click at a point of the viewport (the pointer moves there first).
void click_at(forms::datawindow& dw, QPoint px, Qt::MouseButton button = Qt::LeftButton);
void double_click_at(forms::datawindow& dw, QPoint px);
// A drag with the left button held, from one point to another.
void drag(forms::datawindow& dw, QPoint from, QPoint to);
// Types text into the edit control of the current cell (the focus brought there first): ASCII key
// by key, other characters as an input method's committed text.
void type_text(forms::datawindow& dw, std::string_view text);
// Presses a key where the grid takes it: the edit control, or the grid itself when none is open.
void press(forms::datawindow& dw, int qt_key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// What the viewport shows.
QImage grab_view(forms::datawindow& dw);

}  // namespace forms::testing
