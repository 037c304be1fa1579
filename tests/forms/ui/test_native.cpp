// What the Win32 drawing layer relies on: handles, the backing image of owner-drawn controls,
// erase-background with a device context from the installed hooks, message-bound mouse events
// with the current message, and the mouse capture.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <string>
#include <vector>

#include "forms/testing/ui_testing.h"
#include "forms/ui/ui.h"

namespace {

// A control as the toolbar is: its own message-bound events.
class vo_painted : public forms::custom_visual {
  FORMS_CLASS(vo_painted, forms::custom_visual)
 public:
  // One entry per erase, so its size counts the erases and its values show which device context
  // each one got.
  std::vector<long> erased_with;
  std::vector<std::string> mouse;
  // Wiring takes two steps joined by a name: event ties the name to a handler, and bind_message
  // ties a Win32 message number to that name. The strings must agree for a message to reach its
  // handler.
  vo_painted() {
    resize(800, 120);
    event("erasebkgnd", &vo_painted::erasebkgnd);
    // Reports the frame as dealt with and draws nothing.
    event("ncpaint", [] { return 1L; });
    event("lbuttondown", &vo_painted::lbuttondown);
    event("mousemove", &vo_painted::mousemove);
    bind_message(forms::native::wm_erasebkgnd, "erasebkgnd");
    bind_message(forms::native::wm_ncpaint, "ncpaint");
    bind_message(forms::native::wm_lbuttondown, "lbuttondown");
    bind_message(forms::native::wm_mousemove, "mousemove");
  }
  // Paints the backing image directly and just records the device context. The 1 it returns says,
  // as in Win32, that the background has been erased.
  long erasebkgnd(long hdc) {
    erased_with.push_back(hdc);
    backing().fill(QColor(1, 2, 3));
    return 1;
  }
  // Writes down the decoded arguments next to the raw message, so the test can compare the layout
  // units of the one with the pixels of the other.
  long lbuttondown(unsigned long flags, int xpos, int ypos) {
    const auto& m = forms::native::current_message();
    mouse.push_back("down " + std::to_string(flags) + " " + std::to_string(xpos) + "," + std::to_string(ypos) +
                    " msg " + std::to_string(m.message) + " w " + std::to_string(m.wparam) + " l " +
                    std::to_string(m.lparam) + (m.hwnd == handle() ? " own" : " other"));
    // Left in place on return, so the test can see that the capture outlives the message.
    forms::native::set_capture(handle());
    return 0;
  }
  long mousemove(unsigned long flags, int xpos, int ypos) {
    mouse.push_back("move " + std::to_string(xpos) + "," + std::to_string(ypos));
    return 0;
  }
};

class w_toolbar_host : public forms::window {
  FORMS_CLASS(w_toolbar_host, forms::window)
 public:
  vo_painted* dw_button;
  w_toolbar_host() {
    resize(2000, 1000);
    dw_button = add<vo_painted>("dw_button", 0, 0, 1600, 120);
    // This border style gives the 2-pixel frame that the expected sizes and mouse positions below
    // allow for.
    dw_button->set_borderstyle(5);
  }
};

// Hands out made-up device contexts and notes each get and release. It must outlive its use as a
// hook, since the installed functions hold a pointer to it; the destructor therefore replaces them
// with empty ones.
struct fake_dc_hooks {
  std::vector<std::string> calls;
  std::uint32_t next = 0x5000;
  fake_dc_hooks() {
    forms::native::set_dc_hooks({[this](forms::native::handle h) {
                                   calls.push_back("get " + std::to_string(h));
                                   // Incremented before use, so the first device context is
                                   // 0x5001.
                                   return ++next;
                                 },
                                 [this](forms::native::handle h, std::uint32_t dc) {
                                   calls.push_back("release " + std::to_string(h) + " " + std::to_string(dc));
                                 }});
  }
  ~fake_dc_hooks() { forms::native::set_dc_hooks({}); }
};

class NativeTest : public ::testing::Test {
 protected:
  // Runs even when a failed assertion has left the test early, so no window leaks into the next
  // test.
  void TearDown() override { forms::testing::close_all_windows(); }
};

TEST_F(NativeTest, HandlesAndTheBackingImageOfTheClientArea) {
  auto w = forms::open<w_toolbar_host>();
  vo_painted* c = w->dw_button;
  const forms::native::handle h = c->handle();
  EXPECT_NE(h, 0u);
  EXPECT_NE(h, w->handle());
  EXPECT_EQ(forms::native::widget_of(h), c->widget());
  EXPECT_EQ(forms::native::handle_of(c->widget()), h);
  EXPECT_EQ(forms::native::widget_of(w->handle()), w->widget());
  EXPECT_EQ(forms::native::widget_of(0), nullptr);
  EXPECT_EQ(forms::native::frame_width(h), 2);
  // 1600 × 120 units are 350 × 30 pixels; the lowered frame takes 2 on each side.
  ASSERT_NE(forms::native::backing_of(h), nullptr);
  EXPECT_EQ(forms::native::backing_of(h)->size(), QSize(346, 26));
  // The window draws no backing image of its own; the owner-drawn control has one.
  EXPECT_EQ(forms::native::backing_of(w->handle()), nullptr);
  EXPECT_NE(forms::native::module_instance(), 0u);
  c->set_border(false);
  EXPECT_EQ(forms::native::frame_width(h), 0);
  // The handle is a plain number copied earlier, so it can still be looked up once the control has
  // gone.
  forms::close(w);
  EXPECT_EQ(forms::native::widget_of(h), nullptr) << "a handle dies with its control";
}

TEST_F(NativeTest, EraseBackgroundGetsADeviceContextFromTheHooksAndGivesItBack) {
  // Installed before the window opens, so that the very first erase already takes its device
  // context from here.
  fake_dc_hooks hooks;
  auto w = forms::open<w_toolbar_host>();
  vo_painted* c = w->dw_button;
  const std::string h = std::to_string(c->handle());
  forms::testing::pump();  // the first show erases the whole control
  ASSERT_EQ(c->erased_with.size(), 1u);
  EXPECT_EQ(c->erased_with[0], 0x5001);
  // Exactly one pair, and the value released is the value that was handed out.
  EXPECT_EQ(hooks.calls, (std::vector<std::string>{"get " + h, "release " + h + " " + std::to_string(0x5001)}));
  EXPECT_EQ(c->backing().pixelColor(0, 0), QColor(1, 2, 3));

  // A resize from a script erases at once; an invalidate on the next turn of the loop, once for
  // several requests.
  c->resize(1800, 120);
  EXPECT_EQ(c->erased_with.size(), 2u);
  // 1800 units at 7 pixels per 32 units are 393 whole pixels; less 2 for the frame on each side
  // leaves 389. The height stays at 30 - 4 = 26.
  EXPECT_EQ(c->backing().size(), QSize(389, 26));
  const QRect r(1, 1, 5, 5);
  forms::native::invalidate(c->handle(), &r, true);
  forms::native::invalidate(c->handle(), nullptr, true);
  // Nothing has been erased yet: both requests wait for the event loop.
  EXPECT_EQ(c->erased_with.size(), 2u);
  forms::testing::pump();
  // One more erase for two requests, the part and the whole area having been merged.
  EXPECT_EQ(c->erased_with.size(), 3u);
  // With the last argument false the area is repainted without an erase, so the count stays at 3.
  forms::native::invalidate(c->handle(), &r, false);
  forms::testing::pump();
  EXPECT_EQ(c->erased_with.size(), 3u);
}

TEST_F(NativeTest, MouseMessagesCarryLayoutUnitsAndTheCurrentMessage) {
  auto w = forms::open<w_toolbar_host>();
  vo_painted* c = w->dw_button;
  QWidget* widget = c->widget();
  // Widget pixel (12, 7) is client pixel (10, 5) inside the 2-pixel frame.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(12, 7), widget->mapToGlobal(QPointF(12, 7)), Qt::LeftButton,
                    Qt::LeftButton, Qt::ShiftModifier);
  // sendEvent delivers at once, so the handler has finished when it returns.
  QApplication::sendEvent(widget, &press);
  QMouseEvent move(QEvent::MouseMove, QPointF(30, 9), widget->mapToGlobal(QPointF(30, 9)), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &move);
  const std::string flags = std::to_string(forms::native::mk_lbutton | forms::native::mk_shift);
  // The handler gets layout units: client pixel (10, 5) becomes 10 * 32 / 7 = 45 and 5 * 4 = 20.
  // The raw message keeps the pixels, y in the high word and x in the low. The move to widget
  // pixel (30, 9) is client pixel (28, 7), hence 128 and 28.
  EXPECT_EQ(c->mouse, (std::vector<std::string>{"down " + flags + " 45,20 msg 513 w " + flags + " l " +
                                                    std::to_string((5 << 16) | 10) + " own",
                                                "move 128,28"}));
  EXPECT_EQ(forms::native::current_message().message, 0u) << "only while the message is dispatched";
  EXPECT_EQ(forms::native::capture(), c->handle());
  forms::native::release_capture();
  EXPECT_EQ(forms::native::capture(), 0u);
  // The pointer position of the last mouse message, per control and per window.
  EXPECT_EQ(c->pointerx(), forms::pixel_to_unit_x(28));
  // The bar stands at the window's origin, so the window counts 9 pixels down where the control,
  // inside its frame, counts 7.
  EXPECT_EQ(w->pointery(), forms::pixel_to_unit_y(9));
}

TEST_F(NativeTest, WithoutAnEraseEventTheRuntimeFillsTheBackColour) {
  auto w = forms::open<w_toolbar_host>();
  // A bare custom_visual with no erasebkgnd event bound, which leaves the erase to the runtime.
  forms::custom_visual* plain = w->add<forms::custom_visual>("uo_plain", 0, 200, 400, 100);
  plain->set_backcolor(forms::rgb(0, 0, 255));
  // The same answer a handler gives after erasing for itself.
  EXPECT_EQ(plain->erase_background(), 1);
  EXPECT_EQ(plain->backing().pixelColor(3, 3), QColor(0, 0, 255));
}

}  // namespace
