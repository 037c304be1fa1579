// The order's save: everything or nothing on each engine, with a failure injected at every
// statement and at each COMMIT; renumbering of a taken number; customer codes that clash; the
// header written by key and changed columns.
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "forms/sql/transaction.h"
#include "forms/testing/ui_testing.h"
#include "repairdesk/orderform/loading.h"
#include "repairdesk/orderform/numbering.h"
#include "repairdesk/orderform/save.h"
#include "tests/repairdesk/order_scenario.h"
#include "tests/repairdesk/orderform_fixture.h"

using namespace orderform;
using forms::sqlca;
using forms::value;
using order_scenario::fill_new_order;
using order_scenario::make_order;
using order_scenario::save_like_quick_repair;

namespace {

constexpr const char* failure_text = "failure injected";
const std::string failure_box = "正在存盘...|存盘失败，请稍后再存!";

class save_test : public orderform_test::core_test {
 protected:
  // What the database holds of one order: header, items, parts, fees, remarks, claims, card uses,
  // customers.
  std::array<long long, 8> stored(const std::string& number) {
    const std::string n = "'" + number + "'";
    return {count("select count(*) from VN_qxqp_wtd_repair_main where yw_code = " + n),
            count("select count(*) from VN_qxqp_wtd_repair_xiangmu where yw_code = " + n),
            count("select count(*) from vn_qxqp_car_repair_part where yw_code = " + n),
            count("select count(*) from VN_qxqp_wtd_repair_otherfree where yw_code = " + n),
            count("select count(*) from VN_qxqp_wtd_beizhu where yw_code = " + n),
            count("select count(*) from VN_qxqp_wtd_repair_baoxian where yw_code = " + n),
            count("select count(*) from hykckxfmx where cz_id = " + n),
            count("select count(*) from BA_qxqp_repair_repaircustomer_info")};
  }
  static void disarm() {
    sqlca().fail_next_statement("never", INT_MAX);
  }
  // The settlement form's save of the order, cleaned and stamped: its lines in the order's unit of
  // work, the remarks, claims and card uses after them, a taken number renumbered by the server time.
  static save_request settlement_request(order_scenario::order& o) {
    stamp_and_clean(o.grids.header(), standard_line_keys(o.grids), o.grids[7], true);
    save_request r;
    r.trans = &sqlca();
    r.header = o.grids.header();
    r.lines = o.grids.pick({2, 3, 4});
    r.further = o.grids.pick({6, 7, 8});
    r.rule = numbering::k_server_time;
    r.carriers = standard_carriers(o.grids);
    return r;
  }
  void wipe() {
    for (const char* t : {"VN_qxqp_wtd_repair_main", "VN_qxqp_wtd_repair_xiangmu", "vn_qxqp_car_repair_part",
                          "VN_qxqp_wtd_repair_otherfree", "VN_qxqp_wtd_beizhu", "VN_qxqp_wtd_repair_baoxian", "hykckxfmx",
                          "BA_qxqp_repair_repaircustomer_info"})
      exec(std::string("delete from ") + t);
  }
};

const std::array<long long, 8> nothing{0, 0, 0, 0, 0, 0, 0, 0};
const std::array<long long, 8> everything{1, 1, 1, 1, 1, 1, 1, 1};
const std::array<long long, 8> main_only{1, 1, 1, 1, 0, 0, 0, 1};

TEST_P(save_test, a_new_order_is_stored_whole) {
  auto o = make_order(form_kind::quick);
  fill_new_order(*o, "W202501020001", "川A77777");
  // A blank line of each grid goes.
  o->grids[2].insert_row(0);
  o->grids[6].insert_row(0);
  forms::testing::message_script boxes;
  const save_outcome out = save_like_quick_repair(*o);
  ASSERT_EQ(out.result, 1);
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(out.number, "W202501020001");
  EXPECT_EQ(stored("W202501020001"), everything);
  EXPECT_EQ(text("select djzt from VN_qxqp_wtd_repair_main"), "未结算");
  EXPECT_EQ(text("select llzt from VN_qxqp_wtd_repair_main"), "已领料");
  EXPECT_EQ(text("select jz_bj from VN_qxqp_wtd_repair_xiangmu"), "O");
  EXPECT_EQ(text("select zje from VN_qxqp_wtd_repair_main").value_or("").substr(0, 3), "400");
  EXPECT_EQ(text("select 录入人 from BA_qxqp_repair_repaircustomer_info"), "07");
  for (int n : {1, 2, 3, 4, 6, 7, 8}) EXPECT_EQ((*o)[n].modified_count() + (*o)[n].deleted_count(), 0) << n;
  EXPECT_FALSE(sqlca().in_unit_of_work());
}

TEST_P(save_test, a_failure_at_any_statement_stores_all_or_nothing) {
  // pass p fails the (p+1)-th statement from the start of the save; past the save's last statement
  // nothing fails, and five whole saves in a row end the walk.
  int main_failures = 0, further_failures = 0, whole_in_a_row = 0;
  for (int pass = 0; pass < 80 && whole_in_a_row < 5; ++pass) {
    wipe();
    auto o = make_order(form_kind::quick);
    fill_new_order(*o, "W202501020001", "川A77777");
    forms::testing::message_script boxes;
    sqlca().fail_next_statement(failure_text, pass);
    const save_outcome out = save_like_quick_repair(*o);
    disarm();
    EXPECT_FALSE(sqlca().in_unit_of_work()) << pass;
    const auto now = stored("W202501020001");
    if (out.result == 1) {
      EXPECT_EQ(now, everything) << pass;
      EXPECT_TRUE(boxes.shown().empty()) << pass;
      ++whole_in_a_row;
      continue;
    }
    whole_in_a_row = 0;
    ASSERT_EQ(boxes.summary(), std::vector<std::string>{failure_box}) << pass;
    if (out.further_failed) {
      // The order and its lines are committed; the remark, claims and card use wait in their grids.
      ++further_failures;
      EXPECT_EQ(now, main_only) << pass;
      EXPECT_GT((*o)[6].modified_count() + (*o)[7].modified_count() + (*o)[8].modified_count(), 0) << pass;
    } else {
      ++main_failures;
      EXPECT_EQ(now, nothing) << pass;
      EXPECT_GT((*o)[1].modified_count(), 0) << pass;
      EXPECT_GT((*o)[2].modified_count(), 0) << pass;
    }
    // The next save sends everything again, once.
    const save_outcome again = save_like_quick_repair(*o);
    ASSERT_EQ(again.result, 1) << pass;
    EXPECT_EQ(stored("W202501020001"), everything) << pass;
  }
  // The customer, the header and three line grids; the remark, claims and card use.
  EXPECT_GE(main_failures, 5);
  EXPECT_GE(further_failures, 3);
  EXPECT_EQ(whole_in_a_row, 5);
}

TEST_P(save_test, a_failed_order_commit_stores_nothing) {
  auto o = make_order(form_kind::quick);
  fill_new_order(*o, "W202501020001", "川A77777");
  forms::testing::message_script boxes;
  sqlca().fail_next_commit(failure_text);
  const save_outcome out = save_like_quick_repair(*o);
  EXPECT_EQ(out.result, -1);
  EXPECT_FALSE(out.further_failed);
  EXPECT_EQ(boxes.summary(), std::vector<std::string>{failure_box});
  EXPECT_EQ(stored("W202501020001"), nothing);
  ASSERT_EQ(save_like_quick_repair(*o).result, 1);
  EXPECT_EQ(stored("W202501020001"), everything);
}

TEST_P(save_test, a_failed_further_grid_keeps_its_change_and_leaves_the_order_stored) {
  auto o = make_order(form_kind::quick);
  fill_new_order(*o, "W202501020001", "川A77777");
  ASSERT_EQ(save_like_quick_repair(*o).result, 1);
  (*o)[6].set_item(1, "nr2", value("已联系客户"));
  (*o)[1].set_item(1, "czdh", value("13911111111"));
  // The remarks grid's update begins after the order's own writes: its statement fails.
  (*o)[6].set_accept_text([] {
    sqlca().fail_next_statement(failure_text);
    return 1;
  });
  forms::testing::message_script boxes;
  const save_outcome out = save_like_quick_repair(*o);
  (*o)[6].set_accept_text({});
  EXPECT_EQ(out.result, -1);
  EXPECT_TRUE(out.further_failed);
  EXPECT_EQ(boxes.summary(), std::vector<std::string>{failure_box});
  EXPECT_EQ(text("select czdh from VN_qxqp_wtd_repair_main"), "13911111111");
  EXPECT_EQ(text("select nr2 from VN_qxqp_wtd_beizhu"), "客户自带机油");
  EXPECT_EQ((*o)[6].modified_count(), 1);
  EXPECT_EQ((*o)[1].modified_count(), 0);
  ASSERT_EQ(save_like_quick_repair(*o).result, 1);
  EXPECT_EQ(text("select nr2 from VN_qxqp_wtd_beizhu"), "已联系客户");
  EXPECT_EQ(count("select count(*) from VN_qxqp_wtd_beizhu"), 1);
}

TEST_P(save_test, a_failed_order_commit_stores_nothing_and_restores_the_customer_code) {
  auto o = make_order(form_kind::settlement);
  fill_new_order(*o, "K202501021030001234", "川A88888");
  (*o)[1].set_item(1, "khcode", value::null(forms::value_type::string));
  const std::string code = next_customer_code(sqlca(), settlement_customer_codes, "07");
  save_request r = settlement_request(*o);
  r.khcode_before = std::optional<std::string>();
  customer_row c;
  c.mc = "川A88888";
  c.customer_id = code;
  r.pre_writes = [&](forms::transaction& t) {
    o->grids[1]->set_item(1, "khcode", value(code));  // wf_get_code writes the header
    return insert_customer(t, c, "07");
  };
  forms::testing::message_script boxes;
  sqlca().fail_next_commit(failure_text);
  EXPECT_EQ(save_unit(r).result, -1);
  EXPECT_EQ(boxes.summary(), std::vector<std::string>{failure_box});
  EXPECT_EQ(count("select count(*) from BA_qxqp_repair_repaircustomer_info"), 0);
  EXPECT_EQ(count("select count(*) from VN_qxqp_wtd_repair_main"), 0);
  // The code is gone again, so the next save registers the customer.
  EXPECT_FALSE((*o)[1].get_item_string(1, "khcode").has_value());
  ASSERT_EQ(save_unit(r).result, 1);
  EXPECT_EQ(text("select khcode from VN_qxqp_wtd_repair_main"), code);
  EXPECT_EQ(text("select customer_id from BA_qxqp_repair_repaircustomer_info"), code);
}

TEST_P(save_test, a_taken_number_is_renumbered_and_restamped) {
  // Another workstation stored W202501020001 meanwhile.
  exec("insert into VN_qxqp_wtd_repair_main (yw_code, jsd_id, cp) values ('W202501020001', 'W202501020001', '川A1')");
  auto o = make_order(form_kind::reception);
  fill_new_order(*o, "W202501020001", "川A77777");
  // The quotation this order was made from carries the number too.
  exec("insert into VN_qxqp_bjd_repair_main (yw_code, cp) values ('BJ1', '川A77777')");
  ASSERT_EQ((*o)[9].retrieve({value("BJ1")}), 1);
  (*o)[9].set_item(1, "jsd_id", value("W202501020001"));
  forms::testing::message_script boxes;
  const save_outcome out = save_like_quick_repair(*o);
  ASSERT_EQ(out.result, 1);
  EXPECT_TRUE(out.renumbered);
  EXPECT_EQ(out.number, "W202501020002");
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(stored("W202501020002"), everything);
  EXPECT_EQ(text("select jsd_id from VN_qxqp_bjd_repair_main where yw_code = 'BJ1'"), "W202501020002");
  EXPECT_EQ((*o)[1].get_item_string(1, "jsd_id"), "W202501020002");
  EXPECT_EQ(count("select count(*) from VN_qxqp_wtd_repair_xiangmu where yw_code = 'W202501020001'"), 0);
}

TEST_P(save_test, a_taken_k_number_is_renumbered_from_the_server_time) {
  // The clock moves on a ten-thousandth of a second at each reading (SQLite's server is this
  // workstation; PostgreSQL reads its own clock).
  auto tick = std::make_shared<int>(0);
  forms::set_clock([tick] {
    return forms::datetime(forms::date(2025, 1, 2), forms::time(10, 30, 0, 123400 + 100 * (*tick)++));
  });
  const std::string taken = "K202501021030001234";
  exec("insert into VN_qxqp_wtd_repair_main (yw_code, jsd_id, cp) values ('" + taken + "', '" + taken + "', '川A1')");
  auto o = make_order(form_kind::settlement);
  fill_new_order(*o, taken, "川A88888");
  save_request r = settlement_request(*o);
  forms::testing::message_script boxes;
  const save_outcome out = save_unit(r);
  ASSERT_EQ(out.result, 1);
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_TRUE(out.renumbered);
  EXPECT_NE(out.number, taken);
  EXPECT_EQ(out.number.size(), 19u);
  EXPECT_EQ(out.number[0], 'K');
  EXPECT_EQ(stored(out.number), (std::array<long long, 8>{1, 1, 1, 1, 1, 1, 1, 0}));  // no customer to register
  EXPECT_EQ((*o)[1].get_item_string(1, "jsd_id"), out.number);
  EXPECT_EQ((*o)[8].get_item_string(1, "cz_id"), out.number);
  // The order stored first keeps its number and has no line of the new one.
  EXPECT_EQ(count("select count(*) from VN_qxqp_wtd_repair_main where yw_code = '" + taken + "' and cp = '川A1'"), 1);
  EXPECT_EQ(count("select count(*) from VN_qxqp_wtd_repair_xiangmu where yw_code = '" + taken + "'"), 0);
}

TEST_P(save_test, scratch_and_missing_numbers) {
  // The check-out form's blank order holds a scratch number: the save numbers it as a "W" order.
  exec("insert into VN_qxqp_wtd_repair_main (yw_code, jsd_id, cp) values ('W202501020007', 'W202501020007', '川A1')");
  auto o = make_order(form_kind::checkout);
  fill_new_order(*o, "20250102103000", "川A66666", false);
  o->is_yw_code = stamp_and_clean(o->grids.header(), standard_line_keys(o->grids), o->grids[7], false);
  save_request r;
  r.trans = &sqlca();
  r.header = o->grids.header();
  r.lines = o->grids.pick({2, 3, 4});
  r.further = o->grids.pick({6, 7});
  r.carriers = standard_carriers(o->grids);
  save_outcome out = save_unit(r);
  ASSERT_EQ(out.result, 1);
  EXPECT_EQ(out.number, "W202501020008");
  EXPECT_EQ(count("select count(*) from VN_qxqp_wtd_repair_xiangmu where yw_code = 'W202501020008'"), 1);
  // A header without a number: the key refuses it and the save fails.
  auto p = make_order(form_kind::settlement);
  fill_new_order(*p, "K1", "川A55555", false);
  (*p)[1].set_item(1, "jsd_id", value::null(forms::value_type::string));
  r.header = p->grids.header();
  r.lines = p->grids.pick({2, 3, 4});
  r.further = {};
  r.rule = numbering::k_server_time;
  forms::testing::message_script boxes;
  EXPECT_EQ(save_unit(r).result, -1);
  EXPECT_EQ(boxes.summary(), std::vector<std::string>{failure_box});
  EXPECT_EQ(count("select count(*) from VN_qxqp_wtd_repair_main"), 2);
}

TEST_P(save_test, a_customer_code_taken_meanwhile_is_renumbered_inside_the_save) {
  struct c {
    const char* what;
    const char* holder;     // 录入人 of the row that holds the day's first code
    int result;
    const char* stored_as;  // the code b's customer is stored under
    int renumbered;
  } cases[] = {
      {"the same operator's: the next code", "07", 1, "KH-250102-07-0002", 1},
      // Another operator's row holds it: the operator's own next code is that code again.
      {"a row of another operator: no next code, nothing stored", "08", -1, nullptr, 0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    wipe();
    auto b = make_order(form_kind::quick);
    fill_new_order(*b, "W202501020002", "川A22222", false);
    // b computed the day's first code before anyone stored it.
    const std::string code = next_customer_code(sqlca(), workshop_customer_codes, "07");
    ASSERT_EQ(code, "KH-250102-07-0001");
    exec(std::string("insert into BA_qxqp_repair_repaircustomer_info (mc, customer_id, 录入人) values ('川A11111', '") +
         code + "', '" + k.holder + "')");
    const grid& h = b->grids.header();
    h->set_item(1, "khcode", value(code));
    stamp_and_clean(h, standard_line_keys(b->grids), b->grids[7], true);
    save_request r;
    r.trans = &sqlca();
    r.header = h;
    r.lines = b->grids.pick({2, 3, 4});
    r.carriers = standard_carriers(b->grids);
    customer_row row = walk_in_row(h, 1);
    row.customer_id = code;
    r.customer = walk_in{row, workshop_customer_codes, "07"};
    r.khcode_before = std::optional<std::string>();
    forms::testing::message_script boxes;
    const save_outcome out = save_unit(r);
    EXPECT_EQ(out.result, k.result);
    EXPECT_EQ(out.customer_renumbered, k.renumbered);
    EXPECT_EQ(count("select count(*) from VN_qxqp_wtd_repair_main where yw_code = 'W202501020002'"), k.result == 1 ? 1 : 0);
    if (k.stored_as) {
      EXPECT_TRUE(boxes.shown().empty());
      EXPECT_EQ(out.customer_code, k.stored_as);
      EXPECT_EQ(h->get_item_string(1, "khcode"), k.stored_as);
      EXPECT_EQ(text(std::string("select mc from BA_qxqp_repair_repaircustomer_info where customer_id = '") + k.stored_as + "'"),
                "川A22222");
      EXPECT_EQ(text("select khcode from VN_qxqp_wtd_repair_main where yw_code = 'W202501020002'"), k.stored_as);
    } else {
      EXPECT_EQ(boxes.summary(), std::vector<std::string>{failure_box});
      EXPECT_EQ(count("select count(*) from BA_qxqp_repair_repaircustomer_info"), 1);
      EXPECT_EQ(h->get_item_string(1, "khcode"), std::nullopt);  // the code before the save
    }
  }
}

TEST_P(save_test, stamping_a_stored_order_again_leaves_its_lines_alone) {
  auto first = make_order(form_kind::quick);
  fill_new_order(*first, "W202501020001", "川A77777", false, 3);
  ASSERT_EQ(save_like_quick_repair(*first).result, 1);
  auto o = make_order(form_kind::quick);
  load_order(o->grids, "W202501020001", {2, 3, 4, 6, 7}, "%%", "%%");
  ASSERT_EQ((*o)[2].row_count(), 3);
  (*o)[2].set_item(2, "xlf", value(forms::decimal(150)));
  stamp_and_clean(o->grids.header(), standard_line_keys(o->grids), o->grids[7], true);
  // Only the line edited and the header have something to send.
  EXPECT_EQ((*o)[1].modified_count(), 1);
  EXPECT_EQ((*o)[2].modified_count(), 1);
  EXPECT_EQ((*o)[2].get_item_status(2, 0), forms::dw_status::data_modified);
  for (int n : {3, 4, 6, 7}) EXPECT_EQ((*o)[n].modified_count(), 0) << n;
  // A line without the number or the mark gets them.
  (*o)[2].set_item(3, "jz_bj", value("R"));
  (*o)[3].set_item(1, "yw_code", value::null(forms::value_type::string));
  (*o)[3].reset_update();
  stamp_and_clean(o->grids.header(), standard_line_keys(o->grids), o->grids[7], true);
  EXPECT_EQ((*o)[2].get_item_string(3, "jz_bj"), "O");
  EXPECT_EQ((*o)[3].get_item_string(1, "yw_code"), "W202501020001");
  EXPECT_EQ((*o)[3].modified_count(), 1);
}

TEST_P(save_test, the_header_is_written_by_key_and_changed_columns) {
  auto first = make_order(form_kind::quick);
  fill_new_order(*first, "W202501020001", "川A77777", false);
  ASSERT_EQ(save_like_quick_repair(*first).result, 1);
  // Two workstations show the stored order.
  auto a = make_order(form_kind::quick), b = make_order(form_kind::quick);
  for (auto* o : {a.get(), b.get()}) load_order(o->grids, "W202501020001", {2, 3, 4, 6, 7}, "%%", "%%");
  ASSERT_EQ((*a)[1].row_count(), 1);
  // A changes the owner's phone, B the engine number: both are stored, neither overwrites the other.
  (*a)[1].set_item(1, "czdh", value("13911111111"));
  ASSERT_EQ(save_like_quick_repair(*a, {.register_customer = false}).result, 1);
  (*b)[1].set_item(1, "fdjhm", value("E123"));
  // B's save writes the totals again, unchanged: that does not refuse it.
  ASSERT_EQ(save_like_quick_repair(*b, {.register_customer = false}).result, 1);
  EXPECT_EQ(text("select czdh from VN_qxqp_wtd_repair_main"), "13911111111");
  EXPECT_EQ(text("select fdjhm from VN_qxqp_wtd_repair_main"), "E123");
  // B now changes the phone A changed before B loaded nothing new: the row changed under B.
  (*b)[1].set_item(1, "czdh", value("13922222222"));
  (*a)[1].set_item(1, "czdh", value("13933333333"));
  ASSERT_EQ(save_like_quick_repair(*a, {.register_customer = false}).result, 1);
  forms::testing::message_script boxes;
  EXPECT_EQ(save_like_quick_repair(*b, {.register_customer = false}).result, -1);
  EXPECT_EQ(boxes.summary(), std::vector<std::string>{failure_box});
  EXPECT_EQ(text("select czdh from VN_qxqp_wtd_repair_main"), "13933333333");
}

FORMS_DATABASE_TEST_SUITE(save_test);

}  // namespace
