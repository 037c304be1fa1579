// The core's other writes: whole-order deletion, follow-up records, the car-out stamp and card
// bookings, each with its refusals and with a failure injected at every statement and COMMIT.
#include <gtest/gtest.h>

#include <climits>

#include "forms/core/datetime.h"
#include "forms/sql/transaction.h"
#include "forms/ui/system.h"
#include "forms/testing/ui_testing.h"
#include "baselib/order_revision.h"
#include "repairdesk/orderform/presets.h"
#include "repairdesk/orderform/cards.h"
#include "repairdesk/orderform/delete.h"
#include "repairdesk/orderform/printing.h"
#include "repairdesk/orderform/posting.h"
#include "forms/ui/window.h"
#include "tests/repairdesk/order_scenario.h"
#include "tests/repairdesk/orderform_fixture.h"

using namespace orderform;
using forms::sqlca;
using forms::value;

namespace {

// Arms the injected failures and is looked for in the message boxes. Where a test expects it after
// the box title, it proves that the database's own error text reaches the user.
constexpr const char* failure_text = "failure injected";

// The helpers and the code under test share the one connection sqlca(). An armed failure therefore
// counts the test's own reads and inserts as well, so the order of arming, calling, disarming and
// checking matters in each test.
class records_test : public orderform_test::core_test {
 protected:
  // A stored order with a line of every kind, its claims row, a picture and the quotation it came
  // from.
  void store_order(const std::string& n, const char* djzt = "未结算", int sh = 0) {
    // A null djzt is written as SQL null without quotes, so a case can tell a missing state from a
    // text. The js_date and the category xllb are what the follow-up test later calculates from.
    exec("insert into VN_qxqp_wtd_repair_main (yw_code, jsd_id, cp, cx, cz, djzt, sh, js_date, xllb) values ('" + n +
         "', '" + n + "', '川A12345', '大众朗逸', '张三', " + (djzt ? "'" + std::string(djzt) + "'" : "null") + ", " +
         std::to_string(sh) + ", '2017-01-30 14:20:00', '常规保养')");
    // Each entry holds a table name with its column list, so one statement text serves all four
    // line tables and gives each exactly one row.
    for (const char* t : {"VN_qxqp_wtd_repair_xiangmu (yw_code, xlxm)", "vn_qxqp_car_repair_part (yw_code, pjbm)",
                          "VN_qxqp_wtd_repair_otherfree (yw_code, fymc)", "VN_qxqp_wtd_beizhu (yw_code, nr2)"})
      exec(std::string("insert into ") + t + " values ('" + n + "', 'x')");
    exec("insert into VN_qxqp_wtd_repair_baoxian (yw_code, bx_lp, sb_sp) values ('" + n + "', 0, 0)");
    exec("insert into VN_qxqp_wtd_repair_pic (yw_code, pic) values ('" + n + "', 'pics/front.jpg')");
    // The quotation has a number of its own, BJ plus the order's, and points to the order through
    // jsd_id alone. That is why rows_of() has to count it by another column.
    exec("insert into VN_qxqp_bjd_repair_main (yw_code, cp, jsd_id) values ('BJ" + n + "', '川A12345', '" + n + "')");
  }
  // A freshly stored order counts 8: one header, four lines, one claims row and one picture found
  // by yw_code, plus the quotation found by jsd_id. After a deletion the sum is 0 although the
  // quotation row remains, because its jsd_id has been cleared.
  long long rows_of(const std::string& n) {
    long long sum = 0;
    for (const char* t : {"VN_qxqp_wtd_repair_main", "VN_qxqp_wtd_repair_xiangmu", "vn_qxqp_car_repair_part",
                          "VN_qxqp_wtd_repair_otherfree", "VN_qxqp_wtd_beizhu", "VN_qxqp_wtd_repair_baoxian",
                          "VN_qxqp_wtd_repair_pic"})
      sum += count(std::string("select count(*) from ") + t + " where yw_code = '" + n + "'");
    return sum + count("select count(*) from VN_qxqp_bjd_repair_main where jsd_id = '" + n + "'");
  }
  // Replaces an armed failure that was not reached with one INT_MAX statements away. Without this,
  // the next count or insert of the test itself could hit the old failure.
  static void disarm() { sqlca().fail_next_statement("never", INT_MAX); }
  // Lets each round of a loop start from empty order tables. It covers the issue and return
  // details too, since a row left there would make the next settlement deletion refuse. Cards,
  // categories and follow-up records are not cleared here.
  static void wipe() {
    for (const char* t : {"VN_qxqp_wtd_repair_main", "VN_qxqp_wtd_repair_xiangmu", "vn_qxqp_car_repair_part",
                          "VN_qxqp_wtd_repair_otherfree", "VN_qxqp_wtd_beizhu", "VN_qxqp_wtd_repair_baoxian",
                          "VN_qxqp_wtd_repair_pic", "VN_qxqp_bjd_repair_main", "VN_qxqp_repair_lingliao_detail",
                          "VN_qxqp_repair_tuiliao_detail"})
      exec(std::string("delete from ") + t);
  }
};

TEST_P(records_test, deletion_takes_the_whole_order_and_its_dependants) {
  store_order("W202501020001");
  // The second order makes the deletion selective: the first one must still count its full 8 rows
  // afterwards.
  store_order("W202501020002");
  forms::testing::message_script boxes;
  EXPECT_EQ(delete_order(sqlca(), "W202501020002", {}), 1);
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(rows_of("W202501020002"), 0);
  EXPECT_EQ(rows_of("W202501020001"), 8);
  // The quotation forgets the number, which a later order may be given again.
  EXPECT_EQ(count("select count(*) from VN_qxqp_bjd_repair_main where jsd_id is null"), 1);
  EXPECT_FALSE(sqlca().in_unit_of_work());
}

// The settlement form refuses for approval, issued parts, returned parts and an order never
// stored. The quick form goes by the state text alone, which has to match exactly: with a trailing
// blank it no longer counts as finished and the order is deleted.
TEST_P(records_test, deletion_refusals_follow_the_stored_row) {
  struct c {
    const char* what;
    bool settlement;
    const char* djzt;
    int sh;
    int issued;  // 0 none, 1 领料, 2 退料
    bool stored;
    int result;
    // Title and text of the expected box joined by a bar, or nullptr where no box may appear.
    const char* box;
    long beeps;
  } cases[] = {
      {"settlement, approved", true, "完工未结算", 1, 0, true, 0, "提示|该条记录已经审核不能删除，如要删除请先反审核后在删除", 5},
      {"settlement, parts issued", true, "未结算", 0, 1, true, 0,
       "提示|该单据已经领料 ,不能删除！真的要删除这条记录，请先删除领料单数据后再删除", 0},
      {"settlement, parts returned", true, "未结算", 0, 2, true, 0,
       "提示|该单据已经退料 ,不能删除！真的要删除这条记录，请先删除退料单信息再删除", 0},
      {"settlement, never stored", true, "未结算", 0, 0, false, 0, "提示|该单是新增加的单号，未保存数据，不用删除", 5},
      {"settlement, unapproved", true, "未结算", 0, 0, true, 1, nullptr, 0},
      {"quick, finished", false, "完工未结算", 0, 0, true, 0, "提示|该条记录已经完工不能删除", 5},
      {"quick, settled", false, "完工已结算", 1, 0, true, 0, "提示|该条记录已经完工不能删除", 5},
      {"quick, a finish with a blank is no finish", false, "完工已结算 ", 0, 0, true, 1, nullptr, 0},
      {"quick, no state", false, nullptr, 0, 0, true, 1, nullptr, 0},
      {"quick, never stored", false, "未结算", 0, 0, false, 1, nullptr, 0},
  };
  for (const auto& k : cases) {
    wipe();
    // For an order never stored, both counts are 0, so such a case is told apart by its result,
    // box and beeps only.
    if (k.stored) store_order("W202501020001", k.djzt, k.sh);
    if (k.issued == 1) exec("insert into VN_qxqp_repair_lingliao_detail (yw_code) values ('W202501020001')");
    if (k.issued == 2) exec("insert into VN_qxqp_repair_tuiliao_detail (yw_code) values ('W202501020001')");
    const long long before = rows_of("W202501020001");
    // The beep count adds up over calls, so it is cleared before each deletion; otherwise the 5
    // beeps of one refusal would show up in the next case.
    forms::reset_beep_count();
    forms::testing::message_script boxes;
    EXPECT_EQ(delete_order(sqlca(), "W202501020001", {.settlement = k.settlement}), k.result) << k.what;
    EXPECT_EQ(boxes.summary(), k.box ? std::vector<std::string>{k.box} : std::vector<std::string>{}) << k.what;
    EXPECT_EQ(forms::beep_count(), k.beeps) << k.what;
    // A refusal must leave the same number of rows as before, and a deletion must leave none;
    // nothing in between is accepted.
    EXPECT_EQ(rows_of("W202501020001"), k.result == 1 ? 0 : before) << k.what;
    EXPECT_FALSE(sqlca().in_unit_of_work()) << k.what;
  }
}

TEST_P(records_test, a_failed_deletion_deletes_nothing) {
  int failures = 0;
  // The pass number is how many statements succeed before one fails. Pass 0 breaks the first
  // statement, pass 9 the tenth, and in pass 10 the deletion ends before the failure is reached
  // and the loop stops. The limit of 20 only keeps the loop finite.
  for (int pass = 0; pass < 20; ++pass) {
    wipe();
    store_order("W202501020001");
    // Read before arming, because this count runs on the same connection and would use up the
    // failure.
    const long long before = rows_of("W202501020001");
    forms::testing::message_script boxes;
    sqlca().fail_next_statement(failure_text, pass);
    const int rc = delete_order(sqlca(), "W202501020001", {.settlement = true});
    // In the successful pass the failure is still waiting, and the row counts below would run into
    // it.
    disarm();
    if (rc == 1) {
      EXPECT_EQ(rows_of("W202501020001"), 0) << pass;
      break;
    }
    ++failures;
    EXPECT_EQ(rc, -1) << pass;
    EXPECT_EQ(boxes.summary(), std::vector<std::string>{std::string("错误|数据删除失败") + failure_text}) << pass;
    // The statements that had already succeeded in this pass must be rolled back too, so the count
    // is compared with the full order.
    EXPECT_EQ(rows_of("W202501020001"), before) << pass;
  }
  // The header, the two counts, four line tables, claims, pictures and the quotation mark.
  EXPECT_EQ(failures, 10);
  store_order("W202501020003");
  forms::testing::message_script boxes;
  // The COMMIT is not among the statements counted above and has its own switch. Here every delete
  // has run, and the 8 rows must still be there afterwards.
  sqlca().fail_next_commit(failure_text);
  EXPECT_EQ(delete_order(sqlca(), "W202501020003", {}), -1);
  EXPECT_EQ(boxes.summary(), std::vector<std::string>{std::string("错误|数据删除失败") + failure_text});
  EXPECT_EQ(rows_of("W202501020003"), 8);
}

// The follow-up day is js_date plus the tybz days of the category: 2017-01-30 and 3 days give
// 2017-02-02. An unknown or missing category adds nothing and gives the same day, while a missing
// js_date or a category whose tybz is null gives no day at all.
TEST_P(records_test, follow_up_dates_and_rows) {
  struct c {
    const char* js_date;
    const char* xllb;
    const char* date;
  } cases[] = {
      {"2017-01-30 14:20:00", "三天", "2017-02-02"},  {"2017-01-30 14:20:00", "不存在", "2017-01-30"},
      {"2017-01-30 14:20:00", nullptr, "2017-01-30"}, {nullptr, "三天", nullptr},
      {"2017-01-30 14:20:00", "未定", nullptr},
  };
  exec("insert into BA_qxqp_repair_type_info (mc, tybz) values ('三天', 3)");
  exec("insert into BA_qxqp_repair_type_info (mc, tybz) values ('未定', null)");
  exec("insert into BA_qxqp_repair_type_info (mc, tybz) values ('常规保养', 90)");
  for (const auto& k : cases) {
    const auto js = k.js_date ? forms::datetime::parse(k.js_date) : std::nullopt;
    const auto day = follow_up_date(sqlca(), js, k.xllb ? std::optional<std::string>(k.xllb) : std::nullopt);
    // A missing day is turned into the word null on both sides, so that it can be compared and
    // printed like a date.
    EXPECT_EQ(day ? day->iso() : std::string("null"), k.date ? k.date : "null") << (k.xllb ? k.xllb : "<null>");
  }
  store_order("W202501020001");
  auto o = order_scenario::make_order(form_kind::settlement);
  // The grid must hold the stored row, since the follow-up is built from the header grid and not
  // from the order number.
  ASSERT_EQ((*o)[1].retrieve({value("W202501020001"), value("%"), value("%")}), 1);
  EXPECT_FALSE(follow_up_exists(sqlca(), "川A12345", "W202501020001"));
  // A failure at the INSERT or at its COMMIT writes nothing and says why.
  for (int step = 0; step < 2; ++step) {
    forms::testing::message_script boxes;
    if (step == 0) sqlca().fail_next_statement(failure_text, 1);  // the category read runs first
    else sqlca().fail_next_commit(failure_text);
    EXPECT_EQ(insert_follow_up(sqlca(), o->grids.header()), -1);
    EXPECT_EQ(boxes.summary(), std::vector<std::string>{std::string("错误|") + failure_text});
    EXPECT_EQ(count("select count(*) from VN_qxqp_repair_shouhou_service"), 0);
    EXPECT_FALSE(sqlca().in_unit_of_work());
  }
  // The two failed attempts must have left nothing behind for this one to be the only record. The
  // order's category has 90 days, so 2017-01-30 becomes 2017-04-30.
  ASSERT_EQ(insert_follow_up(sqlca(), o->grids.header()), 1);
  EXPECT_TRUE(follow_up_exists(sqlca(), "川A12345", "W202501020001"));
  // Only the first ten characters are compared, so a time part returned with the date does not
  // matter.
  EXPECT_EQ(text("select gz_date from VN_qxqp_repair_shouhou_service").value_or("").substr(0, 10), "2017-04-30");
}

// The result is 1 when stamped, 0 with a notice when the stored revision is no longer the one the
// window read, and -1 with the error text when a statement or the COMMIT fails.
TEST_P(records_test, the_car_out_stamp_writes_only_the_order_as_the_window_read_it) {
  const std::string n = "W202501020001";
  const forms::date day(2025, 1, 2);
  const std::string error = std::string("错误|") + failure_text;
  const std::string changed = std::string("提示|") + order_changed_text;
  enum class fault { none, counter, stamp, commit };
  struct c {
    const char* what;
    bool moved_on;  // another workstation wrote the order after this window read it
    fault f;
    int result;
    // A reference, so the strings it names are declared before the table and have to live as long
    // as it does.
    const std::string& box;
  };
  const std::string none;
  const c cases[] = {
      {"as loaded", false, fault::none, 1, none},
      {"moved on", true, fault::none, 0, changed},
      {"the counter's statement fails", false, fault::counter, -1, error},
      {"the stamp fails", false, fault::stamp, -1, error},
      {"the COMMIT fails", false, fault::commit, -1, error},
  };
  for (const c& k : cases) {
    SCOPED_TRACE(k.what);
    wipe();
    store_order(n);
    auto o = order_scenario::make_order(form_kind::settlement);
    ASSERT_EQ((*o)[1].retrieve({value(n), value("%"), value("%")}), 1);
    // Plays the other workstation: the stored revision goes from 0 to 1 while the grid, already
    // retrieved, still holds 0.
    if (k.moved_on) exec("update VN_qxqp_wtd_repair_main set revision = revision + 1");
    // Read after the other workstation's change, so that a refused stamp is expected to leave
    // exactly this value.
    const long long stored = count("select revision from VN_qxqp_wtd_repair_main");
    forms::testing::message_script boxes;
    if (k.f == fault::counter) sqlca().fail_next_statement(failure_text);
    // One statement is let through, the one that raises the counter, so the failure falls on the
    // stamp itself.
    if (k.f == fault::stamp) sqlca().fail_next_statement(failure_text, 1);
    if (k.f == fault::commit) sqlca().fail_next_commit(failure_text);
    EXPECT_EQ(stamp_car_out(sqlca(), o->grids.header(), day), k.result);
    disarm();
    EXPECT_EQ(boxes.summary(), k.box.empty() ? std::vector<std::string>{} : std::vector<std::string>{k.box});
    EXPECT_FALSE(sqlca().in_unit_of_work());
    const bool stamped = k.result == 1;
    EXPECT_EQ(text("select cc_date from VN_qxqp_wtd_repair_main").value_or("").substr(0, 10),
              stamped ? "2025-01-02" : "");
    // Counter and stamp belong to one unit: when the stamp or the COMMIT fails, the raised counter
    // must be taken back as well.
    EXPECT_EQ(count("select revision from VN_qxqp_wtd_repair_main"), stored + (stamped ? 1 : 0));
    // The window follows its own unit only.
    EXPECT_EQ((*o)[1].get_item(1, "revision").get_long().value_or(-1), stamped ? 1 : 0);
    EXPECT_EQ((*o)[1].modified_count(), 0) << "the counter is no edit of the window";
  }
  // A row never stored: nothing to stamp or to compare, and the pass is printed all the same.
  auto fresh = order_scenario::make_order(form_kind::settlement);
  (*fresh)[1].insert_row(0);
  (*fresh)[1].set_item(1, "jsd_id", value("W209901010001"));
  forms::testing::message_script boxes;
  EXPECT_EQ(stamp_car_out(sqlca(), fresh->grids.header(), day), 1);
  EXPECT_TRUE(boxes.shown().empty());
  // The last case above ended in a failed COMMIT, so the stored order still has revision 0 and no
  // car-out date. These reads show that a stamp for another number leaves it that way.
  EXPECT_EQ(count("select revision from VN_qxqp_wtd_repair_main"), 0) << "the stored order is not touched";
  EXPECT_FALSE(text("select cc_date from VN_qxqp_wtd_repair_main").has_value());
}

TEST_P(records_test, card_bookings) {
  exec("insert into hykb (hykb_kh, hykb_zt, cz, cp, cx, phone, dz, customer_id) values "
       "('HY0001', 1, '张三', '川A12345', '大众朗逸', '13800000001', '一路1号', 'KH-250101-0001-0001')");
  // State 0 keeps this card out of the list from card_entries(), yet find_card_entry() still
  // returns it.
  exec("insert into hykb (hykb_kh, hykb_zt, cz) values ('HY0002', 0, '李四')");
  // The quote in the name checks that it comes through to the list entry as a plain character.
  exec("insert into hykb (hykb_kh, hykb_zt, cz) values ('HY0003', 1, 'O''Brien')");
  exec("insert into hykxmhz (hykb_kh, xmbh, xmmc, sycs) values ('HY0001', 'X001', '精致洗车', 10)");
  exec("insert into hykxmhz (hykb_kh, xmbh, xmmc, sycs) values ('HY0001', 'X002', '全车打蜡', 2)");
  EXPECT_EQ(card_entries(sqlca()), (std::vector<std::string>{"HY0001&张三", "HY0003&O'Brien"}));
  EXPECT_EQ(find_card_entry(sqlca(), "HY0002"), "HY0002&李四");  // any state
  EXPECT_EQ(find_card_entry(sqlca(), "HY9"), "");
  // Blanks around the whole text are dropped, but one in front of the ampersand stays part of the
  // number. Without an ampersand the result is empty, unless the second argument asks for the
  // whole text.
  struct split {
    const char* text;
    const char* card;
    const char* whole;  // with whole_without_ampersand (the settlement form)
  } splits[] = {{" HY0001&张三 ", "HY0001", "HY0001"},
                {"&张三", "", ""},
                {" HY0001 ", "", "HY0001"},
                {"HY0001 &张三", "HY0001 ", "HY0001 "},
                {"", "", ""}};
  for (const auto& s : splits) {
    EXPECT_EQ(card_number_of(s.text), s.card) << s.text;
    EXPECT_EQ(card_number_of(s.text, true), s.whole) << s.text;
  }

  struct c {
    const char* what;
    // The flags decide whether khcode is filled, whether lines go on top and whether the uses are
    // stored at once. The second flag is the position: set, X001 and then X002 each go in above
    // the rest, so the later service ends up first.
    card_booking how;
    const char* card;
    std::vector<std::string> codes;
    // The number of services actually booked: 2 when X009 is skipped among three codes, and 0 for
    // a card the table does not hold.
    int result;
    std::vector<std::string> lines;  // xlxm of dw_2 from the top
    long uses;
    bool header_filled;
  } cases[] = {
      {"settlement: two services on top, khcode, stored at once", {true, true, true}, "HY0001", {"X001", "X002"}, 2,
       {"全车打蜡", "精致洗车", "old"}, 2, true},
      {"reception: appended, not stored yet", {false, false, false}, "HY0001", {"X001"}, 1, {"old", "精致洗车"}, 1, true},
      {"a service the card does not hold is skipped", {false, true, false}, "HY0001", {"X001", "X009", "X002"}, 2,
       {"全车打蜡", "精致洗车", "old"}, 2, true},
      {"a card the table does not hold writes nothing", {false, true, false}, "HY9", {"X001"}, 0, {"old"}, 0, false},
  };
  for (const auto& k : cases) {
    // wipe() does not clear the card uses, and the first case commits two of them, which would
    // spoil the stored count of the cases after it.
    exec("delete from hykckxfmx");
    auto o = order_scenario::make_order(form_kind::settlement);
    (*o)[1].insert_row(0);
    (*o)[1].set_item(1, "jsd_id", value("K1"));
    (*o)[1].set_item(1, "cp", value("川A0"));
    (*o)[2].set_item((*o)[2].insert_row(0), "xlxm", value("old"));
    forms::testing::message_script boxes;
    EXPECT_EQ(book_card_services(sqlca(), o->grids[1], o->grids[2], o->grids[8], k.card, k.codes, k.how, "赵七"), k.result)
        << k.what;
    std::vector<std::string> lines;
    for (long r = 1; r <= (*o)[2].row_count(); ++r) lines.push_back((*o)[2].get_item_string(r, "xlxm").value_or(""));
    EXPECT_EQ(lines, k.lines) << k.what;
    EXPECT_EQ((*o)[8].row_count(), k.uses) << k.what;
    // A card that is found overwrites the plate already in the header; one that is not found
    // leaves it alone.
    EXPECT_EQ((*o)[1].get_item_string(1, "cp"), k.header_filled ? "川A12345" : "川A0") << k.what;
    EXPECT_EQ((*o)[1].get_item_string(1, "khcode").has_value(), k.how.khcode && k.header_filled) << k.what;
    // Without commit_now the uses exist only as rows of the grid, so the table must still be
    // empty.
    EXPECT_EQ(count("select count(*) from hykckxfmx"), k.how.commit_now ? k.uses : 0) << k.what;
    for (long r = 1; r <= (*o)[8].row_count(); ++r) {
      EXPECT_EQ((*o)[8].get_item_string(r, "cz_id"), "K1");
      EXPECT_EQ((*o)[8].get_item_string(r, "czy"), "赵七");
      EXPECT_EQ((*o)[8].get_item_date(r, "cz_date"), forms::date(2025, 1, 2));
    }
    // With lines on top, row 1 is a booked service and has its trade filled in. When appended, row
    // 1 is the old line, whose trade was never set.
    if (k.result > 0) { EXPECT_EQ((*o)[2].get_item_string(1, "wxgz"), k.how.lines_on_top ? "美容" : std::optional<std::string>()) << k.what; }
    EXPECT_TRUE(boxes.shown().empty()) << k.what;
  }
  // A failed read of the card says why and books nothing.
  {
    auto o = order_scenario::make_order(form_kind::settlement);
    (*o)[1].insert_row(0);
    (*o)[1].set_item(1, "cp", value("川A0"));
    forms::testing::message_script boxes;
    // The first statement of a booking is the read of the card, so the failure comes before
    // header, lines or uses have been changed.
    sqlca().fail_next_statement(failure_text);
    EXPECT_EQ(book_card_services(sqlca(), o->grids[1], o->grids[2], o->grids[8], "HY0001", {"X001"}, {true, true, true},
                                 "赵七"),
              -1);
    disarm();
    EXPECT_EQ(boxes.summary(), std::vector<std::string>{std::string("错误|") + failure_text});
    EXPECT_EQ((*o)[1].get_item_string(1, "cp"), "川A0");
    EXPECT_EQ((*o)[2].row_count() + (*o)[8].row_count(), 0);
  }
  // Storing the uses at once: a failure at the INSERT, the identity read or the COMMIT stores
  // nothing, says so, and keeps the rows pending in the grid.
  for (int step = 0; step < 3; ++step) {
    exec("delete from hykckxfmx");
    auto o = order_scenario::make_order(form_kind::settlement);
    (*o)[1].insert_row(0);
    (*o)[1].set_item(1, "jsd_id", value("K1"));
    forms::testing::message_script boxes;
    // The card and two service reads come first.
    if (step < 2) sqlca().fail_next_statement(failure_text, 2 + step);
    else sqlca().fail_next_commit(failure_text);
    const int rc = book_card_services(sqlca(), o->grids[1], o->grids[2], o->grids[8], "HY0001", {"X001"},
                                      {true, true, true}, "赵七");
    disarm();
    EXPECT_EQ(rc, -1) << step;
    // Unlike a failed read, a failed save shows a fixed text without the database's message.
    EXPECT_EQ(boxes.summary(), std::vector<std::string>{"正在存盘...|存盘失败，请稍后再存!"}) << step;
    EXPECT_EQ(count("select count(*) from hykckxfmx"), 0) << step;
    EXPECT_EQ((*o)[8].modified_count(), 1) << step;
    EXPECT_FALSE(sqlca().in_unit_of_work());
  }
}

TEST_P(records_test, a_failed_first_save_of_a_posting_stops_it_where_the_form_says) {
  // The settlement form shows the refusals of a posted or unapproved order first; the other forms
  // stop at once. Either way no payment window opens.
  struct c {
    form_kind form;
    const char* jsfs;
    int sh;
    posting_result result;
    std::vector<std::string> boxes;
  } cases[] = {
      {form_kind::settlement, "已付清", 1, posting_result::refused,
       {"提示|已入账单据不允许再次入账，请在应收应付里面，应收明细里面选择到账即可交款"}},
      {form_kind::settlement, "未结算", 0, posting_result::not_approved, {"温馨提示|单据未审核，请先点审核后再入账"}},
      {form_kind::settlement, "未结算", 1, posting_result::save_failed, {}},
      {form_kind::quick, "已付清", 1, posting_result::save_failed, {}},
      {form_kind::quick, "未结算", 0, posting_result::save_failed, {}},
  };
  for (const auto& k : cases) {
    wipe();
    store_order("K1");
    exec(std::string("update VN_qxqp_wtd_repair_main set jsfs = '") + k.jsfs + "', sh = " + std::to_string(k.sh));
    auto o = order_scenario::make_order(form_kind::settlement);
    ASSERT_EQ((*o)[1].retrieve({value("K1"), value("%"), value("%")}), 1);
    // A copy of the preset, so that replacing first_save does not reach the preset itself. The
    // form under test differs only by this policy; the order grids are the settlement ones in
    // every case.
    posting_policy p = *preset_for(k.form).posting;
    p.first_save = [] { return -1L; };
    int windows = 0;
    // Counts a payment window if one opens and closes it again; the count has to stay 0 for every
    // case.
    forms::testing::when_opened payment("w_repair_check_jsd_fukuan", [&](forms::window& w) {
      ++windows;
      forms::close(&w);
    }, true);
    forms::testing::message_script boxes;
    EXPECT_EQ(post_payment(o->grids.header(), sqlca(), p), k.result) << k.jsfs << k.sh;
    // For a failed first save the list is empty: post_payment() adds no box of its own and reports
    // the failure through its result only.
    EXPECT_EQ(boxes.summary(), k.boxes) << k.jsfs << k.sh;
    EXPECT_EQ(windows, 0);
  }
}

TEST_P(records_test, the_payment_state_goes_to_zt_for_a_posting_and_to_jsfs_for_a_receipt) {
  store_order("K1");
  // Runs before the retrieve, because the payment data is taken from the grid row and not read
  // from the table again.
  exec("update VN_qxqp_wtd_repair_main set jsfs = '挂帐', khcode = 'QXKH-250102-07-0001', ysje = 88.5");
  auto o = order_scenario::make_order(form_kind::settlement);
  ASSERT_EQ((*o)[1].retrieve({value("K1"), value("%"), value("%")}), 1);
  // The state goes to zt unless the third argument chooses jsfs, and the field not chosen stays
  // empty.
  const st_fk posting = fill_st_fk(o->grids.header(), true);
  EXPECT_EQ(posting.zt, "挂帐");
  EXPECT_FALSE(posting.jsfs.has_value());
  const st_fk receipt = fill_st_fk(o->grids.header(), true, st_fk_state::jsfs);
  EXPECT_EQ(receipt.jsfs, "挂帐");
  EXPECT_FALSE(receipt.zt.has_value());
  // Apart from the state, both uses must carry the same data: cz becomes khmc, and ysje 88.5
  // becomes zje.
  for (const st_fk* f : {&posting, &receipt}) {
    EXPECT_EQ(f->yw_code, "K1");
    EXPECT_EQ(f->khmc, "张三");
    EXPECT_EQ(f->cp, "川A12345");
    EXPECT_EQ(f->khcode, "QXKH-250102-07-0001");
    EXPECT_EQ(f->zje, forms::decimal::parse("88.5"));
  }
  // The second argument decides whether the customer code is passed on; with false it stays empty
  // although the order has one.
  EXPECT_FALSE(fill_st_fk(o->grids.header(), false).khcode.has_value());
}

// Completion takes the first entry that begins with the typed text, so HY0 gives HY0001 and HY01
// gives HY0101. After backspace or delete nothing is completed or booked, otherwise erased
// characters would come straight back. Other text is booked even without a match, as X shows.
TEST(orderform_cards, completion_of_the_card_box) {
  const std::vector<std::string> entries{"HY0001&张三", "HY0002&李四", "HY0101&王五"};
  struct c {
    const char* text;
    bool backspace, del;
    bool book;
    const char* completed;
    // The start is one past the typed text, and a Chinese character counts as two. HY0001, the
    // ampersand and two characters make 6 + 1 + 4 = 11. For HY0 the start is 4 and the length is
    // that of the whole entry, not of the remainder; for a fully typed entry it is 12 and 0.
    long start, length;
  } cases[] = {
      {"", false, false, false, nullptr, 0, 0},
      {"HY0", true, false, false, nullptr, 0, 0},
      {"HY0", false, true, false, nullptr, 0, 0},
      {"HY0", false, false, true, "HY0001&张三", 4, 11},
      {"HY01", false, false, true, "HY0101&王五", 5, 11},
      {"HY0002&李四", false, false, true, "HY0002&李四", 12, 0},
      {"X", false, false, true, nullptr, 0, 0},
  };
  for (const auto& k : cases) {
    const completion r = complete_card_text(entries, k.text, k.backspace, k.del);
    EXPECT_EQ(r.book, k.book) << k.text;
    EXPECT_EQ(r.text.value_or("<none>"), k.completed ? k.completed : "<none>") << k.text;
    // The selection has a meaning only with a completed text, so it is not checked for the other
    // cases.
    if (k.completed) {
      EXPECT_EQ(r.select_start, k.start) << k.text;
      EXPECT_EQ(r.select_length, k.length) << k.text;
    }
  }
}

FORMS_DATABASE_TEST_SUITE(records_test);

}  // namespace
