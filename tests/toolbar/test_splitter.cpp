// The splitter bar: pointer shapes from the registered sides, dragging within the limits, and
// ue_drag after every effective move.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include "forms/testing/ui_testing.h"
#include "forms/ui/controls.h"
#include "forms/ui/units.h"
#include "forms/ui/window.h"
#include "toolbar/qdx_vo_splitter.h"
#include "win32/win32.h"

namespace {

int U(int units) { return forms::unit_to_pixel_x(units); }

// Left pane 0 to 87 pixels, the bar 87 to 104, the right pane 105 to 214; a pane above and one
// below for the vertical cases.
class w_split : public forms::window {
  FORMS_CLASS(w_split, forms::window)

 public:
  forms::statictext* left;
  forms::statictext* right;
  forms::statictext* up;
  forms::statictext* down;
  qdx_vo_splitter* bar;
  std::vector<std::pair<int, int>> drags;  // the bar's x and the left pane's width at each ue_drag
  w_split() {
    resize(2000, 1400);
    left = add<forms::statictext>("left", 0, 0, 400, 812);
    right = add<forms::statictext>("right", 482, 0, 500, 812);
    up = add<forms::statictext>("up", 0, 820, 400, 100);
    down = add<forms::statictext>("down", 0, 1000, 400, 200);
    bar = add<qdx_vo_splitter>("st_split");
    bar->move(400, 0);
    bar->script("ue_drag", [this] { drags.emplace_back(bar->x(), left->width()); });
  }
};

class Splitter : public ::testing::Test {
 protected:
  void SetUp() override {
    win32::install();
    w = forms::open<w_split>();
    ASSERT_TRUE(w);
    forms::testing::pump();
  }
  void TearDown() override { forms::testing::close_all_windows(); }

  // A pointer message at window column x and row y (pixels), delivered to the bar.
  void send(QEvent::Type type, int x, bool down, int y = 10) {
    int local = x - U(w->bar->x());
    // Pixels → layout units → pixels loses a column at 7k + 1 … 7k + 6: aim one column further.
    const int mod = ((local % 7) + 7) % 7;
    if (mod != 0 && mod != 6) local += 1;
    QWidget* target = w->bar->widget();
    const QPointF at(local, y - forms::unit_to_pixel_y(w->bar->y()));
    QMouseEvent e(type, at, target->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                  down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &e);
  }
  void press(int x) { send(QEvent::MouseButtonPress, x, true); }
  void drag(int x, int y = 10) { send(QEvent::MouseMove, x, true, y); }
  void release(int x) { send(QEvent::MouseButtonRelease, x, false); }
  int bar_px() const { return U(w->bar->x()); }

  forms::ref<w_split> w;
};

TEST_F(Splitter, PointerShowsTheDirectionsItMoves) {
  qdx_vo_splitter& bar = *w->bar;
  EXPECT_EQ(bar.pointer(), "Arrow!");
  bar.of_setleftright(w->left, w->right);
  EXPECT_EQ(bar.pointer(), "SizeWE!");
  bar.of_setupdown(w->up, w->down);
  EXPECT_EQ(bar.pointer(), "Size!");
  bar.of_setleftright(nullptr, nullptr);
  EXPECT_EQ(bar.pointer(), "SizeNS!");
  bar.of_setupdown(nullptr, w->down);
  EXPECT_EQ(bar.pointer(), "SizeNS!") << "one side is enough";
}

TEST_F(Splitter, WithoutSidesTheBarStays) {
  press(91);
  EXPECT_TRUE(w->bar->mousedown);
  EXPECT_EQ(win32::GetCapture(), w->bar->handle());
  drag(140);
  EXPECT_EQ(w->bar->x(), 400);
  EXPECT_TRUE(w->drags.empty());
  release(140);
  EXPECT_FALSE(w->bar->mousedown);
  EXPECT_EQ(win32::GetCapture(), 0u);
}

TEST_F(Splitter, DraggingMovesTheBarAndItsNeighboursWithinTheLimits) {
  w->bar->of_setleftright(w->left, w->right);
  const int right_edge = U(w->right->x()) + U(w->right->width());
  drag(120);
  EXPECT_EQ(w->bar->x(), 400) << "no move while the button is up";

  press(91);  // 4 pixels into the bar
  drag(120);
  // 116 pixels are 530 units, which come back as 115 pixels.
  EXPECT_EQ(w->bar->x(), forms::pixel_to_unit_x(116));
  EXPECT_EQ(bar_px(), 115);
  EXPECT_EQ(w->bar->y(), 0) << "a left-right bar moves only across";
  ASSERT_EQ(w->drags.size(), 1u);
  EXPECT_EQ(w->drags[0].first, w->bar->x()) << "ue_drag runs with the new geometry";
  EXPECT_EQ(w->drags[0].second, w->left->width());
  EXPECT_EQ(w->left->width(), w->bar->x()) << "the left pane follows the bar";
  EXPECT_EQ(w->right->x(), w->bar->x() + 82);
  EXPECT_NEAR(U(w->right->x()) + U(w->right->width()), right_edge, 1) << "its right edge stays";

  drag(120);
  EXPECT_EQ(w->drags.size(), 1u) << "no change, no ue_drag";

  // Far to the right: 6 pixels short of the right pane's right edge, and far to the left 6 pixels
  // right of the left pane's left edge (to the pixel that layout units round to).
  drag(400);
  EXPECT_NEAR(bar_px() + U(w->bar->width()), U(w->right->x()) + U(w->right->width()) - 6, 2);
  drag(0);
  EXPECT_NEAR(bar_px(), 6, 1);
  EXPECT_EQ(w->drags.size(), 3u);
  release(0);
  EXPECT_EQ(win32::GetCapture(), 0u);
  const int stays = w->bar->x();
  drag(200);
  EXPECT_EQ(w->bar->x(), stays);
}

TEST_F(Splitter, UpDownBarMovesOnlyAlongAndTheUpperLimitDecides) {
  // The panes are too small for both distances: the upper limit, 250 + 50 − 203 − 6 = 91 pixels.
  w->bar->of_setupdown(w->up, w->down);
  const int up_height = w->up->height(), down_y = w->down->y(), down_height = w->down->height();
  press(91);
  drag(120, 30);
  EXPECT_EQ(w->bar->x(), 400);
  EXPECT_EQ(w->bar->y(), forms::pixel_to_unit_y(91));
  const int ty = w->bar->y();
  EXPECT_EQ(w->up->height(), up_height + ty);
  EXPECT_EQ(w->down->y(), down_y + ty);
  EXPECT_EQ(w->down->height(), std::max(0, down_height - ty)) << "too small: nothing is left of it";
  EXPECT_EQ(w->drags.size(), 1u);
  release(120);
}

}  // namespace
