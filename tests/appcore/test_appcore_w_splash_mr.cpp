// The least splash window: its timer and a click on its picture go on to the sign-in window, a
// click elsewhere only closes it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <string>

#include "appcore/app/w_splash_mr.h"
#include "forms/core/object.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/window.h"

namespace {

// Where the splash goes on to.
class w_login_mr : public forms::window {
  FORMS_CLASS(w_login_mr, forms::window)

 public:
  w_login_mr() { resize(1966, 1112); }
};
FORMS_REGISTER(w_login_mr, window);

bool login_open() {
  for (forms::window* w : forms::open_windows())
    if (w->classname() == "w_login_mr") return true;
  return false;
}

class Splash : public ::testing::Test {
 protected:
  void SetUp() override {
    w = forms::open("w_splash_mr").cast<w_splash_mr>();
    ASSERT_TRUE(w.valid());
  }
  void TearDown() override {
    forms::testing::close_all_windows();
    forms::testing::pump();
  }
  forms::ref<w_splash_mr> w;
};

TEST_F(Splash, ShowsItsPictureAndStartsATwoSecondTimer) {
  EXPECT_EQ(w->p_face->picturename(), "resvnpic\\win\\splash_mr.jpg");
  EXPECT_EQ(w->timer_interval(), 2);
  EXPECT_FALSE(login_open());
}

TEST_F(Splash, TheTimerClosesItAndOpensTheSignIn) {
  ASSERT_TRUE(forms::testing::fire_timer(*w));
  forms::testing::pump();
  EXPECT_FALSE(w.valid());
  EXPECT_TRUE(login_open());
}

TEST_F(Splash, AClickOnThePictureClosesItAndOpensTheSignIn) {
  forms::testing::click(*w->p_face);
  forms::testing::pump();
  EXPECT_FALSE(w.valid());
  EXPECT_TRUE(login_open());
}

TEST_F(Splash, AClickElsewhereOnlyClosesIt) {
  QWidget* client = w->client_widget();
  const QPointF at(2, 2);  // the margin around the picture
  QMouseEvent press(QEvent::MouseButtonPress, at, client->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(client, &press);
  forms::testing::pump();
  EXPECT_FALSE(w.valid());
  EXPECT_FALSE(login_open());
}

}  // namespace
