// The toolbar test window: an empty bar that follows the window's width, the text-mode event, and
// screenshots of a filled bar in each text mode.
#include "tests/toolbar/toolbar_fixture.h"

#include <QImage>
#include <QWidget>
#include <cstdlib>

#include "appcore/globals/window_center.h"
#include "forms/testing/testing.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/menu.h"
#include "forms/ui/units.h"
#include "toolbar/w_toolbar.h"

namespace tbtest {
namespace {

TEST_F(ToolbarTest, TestWindowOpensCentredWithAnEmptyBar) {
  auto w = forms::open<w_toolbar>();
  ASSERT_TRUE(w);
  forms::testing::pump();
  EXPECT_EQ(w->title(), "工具条测试");
  qdx_vo_toolbar& bar = *w->dw_toolbar;
  EXPECT_EQ(bar.hl_max, 0);
  EXPECT_EQ(bar.height(), 176);
  EXPECT_FALSE(bar.igo_event.valid());
  const int x = w->x(), y = w->y();
  // Centred again, it stays where it is (within the pixel that the units round to).
  window_center(w.get());
  // A pixel is about 4.57 units across (3658 units are 800 pixels) and 4 units down, so the
  // tolerances allow one pixel of rounding each way.
  EXPECT_NEAR(w->x(), x, 5);
  EXPECT_NEAR(w->y(), y, 4);
  // The window declares these events, but triggering them on the empty bar adds no item, as the
  // check after the loop shows.
  for (const char* name : {"ue_insertrow", "ue_deleterow", "ue_sort", "ue_addnext"}) {
    EXPECT_TRUE(w->declares_event(name)) << name;
    w->trigger_event(name);
  }
  EXPECT_EQ(bar.hl_max, 0);
}

TEST_F(ToolbarTest, TestWindowBarFollowsTheWidth) {
  auto w = forms::open<w_toolbar>();
  forms::testing::pump();
  w->resize(2500, 1100);
  forms::testing::pump();
  // The bar takes the width of the window's workspace, not the 2500 given to resize. The pump
  // comes first so that the pending resize is handled before the widths are compared.
  EXPECT_EQ(w->dw_toolbar->width(), w->workspacewidth());
  EXPECT_EQ(w->dw_toolbar->height(), 176);
}

TEST_F(ToolbarTest, TextModeGoesRoundAndFitsTheHeight) {
  auto w = forms::open<w_toolbar>();
  forms::testing::pump();
  qdx_vo_toolbar& bar = *w->dw_toolbar;
  // Three triggers make a full round, 2, 0, 1, and the bar's height is set anew from button 1
  // along the way.
  w->trigger_event("ue_textmode");
  EXPECT_EQ(bar.hl_textmode, 2);
  EXPECT_EQ(bar.height(), forms::pixel_to_unit_y(4)) << "no button 1: 0 + 4 pixels";
  w->trigger_event("ue_textmode");
  EXPECT_EQ(bar.hl_textmode, 0);
  w->trigger_event("ue_textmode");
  EXPECT_EQ(bar.hl_textmode, 1);
}

TEST_F(ToolbarTest, ScreenshotsInEachTextMode) {
  auto w = forms::open<w_toolbar>();
  forms::testing::pump();
  qdx_vo_toolbar& bar = *w->dw_toolbar;
  auto menu = forms::create<forms::menu>();
  menu->add_item("m_1", "打印单据");
  bar.of_add("pics\\wtb_new.bmp", "新单", "ue_add", "新单");
  bar.of_add("pics\\wtb_del.bmp", "删除", "ue_del", "删除");
  bar.of_add("pics\\wtb_save.bmp", "保存", "ue_save", "保存");
  bar.of_add();
  // 打印 gets a menu but no event name, while 审核 below gets both.
  bar.of_add("pics\\wtb_print.bmp", "打印", "打印", menu.get());
  bar.of_add("pics\\wtb_check.bmp", "审核", "ue_modify", "审核", menu.get());
  bar.of_add("pics\\check.bmp", "反审核", "ue_modify", "反审核");
  bar.of_add();
  bar.of_add("pics\\wtb_find.bmp", "查询", "ue_query", "查询");
  bar.of_add("pics\\wtb_exit.bmp", "退出", "ue_close", "退出");
  bar.of_setenabled("反审核", false);

  // Indexed by step, not by mode: the first trigger brings mode 2. Button 1 is 23 pixels high in
  // modes 2 and 0 and 35 in mode 1.
  const int heights[] = {23 + 4, 23 + 4, 35 + 4};  // modes 2, 0, 1: button 1 and 4 pixels
  for (int step = 0; step < 3; ++step) {
    w->trigger_event("ue_textmode");
    forms::testing::pump();
    const long mode = bar.hl_textmode;
    EXPECT_EQ(forms::unit_to_pixel_y(bar.height()), heights[step]) << mode;
    const std::string file = "w_toolbar_mode" + std::to_string(mode) + ".png";
    const auto png = forms::testing::install_dir() / "shots" / file;
    ASSERT_TRUE(forms::testing::screenshot(*w, png));
    // Optional: if the variable names a directory, the pictures are kept there too. Overwriting
    // lets a second run replace the first one's files instead of failing on them.
    if (const char* keep = std::getenv("REPAIRDESK_SHOT_DIR")) {
      std::filesystem::copy_file(png, std::filesystem::path(keep) / file,
                                 std::filesystem::copy_options::overwrite_existing);
    }
    const QImage shot(QString::fromStdString(png.string()));
    ASSERT_FALSE(shot.isNull());
    // The bar's own etched frame shows at its corner.
    const QPoint at = bar.widget()->mapTo(w->widget(), QPoint(0, 10));
    // The mask drops the alpha byte, leaving only the colour to compare. The frame is two columns
    // wide here, shadow at the bar's column 0 and highlight at column 1.
    EXPECT_EQ(shot.pixel(at) & 0xFFFFFF, shadow) << mode;
    EXPECT_EQ(shot.pixel(at + QPoint(1, 0)) & 0xFFFFFF, highlight) << mode;
  }
  // The menu was created after w, so it is released before w when the test ends. Closing here
  // takes the bar down while the menu it was given still exists.
  forms::testing::close_all_windows();
}

}  // namespace
}  // namespace tbtest
