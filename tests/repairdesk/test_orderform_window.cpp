// The test order form driven as a person would, on the demo database and each engine: a new order,
// a service item priced from the catalogue, a part from the catalogue picker, the services of card
// HY0001, the save, the order found again, its settlement sheet and car-out pass as PDFs, and the
// close question over a pending change. Pictures of the form go to <build>/screenshots.
#include <gtest/gtest.h>

#include <filesystem>

#include "appcore/globals/globals.h"
#include "baselib/uo_comctl_month_fordw_time.h"
#include "baselib/w_pick_list.h"
#include "baselib/win_report_choose_ckdj.h"
#include "forms/core/datetime.h"
#include "forms/sql/transaction.h"
#include "forms/testing/testing.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/automation.h"
#include "forms/ui/window.h"
#include "tests/baselib/baselib_fixture.h"
#include "repairdesk/orderform/popup.h"
#include "tests/repairdesk/w_test_order.h"

namespace {

namespace fs = std::filesystem;
using forms::testing::message_script;
using forms::testing::pump;
using forms::testing::when_opened;
using forms::value;

class order_window : public baselib_test::db_case {
 protected:
  void SetUp() override {
    db_case::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    forms::set_clock([] { return forms::datetime(forms::date(2025, 1, 2), forms::time(10, 30, 0)); });
    prints = forms::testing::install_dir() / "prints";
    forms::automation::set_print_to_folder(prints);
    w = forms::open<w_test_order>();
    ASSERT_TRUE(w.valid());
    pump();
  }
  static void user_edit(u_dw& dw, long row, const char* column, const char* text) {
    dw.set_row(row);
    dw.set_column(column);
    dw.set_text(text);
    ASSERT_EQ(dw.accept_text(), 1) << column;
  }
  static long long count(const std::string& sql) { return baselib_test::count(sql); }
  static void pick(forms::window& w, const std::vector<std::string>& texts) { baselib_test::pick(w, texts); }
  void shot(const char* name) {
    const fs::path dir = forms::testing::binary_dir() / "screenshots";
    fs::create_directories(dir);
    if (!is_postgresql()) forms::testing::screenshot(*w, dir / (std::string("orderform_") + name + ".png"));
  }
  fs::path prints;
  forms::ref<w_test_order> w;
};

TEST_P(order_window, a_new_order_from_the_first_item_to_the_car_out_pass) {
  // A new order of the day: the demo holds W202501020001.
  EXPECT_EQ(w->dw_1->get_item_string(1, "jsd_id"), "W202501020002");
  user_edit(*w->dw_1, 1, "cp", "川A77777");
  user_edit(*w->dw_1, 1, "cx", "大众朗逸");
  user_edit(*w->dw_1, 1, "cz", "王五");
  // A service item, priced from the catalogue as it is chosen.
  user_edit(*w->dw_2, 1, "xlxm", "全车打蜡");
  EXPECT_EQ(w->dw_2->get_item_decimal(1, "xlf"), forms::decimal(120));
  EXPECT_EQ(w->dw_2->get_item_decimal(1, "ssje"), forms::decimal(120));
  // A part from the catalogue picker.
  {
    when_opened on("w_car_part_select_jcsp", [](forms::window& p) { pick(p, {"P0001"}); });
    EXPECT_EQ(w->trigger_event("ue_wxpjadd").as_long(), 1);
  }
  ASSERT_EQ(w->dw_3->row_count(), 2);
  EXPECT_EQ(w->dw_3->get_item_string(1, "pjbm"), "P0001");
  EXPECT_EQ(w->dw_3->get_item_string(1, "pjmc"), "机油 5W-30 4L");
  EXPECT_EQ(w->dw_3->get_item_decimal(1, "je"), forms::decimal(180));
  // The services of card HY0001: 精致洗车 at no charge, above the item; the card holder's car.
  w->ddlb_1->set_text("HY0001&张三");
  {
    when_opened on("w_hygl_hyxx", [](forms::window& p) { pick(p, {"X001"}); });
    forms::testing::click(*w->cb_6);
    pump();
  }
  ASSERT_EQ(w->dw_2->row_count(), 2);
  EXPECT_EQ(w->dw_2->get_item_string(1, "xlxm"), "精致洗车");
  EXPECT_EQ(w->dw_2->get_item_decimal(1, "ssje"), forms::decimal::from_string("0.00"));
  EXPECT_EQ(w->dw_1->get_item_string(1, "cp"), "川A12345");
  EXPECT_EQ(w->dw_1->get_item_string(1, "hykh"), "HY0001");
  EXPECT_EQ(w->dw_8->row_count(), 1);
  shot("window_new_order");
  // The save: the card holder is a customer already, so nothing is asked; the card use is stored
  // with the order.
  {
    message_script boxes;
    EXPECT_EQ(w->ue_save(1), 1);
    EXPECT_TRUE(boxes.shown().empty()) << boxes.summary().front();
  }
  EXPECT_EQ(count("select count(*) from VN_qxqp_wtd_repair_main where yw_code = 'W202501020002'"), 1);
  EXPECT_EQ(count("select count(*) from VN_qxqp_wtd_repair_xiangmu where yw_code = 'W202501020002'"), 2);
  EXPECT_EQ(count("select count(*) from vn_qxqp_car_repair_part where yw_code = 'W202501020002'"), 1);
  EXPECT_EQ(count("select count(*) from hykckxfmx where cz_id = 'W202501020002'"), 1);
  EXPECT_EQ(count("select count(*) from VN_qxqp_wtd_repair_main where yw_code = 'W202501020002' and zje = 300"), 1);
  // A new order, then the saved one found again. The new order leaves no card use of the one before.
  w->ue_insert();
  EXPECT_EQ(w->dw_2->row_count(), 1);
  EXPECT_EQ(w->dw_8->row_count(), 0);
  EXPECT_EQ(w->istr_select.ld_zk, forms::decimal(0));
  {
    when_opened on("w_wtd_repair_wtd_query_new", [](forms::window& q) {
      auto& p = dynamic_cast<w_pick_list&>(q);
      p.of_search("W202501020002");
      p.dw_1->set_row(1);
      p.of_ok();
    });
    w->ue_find();
    pump();
  }
  EXPECT_EQ(w->dw_1->get_item_string(w->dw_1->get_row(), "yw_code"), "W202501020002");
  EXPECT_EQ(w->dw_2->row_count(), 2);
  EXPECT_EQ(w->dw_3->row_count(), 1);
  shot("window_found_order");
  // The settlement sheet and the car-out pass, each printed from the chooser to a PDF.
  auto print_from_chooser = [](forms::window& c) {
    EXPECT_EQ(dynamic_cast<win_report_choose_ckdj&>(c).of_print(false), 1);
    forms::close(&c);
  };
  {
    when_opened on("win_report_choose_ckdj", print_from_chooser);
    w->ue_print();
    pump();
  }
  {
    when_opened on("win_report_choose_ckdj", print_from_chooser);
    forms::testing::click(*w->cb_7);
    pump();
  }
  EXPECT_TRUE(fs::exists(prints / "dw_repair_check_jsd_print5_1.pdf"));
  EXPECT_TRUE(fs::exists(prints / "dw_repair_check_jsd_fxt_1.pdf"));
  EXPECT_EQ(count("select count(*) from VN_qxqp_wtd_repair_main where yw_code = 'W202501020002' and cc_date = '2025-01-02'"),
            1);
  // Closing with a remark typed: Cancel keeps the form, No closes it and stores nothing.
  user_edit(*w->dw_6, 1, "nr2", "下次保养提醒");
  {
    message_script boxes({3});
    EXPECT_EQ(forms::close(w.get()), -1);
    EXPECT_EQ(boxes.summary(), std::vector<std::string>{"关闭|保存所做的改变?"});
    EXPECT_TRUE(w.valid());
  }
  {
    message_script boxes({2});
    EXPECT_EQ(forms::close(w.get()), 1);
    EXPECT_FALSE(w.valid());
  }
  EXPECT_EQ(count("select count(*) from VN_qxqp_wtd_beizhu where nr2 = '下次保养提醒'"), 0);
}

TEST_P(order_window, a_new_plate_registers_a_customer_and_the_close_question_saves) {
  user_edit(*w->dw_1, 1, "cp", "川A88888");
  user_edit(*w->dw_1, 1, "cx", "丰田卡罗拉");
  user_edit(*w->dw_2, 1, "xlxm", "四轮定位");
  // Yes to the close question saves; Yes to the new customer registers it under the operator.
  message_script boxes({1, 1});
  EXPECT_EQ(forms::close(w.get()), 1);
  EXPECT_EQ(boxes.summary(),
            (std::vector<std::string>{"关闭|保存所做的改变?", "提示信息|新增加客户自动添加到客户信息中吗?"}));
  EXPECT_EQ(count("select count(*) from VN_qxqp_wtd_repair_main where cp = '川A88888'"), 1);
  EXPECT_EQ(count("select count(*) from BA_qxqp_repair_repaircustomer_info where mc = '川A88888' and 录入人 = '0001' and "
                  "customer_id = 'KH-250102-0001-0001'"),
            1);
}

TEST_P(order_window, date_cells_drop_down_one_calendar_under_the_cell) {
  // The header's settlement time: the calendar opens under the cell with its value and writes the
  // day picked at the time the cell held.
  w->dw_1->set_item(1, "js_date", value(forms::datetime(forms::date(2025, 1, 2), forms::time(11, 30, 0))));
  w->dw_1->set_row(1);
  w->dw_1->set_column("js_date");
  EXPECT_EQ(w->dw_1->trigger_event("ue_dropdown").as_long(), 1);
  auto first = forms::last_instance<uo_comctl_month_fordw_time>();
  ASSERT_TRUE(first.valid());
  EXPECT_EQ(first->x(), orderform::popup_x(*w->dw_1, "js_date", first->width(), w.get()));
  EXPECT_EQ(first->y(), orderform::popup_y(*w->dw_1, "js_date", first->height(), w.get(), true));
  shot("window_calendar");
  // A second drop-down (the items grid's completion time) closes the first calendar.
  w->dw_2->set_row(1);
  w->dw_2->set_column("wg_date");
  EXPECT_EQ(w->dw_2->trigger_event("ue_dropdown").as_long(), 1);
  EXPECT_FALSE(first.valid());
  auto second = forms::last_instance<uo_comctl_month_fordw_time>();
  ASSERT_TRUE(second.valid());
  EXPECT_EQ(second->of_pick(forms::date(2025, 1, 5)), 1);
  EXPECT_EQ(w->dw_2->get_item_datetime(1, "wg_date"), forms::datetime(forms::date(2025, 1, 5), forms::time()));
  // A column without a calendar: nothing opens.
  w->dw_1->set_column("cp");
  EXPECT_EQ(w->dw_1->trigger_event("ue_dropdown").as_long(), 0);
  EXPECT_FALSE(forms::last_instance<uo_comctl_month_fordw_time>().valid());
}

FORMS_DATABASE_TEST_SUITE(order_window);

}  // namespace
