#include "forms/testing/dwui_testing.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPixmap>
#include <QKeyEvent>
#include <QWidget>

#include "forms/dwui/datawindow.h"

namespace forms::testing {

namespace {

void send_mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
  const QPointF local(at);
  QMouseEvent e(type, local, w->mapToGlobal(local), button, held, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

void send_key(QWidget* w, int key, Qt::KeyboardModifiers modifiers, const QString& text) {
  QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(w, &down);
  QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(w, &up);
}


QWidget* key_target(forms::datawindow& dw) {
  if (QWidget* e = dw.editor(); e && e->isVisible()) return e;
  return dw.widget();
}

}  // namespace

QPoint cell_centre(forms::datawindow& dw, long row, int column) { return dw.cell_rect(row, column).center(); }

void point_at(forms::datawindow& dw, QPoint px) {
  send_mouse(dw.viewport(), QEvent::MouseMove, px, Qt::NoButton, Qt::NoButton);
}

void click_at(forms::datawindow& dw, QPoint px, Qt::MouseButton button) {
  QWidget* vp = dw.viewport();
  point_at(dw, px);
  send_mouse(vp, QEvent::MouseButtonPress, px, button, button);
  if (QWidget* w = dw.viewport()) send_mouse(w, QEvent::MouseButtonRelease, px, button, Qt::NoButton);
}

void double_click_at(forms::datawindow& dw, QPoint px) {
  click_at(dw, px);
  send_mouse(dw.viewport(), QEvent::MouseButtonDblClick, px, Qt::LeftButton, Qt::LeftButton);
  send_mouse(dw.viewport(), QEvent::MouseButtonRelease, px, Qt::LeftButton, Qt::NoButton);
}

void drag(forms::datawindow& dw, QPoint from, QPoint to) {
  QWidget* vp = dw.viewport();
  point_at(dw, from);
  send_mouse(vp, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  send_mouse(vp, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
  send_mouse(vp, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
  send_mouse(vp, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

void type_text(forms::datawindow& dw, std::string_view text) {
  for (const QChar c : QString::fromUtf8(text.data(), static_cast<int>(text.size()))) {
    int key = 0;
    if (c.isLetter() && c.unicode() < 128) key = Qt::Key_A + (c.toUpper().unicode() - 'A');
    else if (c.isDigit() && c.unicode() < 128) key = Qt::Key_0 + (c.unicode() - '0');
    else if (c == ' ') key = Qt::Key_Space;
    else if (c.unicode() < 128) key = c.unicode();
    send_key(key_target(dw), key, Qt::NoModifier, QString(c));
  }
}

void press(forms::datawindow& dw, int qt_key, Qt::KeyboardModifiers modifiers) {
  send_key(key_target(dw), qt_key, modifiers, qt_key == Qt::Key_Space ? QStringLiteral(" ") : QString());
}

QImage grab_view(forms::datawindow& dw) { return dw.viewport()->grab().toImage(); }

}  // namespace forms::testing
