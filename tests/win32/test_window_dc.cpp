// DCs of an owner-drawn control on a real window, the erase-background cycle, and the capture.
#include <gtest/gtest.h>

#include <QImage>

#include "forms/testing/ui_testing.h"
#include "forms/ui/controls.h"
#include "forms/ui/custom_visual.h"
#include "forms/ui/native.h"
#include "forms/ui/window.h"
#include "win32/win32.h"

namespace win32 {
namespace {

// A window with one owner-drawn control of 70 x 25 pixels and a lowered frame of 2 pixels.
class w_surface : public forms::window {
  FORMS_CLASS(w_surface, forms::window)

 public:
  forms::custom_visual* bar = nullptr;
  forms::commandbutton* cb = nullptr;
  w_surface() {
    resize(1000, 600);
    bar = add<forms::custom_visual>("bar", 0, 0, 320, 100);
    bar->set_borderstyle(5);
    cb = add<forms::commandbutton>("cb", 400, 0, 200, 80);
  }
};

class Win32WindowDc : public ::testing::Test {
 protected:
  // install() comes before the window opens, and the queue is pumped before the handle is read.
  // The image belongs to the control, so the tests only borrow the pointer. A failed ASSERT here
  // keeps the test body from running with a null image.
  void SetUp() override {
    install();
    w = forms::open<w_surface>();
    ASSERT_TRUE(w);
    forms::testing::pump();
    h = w->bar->handle();
    ASSERT_NE(h, 0u);
    image = forms::native::backing_of(h);
    ASSERT_NE(image, nullptr);
  }
  void TearDown() override { forms::testing::close_all_windows(); }

  forms::ref<w_surface> w;
  HWND h = 0;
  QImage* image = nullptr;
};

TEST_F(Win32WindowDc, ClientAndWindowDcsDrawIntoTheBackingImage) {
  // The frame takes 2 pixels on each side: 70 - 2 x 2 = 66 and 25 - 2 x 2 = 21.
  ASSERT_EQ(image->size(), QSize(66, 21)) << "the client area inside the frame";
  const HDC client = GetDC(h);
  ASSERT_NE(client, 0u);
  // Larger than the client area on purpose: the fill is cut at 66 x 21, so (65, 20) is the last
  // pixel painted.
  RECT all{0, 0, 70, 25};
  FillRect(client, &all, CreateSolidBrush(RGB(10, 20, 30)));
  // RGB() keeps red in the low byte while QImage keeps it in the high one, so 10, 20, 30 reads as
  // 0x0A141E here.
  EXPECT_EQ(image->pixel(0, 0) & 0xFFFFFF, 0x0A141Eu);
  EXPECT_EQ(image->pixel(65, 20) & 0xFFFFFF, 0x0A141Eu);
  EXPECT_EQ(GetPixel(client, 65, 20), RGB(10, 20, 30));
  EXPECT_EQ(GetPixel(client, 66, 0), CLR_INVALID) << "outside the client area";

  // The window DC starts at the frame's outer corner: the frame itself is not in the image.
  const HDC window = GetWindowDC(h);
  ASSERT_NE(window, 0u);
  DrawEdge(window, &all, EDGE_SUNKEN, BF_RECT);
  EXPECT_EQ(GetPixel(client, 0, 0), RGB(10, 20, 30));
  // Window coordinates less the frame of 2 give client coordinates, so this single pixel at (2, 2)
  // is client pixel (0, 0).
  RECT corner{2, 2, 3, 3};
  FillRect(window, &corner, GetSysColorBrush(COLOR_BTNSHADOW));
  EXPECT_EQ(GetPixel(client, 0, 0), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(GetPixel(window, 2, 2), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(GetPixel(window, 1, 1), CLR_INVALID);

  // A memory DC copies to and from the control.
  const HDC mem = CreateCompatibleDC(client);
  const HGDIOBJ old = SelectObject(mem, CreateCompatibleBitmap(client, 4, 4));
  BitBlt(mem, 0, 0, 4, 4, client, 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(mem, 0, 0), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(GetPixel(mem, 1, 0), RGB(10, 20, 30));
  // DSTINVERT ignores the source and flips what is there: 0x0A141E becomes 0xF5EBE1.
  BitBlt(client, 10, 10, 4, 4, mem, 0, 0, DSTINVERT);
  EXPECT_EQ(image->pixel(10, 10) & 0xFFFFFF, 0xFFFFFFu & ~0x0A141Eu);
  // Selecting the old bitmap back hands out the 4 x 4 one, which can be deleted only once no DC
  // holds it.
  DeleteObject(SelectObject(mem, old));
  DeleteDC(mem);

  // The refused release leaves the DC held, which is why the next call still returns 1.
  EXPECT_EQ(ReleaseDC(h + 1, client), 0) << "released for the window it was taken for";
  EXPECT_EQ(ReleaseDC(h, client), 1);
  EXPECT_EQ(ReleaseDC(h, window), 1);
}

TEST_F(Win32WindowDc, OnlyOwnerDrawnControlsHaveDcs) {
  EXPECT_EQ(GetDC(w->cb->handle()), 0u);
  EXPECT_EQ(GetDC(0x3FFFFFFF), 0u);
  EXPECT_EQ(GetWindowDC(0x3FFFFFFF), 0u);
}

TEST_F(Win32WindowDc, EraseBackgroundGetsAClientDc) {
  std::vector<HDC> dcs;
  w->bar->bind_message(forms::native::wm_erasebkgnd, "erasebkgnd");
  w->bar->script("erasebkgnd", [&](long hdc) -> long {
    dcs.push_back(HDC(hdc));
    RECT r{0, 0, 100, 100};
    FillRect(HDC(hdc), &r, GetSysColorBrush(COLOR_BTNFACE));
    return 1;
  });
  RECT strip{10, 0, 20, 5};
  EXPECT_TRUE(InvalidateRect(h, &strip, TRUE));
  forms::testing::pump();
  ASSERT_EQ(dcs.size(), 1u);
  EXPECT_NE(dcs[0], 0u);
  // This pixel lies outside the invalidated strip (10 to 20 by 0 to 5), so the erase DC reaches
  // the whole client area.
  EXPECT_EQ(image->pixel(30, 15) & 0xFFFFFF, 0xC0C0C0u);
  EXPECT_EQ(GetObjectType(dcs[0]), 0u) << "the runtime gave the DC back";
  EXPECT_TRUE(InvalidateRect(h, nullptr, FALSE));
  forms::testing::pump();
  EXPECT_EQ(dcs.size(), 1u) << "no erase was asked for";
  EXPECT_FALSE(InvalidateRect(0x3FFFFFFF, nullptr, TRUE));
}

TEST_F(Win32WindowDc, MouseCapture) {
  EXPECT_EQ(GetCapture(), 0u);
  EXPECT_EQ(SetCapture(h), 0u);
  EXPECT_EQ(GetCapture(), h);
  EXPECT_EQ(forms::native::capture(), h) << "the runtime routes the pointer";
  // A return of 0 also means that nobody held the capture, so the next check proves that the
  // holder stayed.
  EXPECT_EQ(SetCapture(0x3FFFFFFF), 0u) << "no such window";
  EXPECT_EQ(GetCapture(), h);
  // The button has no DC, yet it can take the capture.
  EXPECT_EQ(SetCapture(w->cb->handle()), h) << "the previous holder";
  EXPECT_TRUE(ReleaseCapture());
  EXPECT_EQ(GetCapture(), 0u);
  SetCapture(h);
  forms::testing::close_all_windows();
  EXPECT_EQ(GetCapture(), 0u) << "a control that went away holds nothing";
}

}  // namespace
}  // namespace win32
