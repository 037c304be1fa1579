// The car-picture window on SQLite and PostgreSQL: the order's rows only, adding, deleting, picking
// a row's file, showing a row's picture (a file changed, another file and a smaller cell show
// afresh), saving in one unit of work (a failure at every statement and at the COMMIT stores nothing
// and keeps the changes), paths too long for the column, and the window's other class name.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "forms/sql/transaction.h"
#include "forms/testing/dwui_testing.h"
#include "forms/testing/testing.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/appearance.h"
#include "forms/ui/file_dialog.h"
#include "forms/ui/units.h"
#include "repairdesk/reception/w_repair_check_mr_pic.h"
#include "tests/baselib/baselib_fixture.h"

namespace {

namespace fs = std::filesystem;
using baselib_test::count;
using baselib_test::exec;
using baselib_test::open_and_drive;
using forms::testing::click;
using forms::testing::message_script;

class PictureWindow : public baselib_test::db_case {
 protected:
  void SetUp() override {
    db_case::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    const fs::path pics = forms::testing::source_dir() / "assets" / "install" / "carpics";
    fs::copy(pics, forms::testing::install_dir() / "carpics", fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    chosen = (forms::testing::install_dir() / "carpics" / "demo_front.jpg").string();
    forms::set_file_dialog_answerer([this](const forms::file_dialog_request& r) {
      asked.push_back(r);
      return chosen;
    });
  }
  void TearDown() override {
    forms::set_file_dialog_answerer(nullptr);
    db_case::TearDown();
  }
  // Opens the window (by either name) for an order and runs `drive` on it.
  void with_window(const std::string& order, const std::function<void(w_repair_check_mr_pic&)>& drive) {
    ASSERT_TRUE(open_and_drive("w_repair_check_mr_pic", forms::value(order), [&](forms::window& w) {
      drive(static_cast<w_repair_check_mr_pic&>(w));
    }));
  }
  static long long stored(const std::string& order) {
    return count("select count(*) from VN_qxqp_wtd_repair_pic where yw_code = '" + order + "'");
  }
  std::optional<std::string> chosen;
  std::vector<forms::file_dialog_request> asked;
};

TEST_P(PictureWindow, ListsTheOrdersPicturesOnlyNumberedInListOrder) {
  exec("insert into VN_qxqp_wtd_repair_pic (yw_code, pic, bz) values ('W202501010001', 'x.jpg', '别的单')");
  with_window("W202501020001", [](w_repair_check_mr_pic& w) {
    EXPECT_EQ(w.title(), "选择图片");
    EXPECT_EQ(w.is_ywcode, "W202501020001");
    ASSERT_EQ(w.dw_1->row_count(), 2);
    EXPECT_EQ(w.dw_1->get_item_string(1, "bz"), "车头");
    EXPECT_EQ(w.dw_1->get_item_string(2, "pic"), "carpics\\demo_side.bmp");
    EXPECT_EQ(w.dw_1->engine().computed_value("compute_xh", 1).as_long(), 1);
    EXPECT_EQ(w.dw_1->engine().computed_value("compute_xh", 2).as_long(), 2);
    EXPECT_EQ(w.dw_2->row_count(), 0);
    EXPECT_FALSE(w.cb_1->visible());
    // The current row's position and remark cells are painted, the path and the other rows white.
    w.dw_1->set_row(2);
    EXPECT_EQ(w.dw_1->engine().property_value("bz", "background.color", 2).as_long(), forms::rgb(102, 147, 251));
    EXPECT_EQ(w.dw_1->engine().property_value("compute_xh", "background.color", 2).as_long(), forms::rgb(102, 147, 251));
    EXPECT_EQ(w.dw_1->engine().property_value("bz", "background.color", 1).as_long(), forms::rgb(255, 255, 255));
    EXPECT_EQ(w.dw_1->engine().property_value("pic", "background.color", 2).as_long(), forms::rgb(255, 255, 255));
  });
  with_window("W202501030001", [](w_repair_check_mr_pic& w) { EXPECT_EQ(w.dw_1->row_count(), 0); });
}

TEST_P(PictureWindow, AddPickSaveAndShow) {
  message_script boxes;
  with_window("W202501030001", [&](w_repair_check_mr_pic& w) {
    click(*w.cb_3);
    click(*w.cb_3);
    EXPECT_EQ(w.dw_1->row_count(), 2);
    EXPECT_EQ(w.dw_1->get_row(), 1);  // the new rows are not made current
    EXPECT_EQ(w.dw_1->get_item_string(2, "yw_code"), "W202501030001");
    EXPECT_EQ(w.of_select_picture(2), 1);  // the second new row, the current row elsewhere
    EXPECT_EQ(w.dw_1->get_item_string(2, "pic"), chosen);
    EXPECT_FALSE(w.dw_1->get_item_string(1, "pic").has_value());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].title, "请选择图片路径");
    EXPECT_EQ(asked[0].extension, "jpg");
    EXPECT_EQ(asked[0].filters,
              (std::vector<std::string>{"jpg Files (*.jpg)", "bmp Files (*.bmp)", "All Files (*.*)"}));
    // An unsaved row has no number yet: its picture view is empty.
    w.dw_1->set_row(2);
    w.of_show_current();
    EXPECT_EQ(w.dw_2->row_count(), 0);
    EXPECT_EQ(w.of_save(), 1);
    EXPECT_EQ(w.of_save(), 1);  // twice: stored once
    EXPECT_GT(w.dw_1->get_item_number(2, "xh").value_or(0), 0);
    w.of_show_current();
    ASSERT_EQ(w.dw_2->row_count(), 1);
    EXPECT_EQ(w.dw_2->get_item_string(1, "pic"), chosen);
    // Deleting the row shown leaves the picture in the view.
    click(*w.cb_4);
    EXPECT_EQ(w.dw_1->row_count(), 1);
    EXPECT_EQ(w.dw_2->row_count(), 1);
    EXPECT_EQ(w.of_save(), 1);
  });
  EXPECT_EQ(boxes.summary(), (std::vector<std::string>{"提示|数据保存成功...", "提示|数据保存成功...", "提示|数据保存成功..."}));
  // The first new row (no path) and nothing of the deleted one.
  EXPECT_EQ(stored("W202501030001"), 1);
  EXPECT_EQ(count("select count(*) from VN_qxqp_wtd_repair_pic where yw_code = 'W202501030001' and pic is null"), 1);
}

// A picture of one colour written to a file, its time a little later than any before.
void write_picture(const fs::path& file, QColor colour, QSize size) {
  static int later = 0;
  QImage img(size, QImage::Format_RGB32);
  img.fill(colour);
  ASSERT_TRUE(img.save(QString::fromStdString(file.string()), "JPEG", 95));
  fs::last_write_time(file, fs::file_time_type::clock::now() + std::chrono::seconds(++later));
}

// Where the view shows pixels of about that colour.
QRect extent_of(const QImage& view, QColor colour) {
  QRect r;
  for (int y = 0; y < view.height(); ++y)
    for (int x = 0; x < view.width(); ++x) {
      const QColor p = view.pixelColor(x, y);
      if (std::abs(p.red() - colour.red()) < 40 && std::abs(p.green() - colour.green()) < 40 &&
          std::abs(p.blue() - colour.blue()) < 40)
        r |= QRect(x, y, 1, 1);
    }
  return r;
}

TEST_P(PictureWindow, TheViewShowsAChangedFileAnotherFileAndASmallerCellAfresh) {
  const fs::path a = forms::testing::install_dir() / "carpics" / "changed.jpg";
  const fs::path b = forms::testing::install_dir() / "carpics" / "other.jpg";
  const QColor red(220, 20, 20), blue(20, 20, 220), green(20, 200, 20);
  write_picture(a, red, QSize(1600, 1200));
  write_picture(b, green, QSize(1600, 1200));
  exec("insert into VN_qxqp_wtd_repair_pic (yw_code, pic, bz) values ('W202501030001', '" + a.string() + "', '车头')");
  with_window("W202501030001", [&](w_repair_check_mr_pic& w) {
    w.dw_1->set_row(1);
    w.of_show_current();
    ASSERT_EQ(w.dw_2->row_count(), 1);
    // A landscape picture in the tall cell: as wide as the cell, 3:4 of that high.
    const int cell = forms::unit_to_pixel_x(std::stoi(w.dw_2->describe("pic.width")));
    const QRect shown = extent_of(forms::testing::grab_view(*w.dw_2), red);
    EXPECT_NEAR(shown.width(), cell, 2);
    EXPECT_NEAR(shown.height(), cell * 3 / 4, 2);
    EXPECT_TRUE(extent_of(forms::testing::grab_view(*w.dw_2), red) == shown);  // painted again alike
    // The file rewritten under the same name.
    write_picture(a, blue, QSize(1600, 1200));
    EXPECT_TRUE(extent_of(forms::testing::grab_view(*w.dw_2), red).isEmpty());
    EXPECT_EQ(extent_of(forms::testing::grab_view(*w.dw_2), blue), shown);
    // The row names another file.
    exec("update VN_qxqp_wtd_repair_pic set pic = '" + b.string() + "' where yw_code = 'W202501030001'");
    w.of_show_current();
    EXPECT_TRUE(extent_of(forms::testing::grab_view(*w.dw_2), blue).isEmpty());
    EXPECT_EQ(extent_of(forms::testing::grab_view(*w.dw_2), green).size(), shown.size());
    // A cell half as wide fits the picture again.
    ASSERT_EQ(w.dw_2->set_property("pic.width", "700"), "");
    const QRect smaller = extent_of(forms::testing::grab_view(*w.dw_2), green);
    EXPECT_NEAR(smaller.width(), forms::unit_to_pixel_x(700), 2);
    EXPECT_NEAR(smaller.height(), forms::unit_to_pixel_x(700) * 3 / 4, 2);
    // The file gone: nothing shown.
    fs::remove(b);
    EXPECT_TRUE(extent_of(forms::testing::grab_view(*w.dw_2), green).isEmpty());
  });
}

TEST_P(PictureWindow, SavingWithNoChangeStillCommitsAndSaysSo) {
  message_script boxes;
  with_window("W202501020001", [](w_repair_check_mr_pic& w) { EXPECT_EQ(w.of_save(), 1); });
  EXPECT_EQ(boxes.summary(), std::vector<std::string>{"提示|数据保存成功..."});
  EXPECT_FALSE(forms::sqlca().in_unit_of_work());
}

TEST_P(PictureWindow, ACancelledDialogOrATooLongPathChangesNothing) {
  const std::string long_path = "/" + std::string(200, 'p') + ".jpg";
  message_script boxes;
  with_window("W202501020001", [&](w_repair_check_mr_pic& w) {
    chosen.reset();
    EXPECT_EQ(w.of_select_picture(1), 0);
    chosen = long_path;
    EXPECT_EQ(w.of_select_picture(1), 0);
    EXPECT_EQ(w.dw_1->get_item_string(1, "pic"), "carpics\\demo_front.jpg");
    // Typed into the cell: refused there.
    w.dw_1->set_row(1);
    w.dw_1->set_column("pic");
    w.dw_1->set_text(std::string(201, 'q'));
    EXPECT_EQ(w.dw_1->accept_text(), -1);
    EXPECT_EQ(w.dw_1->get_item_string(1, "pic"), "carpics\\demo_front.jpg");
    // 200 characters (Chinese ones too) fit.
    std::string fits;
    for (int i = 0; i < 200; ++i) fits += "图";
    chosen = fits;
    EXPECT_EQ(w.of_select_picture(2), 1);
    EXPECT_EQ(w.of_save(), 1);
  });
  EXPECT_EQ(boxes.summary(), (std::vector<std::string>{"提示|图片路径不能超过200个字符！", "提示|图片路径不能超过200个字符！",
                                                       "提示|数据保存成功..."}));
}

TEST_P(PictureWindow, FailureAtEveryStatementAndCommitStoresNothingAndKeepsTheChanges) {
  for (int pass = 0;; ++pass) {
    SCOPED_TRACE(pass);
    bool saved = false;
    message_script boxes;
    with_window("W202501020001", [&](w_repair_check_mr_pic& w) {
      w.dw_1->delete_row(1);  // a DELETE
      w.dw_1->set_item(1, "bz", forms::value("左侧车身划痕"));  // an UPDATE
      click(*w.cb_3);  // an INSERT
      w.of_select_picture(2);
      forms::sqlca().fail_next_statement("injected failure", pass);
      saved = w.of_save() == 1;
      forms::sqlca().fail_next_statement("", 1000000);
      if (!saved) {
        EXPECT_EQ(w.dw_1->deleted_count(), 1);
        EXPECT_EQ(w.dw_1->modified_count(), 2);
        // The same save again stores it all.
        EXPECT_EQ(w.of_save(), 1);
        exec("delete from VN_qxqp_wtd_repair_pic; insert into VN_qxqp_wtd_repair_pic (yw_code, pic, bz) values "
             "('W202501020001', 'carpics\\demo_front.jpg', '车头'), ('W202501020001', 'carpics\\demo_side.bmp', '左侧车身')");
      }
    });
    EXPECT_FALSE(forms::sqlca().in_unit_of_work());
    if (saved) {
      EXPECT_EQ(stored("W202501020001"), 2);
      EXPECT_EQ(count("select count(*) from VN_qxqp_wtd_repair_pic where bz = '左侧车身划痕'"), 1);
      EXPECT_GE(pass, 3);
      break;
    }
    ASSERT_GE(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].title, "信息提示");
    EXPECT_EQ(boxes.shown()[0].text, "保存数据错误!");
    ASSERT_LT(pass, 10);
  }
  exec("delete from VN_qxqp_wtd_repair_pic");
  message_script boxes;
  with_window("W202501020001", [&](w_repair_check_mr_pic& w) {
    click(*w.cb_3);
    forms::sqlca().fail_next_commit("injected commit failure");
    EXPECT_EQ(w.of_save(), -1);
    EXPECT_EQ(w.dw_1->modified_count(), 1);
  });
  EXPECT_EQ(stored("W202501020001"), 0);
  EXPECT_EQ(boxes.summary(), std::vector<std::string>{"信息提示|保存数据错误!"});
}

TEST_P(PictureWindow, AnUnsavedOrderMayHavePicturesAndPicture2IsTheSameWindow) {
  bool ran = false;
  forms::testing::when_opened on("w_repair_check_mr_pic", [&](forms::window& win) {
    ran = true;
    auto& w = static_cast<w_repair_check_mr_pic&>(win);
    click(*w.cb_3);
    w.of_select_picture(1);
    message_script boxes;
    EXPECT_EQ(w.of_save(), 1);
    click(*w.cb_2);
    EXPECT_FALSE(w.is_open());
  });
  forms::open_with_parm("w_picture2", forms::value("K209901011200000001"));
  forms::testing::pump();
  EXPECT_TRUE(ran);
  EXPECT_EQ(stored("K209901011200000001"), 1);
}

TEST_P(PictureWindow, Screenshot) {
  if (is_postgresql()) GTEST_SKIP() << "one engine is enough for a picture";
  with_window("W202501020001", [](w_repair_check_mr_pic& w) {
    w.dw_1->set_row(2);
    w.of_show_current();
    const fs::path folder = forms::testing::binary_dir() / "screenshots" / "reception";
    fs::create_directories(folder);
    forms::testing::pump();
    EXPECT_TRUE(forms::testing::screenshot(w, folder / "w_repair_check_mr_pic.png"));
  });
}

FORMS_DATABASE_TEST_SUITE(PictureWindow);

}  // namespace
