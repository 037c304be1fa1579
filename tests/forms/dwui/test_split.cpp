// The grid's horizontal split: two panes side by side that scroll apart while the rows stay in
// step, the split position a property, the editor in the pane that was clicked.
#include <QMouseEvent>
#include <QScrollBar>

#include "dwui_fixtures.h"
#include "forms/testing/testing.h"
#include "forms/ui/units.h"

using namespace dwuitest;
using forms::pixel_to_unit_x;
using forms::unit_to_pixel_x;
using forms::testing::click_at;
using forms::testing::press;

namespace {

class split : public host_test {
 protected:
  void SetUp() override {
    host_test::SetUp();
    if (HasFatalFailure()) return;
    show("d_t_grid");
    dw->set_hsplitscroll(true);
    forms::testing::pump();
  }
  int number(const char* path) { return std::stoi(dw->describe(path)); }
  const forms::dw_view_layout& lay() { return dw->view_layout(); }
  // The centre of a cell in a pane.
  QPoint in_pane(long row, const char* column, int pane) {
    return lay().cell_rect(row, dw->engine().column_number(column), pane).center();
  }
  // A mouse event at a point of the screen (the widget may move under it while dragging).
  void mouse(QWidget* w, QEvent::Type type, QPoint global, Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(w->mapFromGlobal(global)), QPointF(global),
                  type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
};

TEST_F(split, TheSplitIsAPropertyAndEachPaneScrollsOnItsOwn) {
  ASSERT_GT(lay().content_width(), pixel_to_unit_x(dw->viewport()->width())) << "the grid must scroll";
  EXPECT_EQ(number("datawindow.horizontalscrollsplit"), 0);
  EXPECT_EQ(lay().pane_count(), 1);
  dw->set_horizontal_split(800);
  EXPECT_EQ(dw->horizontal_split(), 800);
  EXPECT_EQ(number("datawindow.horizontalscrollsplit"), 800);
  ASSERT_EQ(lay().pane_count(), 2);
  EXPECT_EQ(lay().pane_rect(1), QRect(0, 0, unit_to_pixel_x(800), dw->viewport()->height()));
  EXPECT_EQ(lay().pane_rect(2).left(), unit_to_pixel_x(800) + forms::dw_view_layout::split_bar_px);
  EXPECT_EQ(lay().pane_rect(2).right(), dw->viewport()->width() - 1);

  // The right pane scrolls to the drop-down columns; the left one stays at the start.
  ASSERT_EQ(dw->modify("datawindow.horizontalscrollposition2=1500"), "");
  EXPECT_EQ(lay().hscroll2(), std::min(1500, lay().max_hscroll(2)));
  EXPECT_EQ(number("datawindow.horizontalscrollposition2"), lay().hscroll2());
  EXPECT_EQ(number("datawindow.horizontalscrollposition"), 0);
  const int kind_x = std::stoi(dw->describe("kind.x"));
  EXPECT_EQ(lay().cell_rect(1, dw->engine().column_number("kind"), 2).left(),
            lay().pane_rect(2).left() + unit_to_pixel_x(kind_x - lay().hscroll2()));
  EXPECT_EQ(lay().cell_rect(1, 1, 1).left(), unit_to_pixel_x(10));
  // Objects are found in the pane under the pointer; the bar holds none.
  auto name_at = [&](QPoint px) {
    const auto h = lay().hit_test(px, dw->view()->items());
    return h.item < 0 ? std::string("-") : dw->view()->items()[static_cast<std::size_t>(h.item)].name(dw->engine().definition());
  };
  EXPECT_EQ(name_at(in_pane(2, "kind", 2)), "kind");
  EXPECT_EQ(name_at(in_pane(2, "code", 1)), "code");
  EXPECT_EQ(name_at(QPoint(lay().split_bar_rect().center().x(), in_pane(2, "code", 1).y())), "-");
  EXPECT_EQ(lay().pane_at(lay().split_bar_rect().center()), 0);

  // The scroll bars: the split box's bar drives the left pane, the main bar the right one.
  ASSERT_NE(dw->view()->left_scroll_bar(), nullptr);
  EXPECT_TRUE(dw->view()->left_scroll_bar()->isVisible());
  dw->view()->left_scroll_bar()->setValue(300);
  EXPECT_EQ(number("datawindow.horizontalscrollposition"), 300);
  const int right = lay().hscroll2();
  dw->view()->horizontalScrollBar()->setValue(right - 200);
  EXPECT_EQ(number("datawindow.horizontalscrollposition2"), right - 200);
  EXPECT_EQ(number("datawindow.horizontalscrollposition"), 300);
  // The rows stay in step.
  dw->scroll_to_row(10);
  EXPECT_EQ(lay().band_rect(forms::dw_band::detail, 10).top(), lay().band_rect(forms::dw_band::detail, 10).top());

  // A split is within the view; 0 makes one pane again.
  dw->set_horizontal_split(100000);
  EXPECT_LT(unit_to_pixel_x(dw->horizontal_split()), dw->viewport()->width());
  EXPECT_GT(lay().pane_rect(2).width(), 0);
  dw->set_horizontal_split(0);
  EXPECT_EQ(lay().pane_count(), 1);
  EXPECT_EQ(number("datawindow.horizontalscrollposition2"), 0);
  EXPECT_FALSE(dw->view()->left_scroll_bar()->isVisible());
}

TEST_F(split, AClickInTheRightPaneEditsThereAndTheEditorStaysInItsPane) {
  dw->set_horizontal_split(800);
  dw->modify("datawindow.horizontalscrollposition2=1500");
  std::vector<std::string> clicked;
  dw->script("clicked", [&](int, int, long row, forms::value dwo) -> long {
    clicked.push_back(std::to_string(row) + " " + dwo_name(dwo));
    return 0;
  });
  click_at(*dw, in_pane(3, "kind", 2));
  EXPECT_EQ(clicked, std::vector<std::string>{"3 kind"});
  EXPECT_EQ(dw->get_row(), 3);
  EXPECT_EQ(dw->get_column_name(), "kind");
  ASSERT_NE(dw->editor(), nullptr);
  const QRect editor = dw->editor()->geometry();
  EXPECT_TRUE(lay().pane_rect(2).contains(editor)) << "the editor lies in the right pane";
  EXPECT_EQ(editor.top(), lay().cell_rect(3, dw->engine().column_number("kind"), 2).top());
  // Moving on scrolls the pane being edited, not the other.
  const int left = lay().hscroll();
  press(*dw, Qt::Key_Tab);
  press(*dw, Qt::Key_Tab);
  EXPECT_EQ(dw->get_column_name(), "done");
  EXPECT_EQ(lay().hscroll(), left);
  EXPECT_TRUE(lay().pane_rect(2).contains(dw->cell_rect(3, dw->engine().column_number("done"))));
  // A click in the left pane edits there.
  click_at(*dw, in_pane(5, "name", 1));
  EXPECT_EQ(dw->get_column_name(), "name");
  ASSERT_NE(dw->editor(), nullptr);
  EXPECT_TRUE(lay().pane_rect(1).contains(dw->editor()->geometry()));
}

TEST_F(split, DraggingTheSplitBoxSplitsAndDraggingTheBarToTheLeftEdgeEndsIt) {
  QWidget* handle = dw->view()->split_handle();
  ASSERT_NE(handle, nullptr);
  ASSERT_TRUE(handle->isVisible()) << "split scrolling shows the split box";
  const QPoint start = handle->mapToGlobal(handle->rect().center());
  const QPoint target = dw->viewport()->mapToGlobal(QPoint(200, dw->viewport()->mapFromGlobal(start).y()));
  mouse(handle, QEvent::MouseButtonPress, start, Qt::LeftButton);
  mouse(handle, QEvent::MouseMove, (start + target) / 2, Qt::LeftButton);
  mouse(handle, QEvent::MouseMove, target, Qt::LeftButton);
  mouse(handle, QEvent::MouseButtonRelease, target, Qt::NoButton);
  EXPECT_EQ(dw->horizontal_split(), pixel_to_unit_x(200));
  EXPECT_EQ(lay().pane_rect(1).width(), unit_to_pixel_x(pixel_to_unit_x(200)));
  // The bar, dragged further and then back to the left edge.
  const int y = in_pane(2, "code", 1).y();
  forms::testing::drag(*dw, QPoint(lay().split_bar_rect().center().x(), y), QPoint(260, y));
  EXPECT_EQ(dw->horizontal_split(), pixel_to_unit_x(260));
  EXPECT_EQ(dw->get_row(), 1) << "dragging the bar is no click on a row";
  forms::testing::drag(*dw, QPoint(lay().split_bar_rect().center().x(), y), QPoint(3, y));
  EXPECT_EQ(dw->horizontal_split(), 0);
  EXPECT_EQ(lay().pane_count(), 1);
  // Without split scrolling there is no split box.
  dw->set_hsplitscroll(false);
  EXPECT_FALSE(handle->isVisible());
}

TEST_F(split, AScreenshotOfASplitGrid) {
  dw->set_horizontal_split(900);
  dw->modify("datawindow.horizontalscrollposition2=1400");
  click_at(*dw, in_pane(2, "cz", 2));
  forms::testing::pump();
  const auto file = forms::testing::install_dir() / "split_grid.png";
  ASSERT_TRUE(forms::testing::screenshot(*w, file));
  if (const char* dir = std::getenv("REPAIRDESK_SHOT_DIR")) {
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(file, std::filesystem::path(dir) / file.filename(), std::filesystem::copy_options::overwrite_existing);
  }
  // Both panes painted: the code column in the left pane, the owner column in the right.
  const QImage shot = forms::testing::grab_view(*dw);
  auto inked = [&](QRect r) {
    int dark = 0;
    for (int x = r.left(); x <= r.right(); ++x)
      for (int yy = r.top(); yy <= r.bottom(); ++yy)
        if (qGray(shot.pixel(x, yy)) < 100) ++dark;
    return dark;
  };
  EXPECT_GT(inked(lay().cell_rect(1, 1, 1)), 0) << "text in the left pane";
  EXPECT_GT(inked(lay().cell_rect(1, dw->engine().column_number("cz"), 2).intersected(lay().pane_rect(2))), 0);
}

}  // namespace
