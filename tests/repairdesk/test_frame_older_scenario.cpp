// A shop that works in the older frame: the sign-in opens w_mdi_main_mr (the setting [frame]
// class), the map greets the demo operator and the reminders window opens over it; the card-expiry
// list is exported to a workbook and read back, filtered to one card, handed to the SMS window
// and previewed to a PDF; the stock warnings list P0002 with the SMS button off; the map's groups
// filter its functions and a function opens as a sheet that keeps the frame open; the exit label's
// question answered No keeps everything; a re-login as the cashier reopens the frame walked for
// her. Then the second frame: no reminders, and every item open for "0000".
#include <gtest/gtest.h>

#include <QProcess>
#include <filesystem>
#include <string>
#include <vector>

#include "appcore/globals/globals.h"
#include "baselib/w_dw_export.h"
#include "baselib/w_set_dwfilter.h"
#include "forms/core/datetime.h"
#include "forms/core/text.h"
#include "forms/sql/transaction.h"
#include "forms/testing/testing.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/automation.h"
#include "forms/ui/file_dialog.h"
#include "forms/ui/menu.h"
#include "repairdesk/frame/w_login.h"
#include "repairdesk/frame/w_main_mr.h"
#include "repairdesk/frame/w_mdi_child_mr.h"
#include "repairdesk/frame/w_mdi_main_mr.h"
#include "repairdesk/frame/w_xxtx_mr.h"
#include "smsdesk/w_sms_main_new.h"
#include "tests/repairdesk/frame_fixture.h"

namespace {

namespace fs = std::filesystem;
using forms::testing::click;
using forms::testing::message_script;
using forms::testing::when_opened;
using frame_test::windows_of;

std::string python_reads(const std::string& script, const fs::path& file) {
  QProcess p;
  p.start("python3", {"-c", QString::fromStdString(script), QString::fromStdString(file.string())});
  p.waitForFinished(30000);
  return p.readAllStandardOutput().toStdString();
}

int coded_items_open(forms::window& frame, int* closed = nullptr) {
  int open = 0, shut = 0;
  for (forms::menu* entry : frame.menuid()->item())
    for (forms::menu* m : entry->item())
      if (!forms::trim(m->tag()).empty()) (m->enabled() ? open : shut)++;
  if (closed) *closed = shut;
  return open;
}

forms::menu* find_item(forms::menu& m, const std::string& name) {
  for (forms::menu* c : m.item()) {
    if (c->name() == name) return c;
    if (forms::menu* f = find_item(*c, name)) return f;
  }
  return nullptr;
}

class OlderScenario : public frame_test::demo_test {
 protected:
  void SetUp() override {
    // The demo's dates and the windows' today are the same day.
    forms::set_clock([] { return forms::datetime(forms::date(2024, 3, 5), forms::time(9, 30, 0)); });
    demo_test::SetUp();
  }
  void TearDown() override {
    forms::set_file_dialog_answerer(nullptr);
    forms::automation::set_print_to_folder(std::nullopt);
    forms::reset_clock();
    demo_test::TearDown();
  }
};

TEST_F(OlderScenario, TheDemoShopWorksInTheOlderFrame) {
  frame_test::write_settings("[frame]\nclass = w_mdi_main_mr\n");
  const fs::path out = dir / "导出";
  fs::create_directories(out);

  // Sign-in as the demo operator.
  message_script boxes;
  {
    when_opened sign_in("w_login_mr", [](forms::window& w) {
      auto& l = static_cast<w_login_mr&>(w);
      l.sle_password->set_text("123456");
      click(*l.cb_1);
    });
    forms::open("w_login_mr");
    forms::testing::pump();
  }
  ASSERT_EQ(windows_of("w_mdi_main_mr").size(), 1u);
  auto* frame = static_cast<w_mdi_main_mr*>(windows_of("w_mdi_main_mr").front());
  EXPECT_TRUE(windows_of("w_main_navig_mr").empty());
  auto map = forms::last_instance<w_mdi_child_mr>();
  ASSERT_TRUE(map.valid());
  EXPECT_EQ(map->dw_1->describe("t_func1.color"), "16711680");
  EXPECT_EQ(map->dw_1->describe("t_flag.text"), "上午好!");
  EXPECT_EQ(frame->uo_statusbar->part_text(2), "演示员(0001)");

  // The reminders: the card-expiry page, HY0011 (5 days) and HY0001 (20 days).
  ASSERT_EQ(windows_of("w_xxtx_mr").size(), 1u);
  auto* w = static_cast<w_xxtx_mr*>(windows_of("w_xxtx_mr").front());
  EXPECT_EQ(w->tab_1->selectedtab(), 1);
  forms::datawindow& expiry = *w->dw[0];
  ASSERT_EQ(expiry.row_count(), 2);
  EXPECT_EQ(expiry.get_item_string(1, "hykb_kh"), "HY0011");
  EXPECT_EQ(expiry.get_item_string(2, "hykb_kh"), "HY0001");

  // Exported to a workbook and read back.
  forms::set_file_dialog_answerer([&](const forms::file_dialog_request&) { return (out / "卡到期提醒").string(); });
  {
    when_opened export_it("w_dw_export", [](forms::window& x) {
      auto& e = static_cast<w_dw_export&>(x);
      EXPECT_TRUE(e.rb_xlsx->checked());
      click(*e.cb_export);
    });
    click(*w->cb_4);
  }
  const fs::path workbook = out / "卡到期提醒.xlsx";
  ASSERT_TRUE(fs::exists(workbook));
  const std::string xml = python_reads(
      "import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); "
      "print(z.read('xl/sharedStrings.xml').decode()); print(z.read('xl/worksheets/sheet1.xml').decode())",
      workbook);
  for (const char* text : {"卡号", "持卡人", "手机号码", "到期日期", "HY0011", "HY0001", "13900000011", "王五"})
    EXPECT_NE(xml.find(text), std::string::npos) << text;

  // Filtered to one card.
  {
    when_opened filter_it("w_set_dwfilter", [](forms::window& x) {
      auto& f = static_cast<w_set_dwfilter&>(x);
      f.ddlb_col[0]->selectitem(1);  // 卡号
      for (int i = 1; i <= f.ddlb_op[0]->totalitems(); ++i)
        if (f.ddlb_op[0]->text(i) == "=") f.ddlb_op[0]->selectitem(i);
      f.sle_value[0]->set_text("HY0011");
      click(*f.cb_ok);
    });
    click(*w->cb_1);
  }
  ASSERT_EQ(expiry.row_count(), 1);

  // Handed to the SMS window, which shows the number and clears the hand-over when it closes.
  std::string shown, count;
  {
    when_opened sms("w_sms_main_new", [&](forms::window& x) {
      auto& s = static_cast<w_sms_main_new&>(x);
      shown = s.sle_mobile->text();
      count = s.st_6->text();
      click(*s.cb_2);  // 取消关闭
    });
    click(*w->cb_3);
  }
  EXPECT_EQ(shown, "13900000011");
  EXPECT_EQ(count, "1");
  EXPECT_EQ(is_电话号码, "");
  EXPECT_EQ(is_shoujicount, 0);

  // Previewed to a PDF.
  const fs::path pdfs = dir / "pdf";
  fs::create_directories(pdfs);
  forms::automation::set_print_to_folder(pdfs);
  click(*w->cb_2);
  forms::testing::pump();
  ASSERT_TRUE(fs::exists(pdfs / "d_hy_hykdqtx_1.pdf"));
  EXPECT_GT(fs::file_size(pdfs / "d_hy_hykdqtx_1.pdf"), 1000u);

  // The stock warnings: P0002, and no SMS.
  w->tab_1->selecttab(6);
  ASSERT_EQ(w->dw[5]->row_count(), 1);
  EXPECT_EQ(w->dw[5]->get_item_string(1, "pjbm"), "P0002");
  EXPECT_FALSE(w->cb_3->enabled());
  click(*w->cb_5);
  EXPECT_TRUE(windows_of("w_xxtx_mr").empty());

  // The map: 配 件 管 理 filters it; 库存查询 of 库 存 管 理 opens as a sheet.
  frame->widget()->setWindowState(Qt::WindowNoState);
  frame->widget()->setGeometry(0, 0, 1366, 768);
  map->setfocus();
  forms::testing::pump();
  frame_test::click(*map->dw_1, "t_func4");
  EXPECT_EQ(map->dw_1->describe("t_cur.text"), "当前位置：配 件 管 理");
  ASSERT_GT(map->dw_1->row_count(), 0);
  for (long r = 1; r <= map->dw_1->row_count(); ++r) EXPECT_EQ(map->dw_1->get_item_string(r, "purview_typeno"), "04");
  frame_test::click(*map->dw_1, "t_func6");
  long row = 0;
  for (long r = 1; r <= map->dw_1->row_count(); ++r)
    if (map->dw_1->get_item_string(r, "purviewno") == "0601") row = r;
  ASSERT_GT(row, 0);
  frame_test::click(*map->dw_1, "purviewname", row);
  ASSERT_EQ(windows_of("w_car_kucun_case_search").size(), 1u);
  forms::window* sheet = windows_of("w_car_kucun_case_search").front();
  EXPECT_TRUE(sheet->is_sheet());
  EXPECT_EQ(sheet->parentwindow().get(), frame);

  // The work sheet refuses the frame's close; closed, the exit label asks and No keeps all.
  message_script close_boxes({1, 2});
  EXPECT_EQ(forms::close(frame), -1);
  forms::close(sheet);
  map->setfocus();
  forms::testing::pump();
  frame_test::click(*map->dw_1, "t_func11");
  EXPECT_EQ(close_boxes.summary(),
            (std::vector<std::string>{"睿岱川汽车美容管理系统V8.0|请先关闭窗口----【库存查询】。",
                                      "关闭系统|睿岱川汽车美容管理系统V8.0是否确定退出?"}));
  ASSERT_EQ(windows_of("w_mdi_main_mr").size(), 1u);
  EXPECT_TRUE(map.valid() && map->is_open());
  int closed = -1;
  coded_items_open(*frame, &closed);
  EXPECT_EQ(closed, 0);  // the demo operator holds every item

  // 重新登录 as the cashier: the frame of the same class again, walked for her.
  forms::menu* relogin = find_item(*frame->menuid(), "m_s_reenter");
  ASSERT_NE(relogin, nullptr);
  {
    when_opened reclose("w_xxtx_mr", [](forms::window& x) { forms::close(&x); });
    when_opened login("w_login", [](forms::window& x) {
      auto& l = static_cast<w_login&>(x);
      l.ddlb_1->setfocus();
      l.ddlb_1->selectitem(2);
      l.ddlb_1->trigger_event("selectionchanged", {forms::value(2)});
      l.sle_password->set_text("123456");
      click(*l.cb_1);
    });
    relogin->trigger_event("clicked");
    forms::testing::pump();
  }
  ASSERT_EQ(windows_of("w_mdi_main_mr").size(), 1u);
  auto* cashier = static_cast<w_mdi_main_mr*>(windows_of("w_mdi_main_mr").front());
  EXPECT_NE(cashier, frame);
  EXPECT_EQ(cashier->uo_statusbar->part_text(2), "收银员(0002)");
  EXPECT_EQ(coded_items_open(*cashier), 4);
  EXPECT_EQ(forms::last_instance<w_mdi_child_mr>()->parentwindow().get(), cashier);
  forms::testing::close_all_windows();

  // The second frame for "0000": no reminders, and every item of the second level open.
  frame_test::sign_in("0000", "系统管理员");
  auto second = forms::open<w_main_mr>();
  forms::testing::pump();
  ASSERT_TRUE(second.valid());
  EXPECT_TRUE(windows_of("w_xxtx_mr").empty());
  for (forms::menu* entry : second->menuid()->item())
    for (forms::menu* m : entry->item()) EXPECT_TRUE(m->enabled()) << m->name();
}

}  // namespace
