// Order numbers and customer codes: the daily "W" sequence shared by three forms, "K" numbers from
// the server clock, the check-out form's scratch number, and customer codes per operator, day and
// prefix, on every engine.
#include <gtest/gtest.h>

#include "forms/core/datetime.h"
#include "forms/sql/transaction.h"
#include "repairdesk/orderform/numbering.h"
#include "tests/repairdesk/orderform_fixture.h"

using namespace orderform;
using forms::sqlca;

namespace {

class numbering_test : public orderform_test::core_test {
 protected:
  // The same number goes into both yw_code and jsd_id, and the plate is a fixed filler.
  static void store_order(const std::string& number) {
    exec("insert into VN_qxqp_wtd_repair_main (yw_code, jsd_id, cp) values ('" + number + "', '" + number + "', '川A1')");
  }
  // The operator has to be stored along with the code, because the next code is counted only over
  // rows that this operator entered.
  static void store_customer(const std::string& code, const std::string& operid) {
    exec("insert into BA_qxqp_repair_repaircustomer_info (customer_id, mc, 录入人) values ('" + code + "', '川A9', '" +
         operid + "')");
  }
};

// The steps build on each other, since nothing is cleared between them. After 0007 is deleted the
// greatest is 0006, so 0007 comes next. Deleting 0003 as well leaves the greatest at 0006, and the
// answer stays 0007.
TEST_P(numbering_test, w_numbers_follow_the_days_greatest_stored_number) {
  const forms::date day(2025, 1, 2);
  struct step {
    const char* what;
    std::vector<std::string> store, remove;
    const char* next;
  } steps[] = {
      {"an empty day starts at 0001", {}, {}, "W202501020001"},
      {"orders of another day do not count", {"W202501010009", "W202501030004"}, {}, "W202501020001"},
      {"settlement numbers do not count", {"K202501021030000001"}, {}, "W202501020001"},
      {"after 1 … 7 comes 8",
       {"W202501020001", "W202501020002", "W202501020003", "W202501020004", "W202501020005", "W202501020006",
        "W202501020007"},
       {},
       "W202501020008"},
      {"the deleted last number is given again", {}, {"W202501020007"}, "W202501020007"},
      {"a gap below the greatest is not filled", {}, {"W202501020003"}, "W202501020007"},
  };
  for (const auto& s : steps) {
    for (const auto& n : s.store) store_order(n);
    for (const auto& n : s.remove) exec("delete from VN_qxqp_wtd_repair_main where yw_code = '" + n + "'");
    EXPECT_EQ(next_w_number(sqlca(), day), s.next) << s.what;
  }
}

TEST_P(numbering_test, w_number_of_a_failed_or_odd_read_starts_the_sequence_again) {
  const forms::date day(2025, 1, 2);
  store_order("W202501020041");
  // The injected failure hits one statement only. The first call therefore gets no greatest number
  // and answers 0001, just as for an empty day, while the second reads 0041 and answers 0042.
  sqlca().fail_next_statement("read failed");
  EXPECT_EQ(next_w_number(sqlca(), day), "W202501020001");
  EXPECT_EQ(next_w_number(sqlca(), day), "W202501020042");
  // A stored number of the day whose last four are no digits counts as 0.
  exec("delete from VN_qxqp_wtd_repair_main");
  store_order("W20250102ABCD");
  EXPECT_EQ(next_w_number(sqlca(), day), "W202501020001");
}

// Only the last four characters count: "KH-250102-07-0099" gives 99 + 1 = 0100. They must all be
// digits, so "12AB" starts again at 0001 and does not become 13. Four places are the minimum
// width, so 9999 is followed by the five-digit 10000.
TEST(orderform_numbers, sequences_k_and_scratch_numbers) {
  struct c {
    std::optional<std::string> greatest;
    const char* next;
  } cases[] = {{std::nullopt, "0001"}, {"", "0001"}, {"W202501020012", "0013"}, {"KH-250102-07-0099", "0100"},
               {"W2025010212AB", "0001"}, {"W202501029999", "10000"}};
  for (const auto& k : cases) EXPECT_EQ(next_sequence(k.greatest), k.next) << k.greatest.value_or("<null>");
  const forms::datetime t(forms::date(2025, 1, 2), forms::time(9, 5, 7, 123456));
  // "K", the date 20250102, the time 090507 and the first four digits of the fraction, 1234 out of
  // 123456, make 1 + 8 + 6 + 4 = 19 characters. The scratch number below has neither letter nor
  // fraction, which leaves 14.
  EXPECT_EQ(k_number(t), "K202501020905071234");
  EXPECT_EQ(k_number(t).size(), 19u);
  EXPECT_EQ(scratch_number(t), "20250102090507");
  EXPECT_TRUE(is_w_number("W202501020001"));
  EXPECT_FALSE(is_w_number("20250102090507"));
  EXPECT_FALSE(is_w_number("K202501020905071234"));
}

TEST_P(numbering_test, k_number_takes_the_server_time) {
  forms::datetime used;
  // The call hands back the time it used. Building the number again from that time must give the
  // same text, which holds on every engine, whatever its clock says.
  const std::string n = k_number(sqlca(), &used);
  ASSERT_EQ(n.size(), 19u);
  EXPECT_EQ(n, k_number(used));
  if (!is_postgresql()) {
    EXPECT_EQ(n, "K202501021030001234");  // SQLite's server is the workstation clock
  }
}

// Rows pile up from step to step: the 0005 that operator 08 gets in the second step is why the
// last step expects 0006. The code 0020 without an operator is ignored, so the answer stays at
// 0013.
TEST_P(numbering_test, customer_codes_count_per_operator_day_and_prefix) {
  struct step {
    const char* what;
    std::vector<std::pair<std::string, std::string>> store;  // code, 录入人
    const customer_code_rule* rule;
    const char* operid;
    const char* next;
  } steps[] = {
      {"the first code of the day", {}, &workshop_customer_codes, "07", "KH-250102-07-0001"},
      {"another operator's codes do not count", {{"KH-250102-08-0005", "08"}}, &workshop_customer_codes, "07",
       "KH-250102-07-0001"},
      {"yesterday's codes do not count", {{"KH-250101-07-0003", "07"}}, &workshop_customer_codes, "07",
       "KH-250102-07-0001"},
      {"after 0012 comes 0013", {{"KH-250102-07-0012", "07"}}, &workshop_customer_codes, "07", "KH-250102-07-0013"},
      {"a code the operator did not enter does not count", {{"KH-250102-07-0020", ""}}, &workshop_customer_codes, "07",
       "KH-250102-07-0013"},
      {"the settlement prefix numbers on its own", {}, &settlement_customer_codes, "07", "QXKH-250102-07-0001"},
      {"settlement codes follow their own greatest", {{"QXKH-250102-07-0004", "07"}}, &settlement_customer_codes, "07",
       "QXKH-250102-07-0005"},
      {"the other operator", {}, &workshop_customer_codes, "08", "KH-250102-08-0006"},
  };
  for (const auto& s : steps) {
    for (const auto& [code, op] : s.store) store_customer(code, op);
    // The settlement rule dates by the server, which on PostgreSQL is today's real date.
    std::string expected = s.next;
    // On another server day the expected settlement codes cannot match, so only the comparison is
    // skipped. The step's rows are already stored by then, and the workshop steps still run.
    if (is_postgresql() && s.rule == &settlement_customer_codes) {
      forms::datetime now;
      ASSERT_EQ(sqlca().server_now(now), 0);
      if (now.date() != forms::date(2025, 1, 2)) continue;
    }
    EXPECT_EQ(next_customer_code(sqlca(), *s.rule, s.operid), expected) << s.what;
  }
}

TEST_P(numbering_test, inserted_customers_carry_their_operator_and_a_clash_is_refused) {
  customer_row r;
  r.mc = "川A77777";
  r.cz = "王五";
  r.customer_id = next_customer_code(sqlca(), workshop_customer_codes, "07");
  ASSERT_EQ(insert_customer(sqlca(), r, "07", true), 0) << sqlca().sqlerrtext();
  EXPECT_EQ(text("select 录入人 from BA_qxqp_repair_repaircustomer_info where customer_id = 'KH-250102-07-0001'"), "07");
  // The next code moves on to 0002 only because the insert stored both the code and the operator.
  EXPECT_EQ(next_customer_code(sqlca(), workshop_customer_codes, "07"), "KH-250102-07-0002");
  // The same code again: the key refuses it and nothing stays pending.
  EXPECT_EQ(insert_customer(sqlca(), r, "07", true), -1);
  EXPECT_FALSE(sqlca().in_unit_of_work());
  EXPECT_EQ(count("select count(*) from BA_qxqp_repair_repaircustomer_info"), 1);
}

TEST_P(numbering_test, a_customer_stored_at_once_is_stored_whole_or_not_at_all) {
  customer_row r;
  r.mc = "川A77777";
  r.customer_id = "KH-250102-07-0001";
  // The INSERT fails, then its COMMIT: nothing is stored and nothing stays pending.
  for (int step = 0; step < 2; ++step) {
    // The two rounds fail at different points. In the second the INSERT has already run when the
    // COMMIT fails, so the row must be taken back for the count to be 0.
    if (step == 0) sqlca().fail_next_statement("failure injected");
    else sqlca().fail_next_commit("failure injected");
    EXPECT_EQ(insert_customer(sqlca(), r, "07", true), -1) << step;
    // The message must still be that of the original failure, even after the unfinished work has
    // been undone.
    EXPECT_EQ(sqlca().sqlerrtext(), "failure injected") << step;
    EXPECT_FALSE(sqlca().in_unit_of_work()) << step;
    EXPECT_EQ(count("select count(*) from BA_qxqp_repair_repaircustomer_info"), 0) << step;
  }
  // The same row and code now go in, which shows that the failed attempts left nothing behind that
  // could clash with the key.
  EXPECT_EQ(insert_customer(sqlca(), r, "07", true), 0);
  EXPECT_EQ(count("select count(*) from BA_qxqp_repair_repaircustomer_info"), 1);
}

FORMS_DATABASE_TEST_SUITE(numbering_test);

}  // namespace
