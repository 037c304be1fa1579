// What is painted where: the describe values the forms place pop-ups by agree with the pixels,
// after scrolling and column resizing; free-form objects, pictures, borders and visibility.
#include <QImage>
#include <QScrollBar>

#include "dwui_fixtures.h"
#include "forms/testing/testing.h"

using namespace dwuitest;

namespace {

// Holds describe's answers against the control's own rectangles and against grabbed pixels.
// number() needs an answer that starts with a number, because std::stol throws on other text.
class layout : public host_test {
 protected:
  long number(const std::string& path) { return std::stol(dw->describe(path)); }
  // The cell of a detail column as the forms compute it from describe, in the viewport's pixels.
  QRect described_cell(const std::string& col, long row) {
    // describe gives x from the start of the whole row, so the scroll position comes off to reach
    // the viewport. The sums stay in the control's units until both edges are known.
    const long x = number(col + ".x") - number("DataWindow.HorizontalScrollPosition");
    // With a header and a detail band of 72 units each, the third row shown starts at 72 + 2 * 72
    // = 216, plus the column's own Y.
    const long y = number("DataWindow.Header.Height") +
                   (row - number("datawindow.firstrowonpage")) * number("DataWindow.Detail.Height") + number(col + ".Y");
    const long w = number(col + ".width"), h = number(col + ".Height");
    // Both edges are converted, not the left edge and the width: rounding a width by itself could
    // put the right edge one pixel off.
    const int l = forms::unit_to_pixel_x(static_cast<int>(x)), r = forms::unit_to_pixel_x(static_cast<int>(x + w));
    const int t = forms::unit_to_pixel_y(static_cast<int>(y)), b = forms::unit_to_pixel_y(static_cast<int>(y + h));
    // A QRect built from two points includes the second one, so the exclusive right and bottom
    // edges step back by one.
    return QRect(QPoint(l, t), QPoint(r - 1, b - 1));
  }
  // The bounds check comes first because QImage::pixel must not be asked for a point outside the
  // image. Such a point counts as not having the colour.
  static bool is(const QImage& img, QPoint p, QColor c) { return img.rect().contains(p) && QColor(img.pixel(p)) == c; }
};

TEST_F(layout, TheCellFromDescribeIsThePaintedOneAfterScrollingAndResizing) {
  show("d_t_grid");
  ASSERT_EQ(dw->modify("price.background.color='255'"), "");  // a red cell to find on screen
  const QColor red(255, 0, 0);
  // The steps build on one another: each acts on the scroll position and widths the previous ones
  // left behind, so their order matters.
  struct step {
    const char* name;
    std::function<void(layout&)> act;
  } steps[] = {
      {"as opened", [](layout&) {}},
      {"scrolled right by modify", [](layout& t) { t.dw->modify("DataWindow.HorizontalScrollPosition=213"); }},
      {"scrolled by the bars",
       [](layout& t) {
         t.dw->view()->horizontalScrollBar()->setValue(377);
         // The bar counts from zero, so value 2 makes row 3 the first one shown, as the end of the
         // test expects.
         t.dw->view()->verticalScrollBar()->setValue(2);
       }},
      {"name column widened by dragging its edge",
       [](layout& t) {
         const QRect name = t.dw->cell_rect(1, 2);
         // The drag starts on the first pixel right of the name cell, 8 pixels down and so within
         // the heading.
         const QPoint edge(name.right() + 1, 8);
         forms::testing::drag(*t.dw, edge, edge + QPoint(37, 0));
       }},
      {"scrolled back", [](layout& t) { t.dw->view()->horizontalScrollBar()->setValue(0); }},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    s.act(*this);
    forms::testing::pump();
    const long first = number("datawindow.firstrowonpage");
    const long row = first + 2;
    const QRect d = described_cell("price", row);
    EXPECT_EQ(d, dw->cell_rect(row, 3));
    const QImage img = forms::testing::grab_view(*dw);
    EXPECT_TRUE(is(img, QPoint(d.left() + 3, d.center().y()), red));
    // Probing one pixel inside two opposite corners shows that the painted size agrees, not just
    // the position.
    EXPECT_TRUE(is(img, d.topLeft() + QPoint(1, 1), red));
    EXPECT_TRUE(is(img, d.bottomRight() - QPoint(1, 1), red));
    if (d.left() > 1) {
      EXPECT_FALSE(is(img, QPoint(d.left() - 2, d.center().y()), red));
    }
    EXPECT_FALSE(is(img, QPoint(d.center().x(), d.bottom() + 2), red)) << "the next row is the next row's";
  }
  // The last step moves the horizontal bar alone, so the vertical position set two steps earlier
  // must still hold.
  EXPECT_EQ(number("datawindow.firstrowonpage"), 3);
  EXPECT_EQ(dw->view_layout().first_row(), 3);
}

TEST_F(layout, ResizingAColumnUpdatesTheDefinitionsWidthsAndMovesTheColumnsRightOfIt) {
  show("d_t_grid");
  const long name_w = number("name.width"), price_x = number("price.x"), memo_x = number("memo.x");
  const long code_x = number("code.x");
  const QRect name = dw->cell_rect(1, 2);
  const QPoint edge(name.right() + 1, 8);
  forms::testing::drag(*dw, edge, edge + QPoint(35, 0));
  // The drag is in pixels and the widths are in units: 35 pixels must give 150 to 170 units, about
  // 4.3 to 4.9 units a pixel.
  const long grown = number("name.width") - name_w;
  EXPECT_GE(grown, 150);
  EXPECT_LE(grown, 170);
  EXPECT_EQ(number("price.x"), price_x + grown);
  EXPECT_EQ(number("memo.x"), memo_x + grown);
  EXPECT_EQ(number("code.x"), code_x) << "columns left of it stay";
  EXPECT_EQ(number("name_t.width"), name_w + grown) << "the heading widens with its column";
  // A drag to the left narrows it again, never below nothing.
  const QRect wide = dw->cell_rect(1, 2);
  // The drag ends 40 pixels left of the column's own start, which would make the width negative if
  // it were not held at 0.
  forms::testing::drag(*dw, QPoint(wide.right() + 1, 8), QPoint(wide.left() - 40, 8));
  EXPECT_EQ(number("name.width"), 0);
}

TEST_F(layout, ARowIsPaintedWhereTheDetailBandRepeats) {
  show("d_t_grid");
  const auto& l = dw->view_layout();
  // Integer division drops a row that fits in part: 800 units of height would give (800 - 72) / 72
  // = 10 rows.
  EXPECT_EQ(l.rows_per_page(), (forms::pixel_to_unit_y(dw->viewport()->height()) - 72) / 72);
  for (long r : {1L, 2L, 5L}) {
    const QRect band = l.band_rect(forms::dw_band::detail, r);
    EXPECT_EQ(band.top(), forms::unit_to_pixel_y(72 + static_cast<int>(r - 1) * 72));
    // The height is the difference of two converted edges, so neighbouring rows meet without a gap
    // even where rounding makes one a pixel taller.
    EXPECT_EQ(band.height(), forms::unit_to_pixel_y(72 + static_cast<int>(r) * 72) - band.top());
  }
  EXPECT_EQ(dw->describe("datawindow.lastrowonpage"), std::to_string(l.last_row_on_page()));
}

TEST_F(layout, TheHeaderShowsTheFirstRowShownAndTheFooterTheLastAsPageNumbersDo) {
  show("d_t_grid");
  auto& view = *dw->view();
  // Held by reference, so the reads below see the layout as it stands after each set_first_row and
  // after the reset.
  const auto& l = dw->view_layout();
  std::string err;
  auto page = forms::dw_expression::compile("string(page()) + '/' + string(pagecount())", dw->engine(), err);
  ASSERT_TRUE(page) << err;
  const long per_page = l.last_row_on_page();
  ASSERT_GT(per_page, 1);
  ASSERT_LT(per_page, 10) << "the grid must scroll for this test";
  for (long first : {1L, 2L, view.layout().max_first_row()}) {
    view.set_first_row(first);
    EXPECT_EQ(l.band_row(forms::dw_band::header), first);
    EXPECT_EQ(l.band_row(forms::dw_band::footer), l.last_row_on_page());
    EXPECT_EQ(l.band_row(forms::dw_band::summary), l.last_row_on_page());
    // The detail band repeats for each row, so it has no single row of its own and answers 0.
    EXPECT_EQ(l.band_row(forms::dw_band::detail), 0);
    const long shown = l.last_row_on_page() - first + 1;
    // If 4 of the 10 rows are shown, there are (10 + 3) / 4 = 3 pages. First row 2 is still on
    // page 1 / 4 + 1 = 1, and first row 7 is on page 6 / 4 + 1 = 2.
    EXPECT_EQ(page->evaluate_value(dw->engine(), 0).as_string(),
              std::to_string((first - 1) / shown + 1) + "/" + std::to_string((10 + shown - 1) / shown));
  }
  dw->reset();
  EXPECT_EQ(l.band_row(forms::dw_band::header), 0);
}

// Shows the free-form definition with a solid green logo on disk, so that one pixel tells whether
// the picture was drawn. object_px turns an object's describe values into the rectangle where it
// should be painted.
class freeform : public host_test {
 protected:
  void SetUp() override {
    host_test::SetUp();
    // A failed ASSERT in the base SetUp returns from that function alone, so it has to be looked
    // for here before dw is used.
    if (HasFatalFailure()) return;
    QImage logo(40, 32, QImage::Format_RGB32);
    logo.fill(QColor(0, 128, 0));
    std::filesystem::create_directories(forms::testing::install_dir() / "resvnpic");
    // Saved in capitals on purpose: the definition names logo.bmp, and on a case-sensitive file
    // system the plain path would not open.
    ASSERT_TRUE(logo.save(QString::fromStdString((forms::testing::install_dir() / "resvnpic" / "LOGO.BMP").string()), "BMP"));
    dw->resize(2000, 1100);
    show("d_t_free");
  }
  QRect object_px(const std::string& name, long row = 0) {
    auto n = [&](const std::string& p) { return std::stoi(dw->describe(name + "." + p)); };
    const std::string band = dw->describe(name + ".band");
    // Stays 0 for header objects, whose y already counts from the top of the control. The row
    // matters to detail objects alone.
    int top = 0;
    const auto& l = dw->view_layout();
    if (band == "detail") top = l.band_top(forms::dw_band::detail, row);
    if (band == "footer") top = l.band_top(forms::dw_band::footer);
    return forms::dw_units_to_pixels(n("x"), top + n("y"), n("width"), n("height"));
  }
};

TEST_F(freeform, PicturesComeFromTheirRelativePathAndAMissingFileShowsNothing) {
  const QImage img = forms::testing::grab_view(*dw);
  const QRect logo = object_px("p_logo");
  EXPECT_EQ(QColor(img.pixel(logo.center())), QColor(0, 128, 0)) << "resvnpic\\logo.bmp found without regard to case";
  const QRect missing = object_px("p_missing");
  // Compares with a pixel 5 to the left of the picture, so the test does not depend on the colour
  // of the rectangle behind it.
  EXPECT_EQ(QColor(img.pixel(missing.center())), QColor(img.pixel(QPoint(missing.left() - 5, missing.center().y()))))
      << "nothing drawn where the file is missing: the rounded rectangle shows through";
  EXPECT_EQ(dw->modify("p_logo.visible='0'"), "");
  forms::testing::pump();
  EXPECT_NE(QColor(forms::testing::grab_view(*dw).pixel(logo.center())), QColor(0, 128, 0));
}

TEST_F(freeform, ModifyOfABorderRepaints) {
  const QRect exit = object_px("t_exit");
  // The shadow lies outside the object's own rectangle, so the repaint after modify has to reach
  // beyond that rectangle too.
  const QPoint shadow(exit.right() + 2, exit.center().y());
  EXPECT_EQ(QColor(forms::testing::grab_view(*dw).pixel(shadow)), QColor(128, 128, 128)) << "the shadow box";
  EXPECT_EQ(dw->modify("t_exit.Border='0'"), "");
  forms::testing::pump();
  EXPECT_EQ(QColor(forms::testing::grab_view(*dw).pixel(shadow)), QColor(Qt::white));
  EXPECT_EQ(dw->modify("t_exit.Border='5'"), "");
  forms::testing::pump();
  EXPECT_EQ(QColor(forms::testing::grab_view(*dw).pixel(QPoint(exit.left() - 1, exit.center().y()))), QColor(128, 128, 128))
      << "lowered: dark on the left";
}

TEST_F(freeform, TheObjectAtThePointerNamesItAndItsRow) {
  struct c {
    const char* object;
    long row;
    std::string answer;
  } cases[] = {
      {"t_title", 0, "t_title\t0"},
      {"rr_1", 0, "rr_1\t0"},
      {"menu_name_1", 1, "menu_name_1\t1"},
      {"menu_name_1", 2, "menu_name_1\t2"},
      {"name", 3, "name\t3"},
      {"b_go", 2, "b_go\t2"},
      {"t_exit", 0, "t_exit\t0"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.object);
    const QRect r = object_px(k.object, k.row);
    // Aims three quarters of the way across instead of at the centre, because for rr_1 the point
    // must miss the objects lying over it, such as t_title.
    forms::testing::point_at(*dw, r.center() + QPoint(r.width() / 4, 0));
    EXPECT_EQ(dw->get_object_at_pointer(), k.answer);
  }
  // Between the rows' objects and outside the object of the header: nothing.
  const QRect row2 = dw->view_layout().band_rect(forms::dw_band::detail, 2);
  forms::testing::point_at(*dw, QPoint(forms::unit_to_pixel_x(1950), row2.top() + 4));
  EXPECT_EQ(dw->get_object_at_pointer(), "");
  // A hidden object is not found; the one under it is.
  const QRect title = object_px("t_title");
  dw->modify("t_title.visible='0'");
  forms::testing::point_at(*dw, title.center());
  EXPECT_EQ(dw->get_object_at_pointer(), "rr_1\t0");
}

}  // namespace

namespace {

// Saves a picture under the installation's pics folder.
bool save_picture(const QImage& image, const char* name, const char* format, int quality = -1) {
  std::filesystem::create_directories(forms::testing::install_dir() / "pics");
  return image.save(QString::fromStdString((forms::testing::install_dir() / "pics" / name).string()), format, quality);
}

TEST_F(layout, APictureColumnShowsTheFileItsPathNames) {
  QImage red(20, 20, QImage::Format_RGB32), blue(20, 20, QImage::Format_RGB32);
  red.fill(QColor(255, 0, 0));
  blue.fill(QColor(0, 0, 255));
  // JPEG loses some colour even at quality 100, so the check of this picture allows a margin while
  // the BMP must match exactly.
  ASSERT_TRUE(save_picture(red, "red.jpg", "JPG", 100));
  ASSERT_TRUE(save_picture(blue, "blue.bmp", "BMP"));
  std::string err;
  ASSERT_TRUE(forms::register_dw_definition(R"js({
    "name": "d_t_pic1",
    "style": "freeform",
    "columns": [{"name": "pic", "type": "char(200)", "bitmap": true, "x": 0, "y": 0, "width": 400, "height": 200}],
    "bands": {"detail": 240},
    "rows": [["pics\\red.jpg"], ["PICS\\Blue.BMP"], ["pics\\gone.jpg"], ["not a picture"]]
  })js", &err)) << err;
  dw->resize(2000, 1100);
  show("d_t_pic1");
  const QImage img = forms::testing::grab_view(*dw);
  auto colour_in = [&](long row) { return QColor(img.pixel(dw->cell_rect(row, 1).center())); };
  const QColor got = colour_in(1);
  EXPECT_GT(got.red(), 230);
  EXPECT_LT(got.green(), 30);
  EXPECT_EQ(colour_in(2), QColor(0, 0, 255));
  EXPECT_EQ(colour_in(3), QColor(Qt::white)) << "a missing file shows nothing";
  EXPECT_EQ(colour_in(4), QColor(Qt::white));
  EXPECT_EQ(dw->editor(), nullptr) << "a picture column is not edited in place";
}

TEST_F(layout, APictureScaledDownKeepsItsThinStrokes) {
  // Black lines one pixel wide on every odd column: scaled down smoothly they show as an even
  // grey; picking every n-th pixel would give only black or only white.
  QImage lines(400, 200, QImage::Format_RGB32);
  lines.fill(Qt::white);
  for (int x = 1; x < lines.width(); x += 2)
    for (int y = 0; y < lines.height(); ++y) lines.setPixel(x, y, qRgb(0, 0, 0));
  ASSERT_TRUE(save_picture(lines, "lines.bmp", "BMP"));
  std::string err;
  // 457 units come to about 100 pixels, a quarter of the picture's 400. Each painted pixel then
  // blends about two black and two white columns into a middle grey.
  ASSERT_TRUE(forms::register_dw_definition(R"js({
    "name": "d_t_pic_lines",
    "style": "freeform",
    "columns": [{"name": "pic", "type": "char(200)", "bitmap": true, "x": 0, "y": 0, "width": 457, "height": 200}],
    "bands": {"detail": 240},
    "rows": [["pics\\lines.bmp"]]
  })js", &err)) << err;
  dw->resize(2000, 1100);
  show("d_t_pic_lines");
  for (int paint = 0; paint < 2; ++paint) {  // the kept copy paints the same
    SCOPED_TRACE(paint);
    const QImage img = forms::testing::grab_view(*dw);
    const QRect cell = dw->cell_rect(1, 1);
    const int y = cell.center().y();
    // Leaves out 4 pixels at either side, where the cell's edge may mix into the picture.
    for (int x = cell.left() + 4; x < cell.right() - 4; ++x) {
      const int grey = qGray(img.pixel(x, y));
      EXPECT_TRUE(grey > 60 && grey < 200) << "x " << x << ": " << grey;
      // One bad pixel is enough; stopping here keeps a failure from being reported for the whole
      // line.
      if (grey <= 60 || grey >= 200) break;
    }
  }
}

TEST_F(layout, PerRowColourExpressionsFollowTheCurrentRow) {
  show("dw_car_recevice_repair_pic");  // the picture list: the current row's cells are blue
  dw->insert_row(0);
  dw->insert_row(0);
  const QColor blue(102, 147, 251);
  auto bz = [&](long row) {
    // The change of row only asks for a repaint, so pending events run before the grab.
    forms::testing::pump();
    const QRect r = dw->cell_rect(row, 3);
    return QColor(forms::testing::grab_view(*dw).pixel(r.left() + 3, r.center().y()));
  };
  EXPECT_EQ(bz(1), blue);
  EXPECT_EQ(bz(2), QColor(Qt::white));
  // Both rows have to be repainted: the one left turns white and the one entered turns blue.
  dw->set_row(2);
  EXPECT_EQ(bz(1), QColor(Qt::white));
  EXPECT_EQ(bz(2), blue);
}

TEST_F(layout, EveryCompiledInDefinitionShowsInItsPresentation) {
  for (const std::string& name : forms::dw_definition_names()) {
    SCOPED_TRACE(name);
    ASSERT_EQ(dw->set_dataobject(name), 1);
    // Gives the detail band a row to paint even where a definition brings no data of its own.
    dw->insert_row(0);
    forms::testing::pump();
    const QImage img = forms::testing::grab_view(*dw);
    EXPECT_FALSE(img.isNull());
    EXPECT_EQ(dw->describe("datawindow.firstrowonpage"), "1");
  }
}

}  // namespace
