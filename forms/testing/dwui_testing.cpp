/*
 * Turns test calls on a DataWindow into gestures for the input layer. Mouse helpers aim at a fixed
 * spot of the viewport; keyboard helpers pick the widget that takes keys, focus it and send the
 * keys in the same gesture. They all end in act, which records a gesture that could not be made as
 * a test failure.
 */
#include "forms/testing/dwui_testing.h"

#include <QPixmap>
#include <QWidget>
#include <gtest/gtest.h>
#include <string>

#include "forms/dwui/datawindow.h"
#include "forms/ui/input.h"

namespace forms::testing {

namespace {

// The user's hands through the window system (forms/ui/input.h), so modality applies as to a
// person; a gesture that cannot be made fails the test.
void act(const forms::input::gesture& g, const char* what) {
  // ADD_FAILURE is not fatal: the test is marked failed but runs on, so later checks may fail as a
  // consequence of this one.
  std::string why;
  if (!forms::input::perform(g, 5000, &why)) ADD_FAILURE() << what << ": " << why;
}

// The target is chosen anew at each call, because an earlier key or click may have opened or
// closed the editor.
QWidget* key_target(forms::datawindow& dw) {
  if (QWidget* e = dw.editor(); e && e->isVisible()) return e;
  return dw.widget();
}

forms::input::spot at(forms::datawindow& dw, QPoint px) { return forms::input::fixed_spot(dw.viewport(), px); }

}  // namespace

QPoint cell_centre(forms::datawindow& dw, long row, int column) { return dw.cell_rect(row, column).center(); }

void point_at(forms::datawindow& dw, QPoint px) { act(forms::input::hover(at(dw, px)), "point at"); }

void click_at(forms::datawindow& dw, QPoint px, Qt::MouseButton button) {
  act(forms::input::click(at(dw, px), button), "click");
}

void double_click_at(forms::datawindow& dw, QPoint px) { act(forms::input::double_click(at(dw, px)), "double click"); }

void drag(forms::datawindow& dw, QPoint from, QPoint to) { act(forms::input::drag(at(dw, from), to), "drag"); }

void type_text(forms::datawindow& dw, std::string_view text) {
  QWidget* target = key_target(dw);
  forms::input::gesture g = forms::input::focus(target);
  // A string_view need not end in a zero byte, so the length is passed along.
  forms::input::append(g, forms::input::type(target, QString::fromUtf8(text.data(), static_cast<int>(text.size()))));
  act(g, "type");
}

void press(forms::datawindow& dw, int qt_key, Qt::KeyboardModifiers modifiers) {
  QWidget* target = key_target(dw);
  forms::input::gesture g = forms::input::focus(target);
  forms::input::append(g, forms::input::key(target, {qt_key, modifiers}));
  act(g, "key");
}

QImage grab_view(forms::datawindow& dw) { return dw.viewport()->grab().toImage(); }

}  // namespace forms::testing
