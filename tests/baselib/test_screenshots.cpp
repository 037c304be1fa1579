// Pictures of every stand-in window as the user sees it, on the demo database, into
// <build>/screenshots/baselib (run under Xvfb for the real look; offscreen they are drawn too).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "appcore/globals/globals.h"
#include "appcore/globals/structures.h"
#include "baselib/u_dw.h"
#include "baselib/uo_comctl_month_fordw_time.h"
#include "baselib/w_pick_list.h"
#include "forms/dwui/datawindow.h"
#include "forms/testing/testing.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/window.h"
#include "tests/baselib/baselib_fixture.h"

namespace {

namespace fs = std::filesystem;
using baselib_test::open_and_drive;

// Opens each window in a table by class name with the parameter it takes and saves one picture per
// class. open_and_drive runs a callback while the window is up, and that callback hands the window
// to shoot, which writes the png. The last part opens a host window of its own, whose filled grid
// is the parameter of the export and filter windows and then the target of the calendar object.
// The host therefore has to stay open until the last picture is taken.
class w_t_cal_host : public forms::window {
  FORMS_CLASS(w_t_cal_host, forms::window)

 public:
  u_dw* dw_1;
  w_t_cal_host() {
    set_title("日历");
    resize(1700, 1200);
    dw_1 = add<u_dw>("dw_1", 20, 20, 1600, 200);
    dw_1->set_dataobject("d_pick_wtd_query");
  }
};

class Screenshots : public baselib_test::db_case {
 protected:
  // Creating a directory that already exists is no error, so shoot can ask for the folder at each
  // picture.
  static fs::path folder() {
    const fs::path f = forms::testing::binary_dir() / "screenshots" / "baselib";
    fs::create_directories(f);
    return f;
  }
  // Pending events run first, so the picture shows the window after its posted work. A picture
  // that fails is recorded under its name and the remaining windows are still drawn.
  static void shoot(forms::window& w, const std::string& name) {
    forms::testing::pump();
    EXPECT_TRUE(forms::testing::screenshot(w, folder() / (name + ".png"))) << name;
  }
};

TEST_P(Screenshots, EveryStandInWindow) {
  if (is_postgresql()) GTEST_SKIP() << "one engine is enough for pictures";
  st_fk fk;
  fk.khmc = "张三";
  fk.yw_code = "W202501020001";
  fk.zje = forms::decimal(230);
  fk.cp = "川A12345";
  fk.khcode = "KH-250101-0001-0001";
  str_print p;
  p.retrieve1 = "W202501020001";
  p.name = "结算单A--单双栏";
  p.dw_object = "dw_repair_check_jsd_print5";
  p.name1 = "结算单A--单双栏";
  p.dw_object1 = "dw_repair_check_jsd_print5";
  p.name2 = "结算单B--单栏";
  p.dw_object2 = "dw_repair_check_jsd_print4_wl";
  str_select req;
  req.ls_ywcode = "W202501020001";
  req.is_chepaino_kx = "川A12345";
  req.is_chezhuname_kx = "张三";
  req.is_flag_kx = "M";
  // To add a window, add a row: parm must have the form the window reads, either a structure, a
  // plain string, or an empty value where nothing is passed.
  const struct {
    const char* cls;
    forms::value parm;
  } windows[] = {
      {"w_wtd_repair_wtd_query_new", forms::value::structure_of(str_select{})},
      {"w_wtd_repair_wtd_query_new_jsd", forms::value::structure_of(str_select{})},
      {"w_bus_sel", forms::value("S")},
      {"w_car_part_select_jcsp", forms::value("M")},
      {"w_type_query", forms::value("M")},
      {"w_hykh_find", forms::value()},
      {"w_hygl_hyxx", forms::value("HY0001")},
      {"w_wtd_repair_wxll_main_kx", forms::value::structure_of(req)},
      {"w_repair_check_jsd_fukuan", forms::value::structure_of(fk)},
      {"w_car_cw_ysjsd_customer_vip_public", forms::value::structure_of(fk)},
      {"w_repair_check_jsd_bx", forms::value("W202501020001")},
      {"w_repair_check_jsd_sp", forms::value()},
      {"w_repair_check_jsd_fb", forms::value()},
      {"win_report_choose_ckdj", forms::value::structure_of(p)},
      {"w_wtd_repair_pgd", forms::value("W202501020001")},
      {"w_wtdmx_yyfx", forms::value("川A12345")},
      {"w_repair_check_fwls", forms::value("川A12345")},
      {"w_wtdmx_gzfx", forms::value("W202501020001")},
      {"w_wtd_bz", forms::value("wtd")},
  };
  for (const auto& w : windows) {
    SCOPED_TRACE(w.cls);
    // A window that cannot be opened ends the whole test here, unlike a failed picture.
    ASSERT_TRUE(open_and_drive(w.cls, w.parm, [&](forms::window& win) {
      // Lists with two or more rows get row 2 checked, so the picture shows a marked row; the
      // count test keeps row 2 in range.
      if (auto* pick = dynamic_cast<w_pick_list*>(&win); pick && pick->dw_1->row_count() > 1) pick->of_check(2, true);
      shoot(win, w.cls);
    }));
  }
  // The export and the filter of a grid's rows, and the calendar under a cell.
  forms::ref<w_t_cal_host> host = forms::open<w_t_cal_host>();
  // The transaction has to be set before retrieve, which reads through it.
  host->dw_1->settransobject(forms::sqlca());
  host->dw_1->retrieve();
  for (const char* cls : {"w_dw_export", "w_set_dwfilter"}) {
    SCOPED_TRACE(cls);
    ASSERT_TRUE(open_and_drive(cls, forms::value(forms::ref<forms::datawindow>(host->dw_1)),
                               [&](forms::window& win) { shoot(win, cls); }));
  }
  auto nvo = forms::create<nvo_month_dw>();
  nvo->idw_datawindow = host->dw_1;
  nvo->ld_datetime = forms::datetime(forms::date(2025, 1, 2), forms::time(10, 5, 0));
  // The grid spans y 20 to 220 (top 20, height 200), so 240 puts the calendar 20 units below it.
  host->open_user_object_with_parm<uo_comctl_month_fordw_time>(forms::value(forms::ref<nvo_month_dw>(nvo.get())), 40, 240);
  shoot(*host, "uo_comctl_month_fordw_time");
}

FORMS_DATABASE_TEST_SUITE(Screenshots);

}  // namespace
