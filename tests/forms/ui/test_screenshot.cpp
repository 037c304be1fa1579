// A window with Chinese captions rendered to a PNG, as the screenshots of the acceptance runs are.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <cstdlib>
#include <filesystem>

#include "forms/testing/testing.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/ui.h"

namespace {

// A sign-in window with several kinds of control, coloured text and accelerator captions, so that
// one picture exercises many drawing paths.
class w_sample : public forms::window {
  FORMS_CLASS(w_sample, forms::window)
 public:
  // Kept as a member because the test looks up where this label was drawn; the other controls are
  // needed just for the picture.
  forms::statictext* st_1;
  w_sample() {
    set_title("睿岱川汽车美容快修系统V8.0-系统登录");
    resize(1966, 1112);
    set_backcolor(forms::colour::button_face);
    st_1 = add<forms::statictext>("st_1", 379, 444, 343, 60);
    st_1->set_text("操作员代码：");
    auto* st_2 = add<forms::statictext>("st_2", 379, 552, 343, 60);
    st_2->set_text("操作员姓名：");
    auto* st_sh = add<forms::statictext>("st_sh", 300, 60, 1400, 110);
    st_sh->set_text("已审核，数据不能再调整");
    st_sh->set_textcolor(forms::colour::red);
    st_sh->set_font({"楷体_GB2312", 18, 700});
    auto* ddlb_1 = add<forms::dropdownlistbox>("ddlb_1", 745, 428, 763, 404);
    ddlb_1->additem("0001");
    // Positions count from 1, so this shows the single item in the closed list.
    ddlb_1->selectitem(1);
    auto* sle = add<forms::singlelineedit>("sle_opername", 745, 536, 763, 84);
    sle->set_text("张三");
    sle->set_backcolor(forms::rgb(192, 220, 192));
    auto* gb = add<forms::groupbox>("gb_1", 60, 250, 1840, 560);
    gb->set_text("操作员");
    gb->set_textcolor(forms::colour::red);
    auto* cb_1 = add<forms::commandbutton>("cb_1", 1001, 884, 320, 92);
    cb_1->set_text("确定(&D)");
    auto* cb_2 = add<forms::commandbutton>("cb_2", 1403, 884, 320, 92);
    cb_2->set_text("退出(&X)");
  }
};

TEST(Screenshot, AWindowWithChineseCaptionsRendersToPng) {
  auto w = forms::open<w_sample>();
  ASSERT_TRUE(w);
  // Lets pending layout and paint events run before the window is rendered.
  forms::testing::pump();
  const auto png = forms::testing::install_dir() / "shots" / "w_sample.png";
  ASSERT_TRUE(forms::testing::screenshot(*w, png));
  // Optional: with the variable set, the picture is also copied there for a person to look at. The
  // folder has to exist, since copy_file does not create it, and a failed copy throws.
  if (const char* keep = std::getenv("REPAIRDESK_SHOT_DIR")) {
    std::filesystem::copy_file(png, std::filesystem::path(keep) / "w_sample.png",
                               std::filesystem::copy_options::overwrite_existing);
  }
  QImage img(QString::fromStdString(png.string()));
  ASSERT_FALSE(img.isNull());
  // 1966 units across at 7 pixels per 32 are 430 whole pixels, and 1112 units down at 4 per pixel
  // are 278.
  EXPECT_EQ(img.size(), QSize(430, 278));
  // The caption's glyphs darken its area of the button-face background.
  const QRect label = w->st_1->widget()->geometry();
  int dark = 0;
  for (int y = label.top(); y <= label.bottom(); ++y)
    for (int x = label.left(); x <= label.right(); ++x)
      if (QColor(img.pixel(x, y)).lightness() < 100) ++dark;
  // The background is much lighter than the limit of 100, so a blank label counts nearly nothing,
  // while drawn characters easily pass 40 pixels.
  EXPECT_GT(dark, 40);
  forms::close(w);
}

}  // namespace
