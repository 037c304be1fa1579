// The schema and the demo data, built through the real ODBC drivers on SQLite and PostgreSQL.
#include <gtest/gtest.h>
#include <sodium.h>

#include <string>
#include <vector>

#include "db/dbinit/dbinit_lib.h"
#include "forms/core/datetime.h"
#include "forms/core/decimal.h"
#include "forms/sql/transaction.h"
#include "forms/testing/sql_database.h"

namespace {

using forms::into;
using forms::sqlca;

// Tests the schema through the shared sqlca() connection. A test calls build() first, which
// connects and creates the database with or without demo rows, and then reads single values with
// count() and text(). The failed build is the exception: it connects by itself, because it must
// put an obstacle in place before building.
class schema_test : public forms::testing::database_test {
 protected:
  void build(bool demo) {
    ASSERT_EQ(db().connect(sqlca()), 0) << sqlca().sqlerrtext();
    std::string error;
    ASSERT_EQ(dbinit::build_database(sqlca(), {.demo = demo, .min_cost = true}, &error), 0) << error;
    // The build has to end its own unit of work; otherwise the first commit or rollback in a test
    // would decide about the schema too.
    EXPECT_FALSE(sqlca().in_unit_of_work());
  }

  // Returns -1 when the query fails, which no real count can equal. It uses EXPECT because ASSERT
  // is not allowed in a function that returns a value.
  long long count(const std::string& sql) {
    long long n = -1;
    EXPECT_EQ(sqlca().select_into(sql, {into(n)}), 0) << sql << "\n" << sqlca().sqlerrtext();
    return n;
  }

  // The start value stays recognisable if nothing was read, where an empty string could be taken
  // for real data.
  std::string text(const std::string& sql) {
    std::string s = "<none>";
    EXPECT_EQ(sqlca().select_into(sql, {into(s)}), 0) << sql << "\n" << sqlca().sqlerrtext();
    return s;
  }
};

// Selecting from the views qx_jsd_main and fb_xskh also proves that their definitions run on the
// engine, which a check of the tables alone would not show.
TEST_P(schema_test, schema_without_demo_data_has_empty_tables_and_views) {
  build(false);
  for (const char* table : {"VN_qxqp_wtd_repair_main", "vn_qxqp_car_repair_part", "ac_operator", "sys_purview_list",
                            "vn_qxqp_car_repair_xxtx", "table_sms", "qx_jsd_main", "fb_xskh"})
    EXPECT_EQ(count(std::string("select count(*) from ") + table), 0) << table;
}

// Each case stores a first row and then one that the keys must refuse.
struct key_case {
  const char* what;
  const char* first;
  const char* second;
};

TEST_P(schema_test, keys_refuse_duplicate_and_missing_numbers) {
  build(false);
  // The two rows of a case differ so that only the key under test can refuse the second. The
  // repeated order number comes with settlement numbers A and B, and the order without a number
  // brings D, which no other row uses.
  const key_case cases[] = {
      {"order number twice", "insert into VN_qxqp_wtd_repair_main (yw_code, jsd_id) values ('W202403010001', 'A')",
       "insert into VN_qxqp_wtd_repair_main (yw_code, jsd_id) values ('W202403010001', 'B')"},
      {"order without number", "insert into VN_qxqp_wtd_repair_main (yw_code, jsd_id) values ('W202403010002', 'C')",
       "insert into VN_qxqp_wtd_repair_main (yw_code, jsd_id) values (null, 'D')"},
      {"settlement number twice",
       "insert into VN_qxqp_wtd_repair_main (yw_code, jsd_id) values ('K1', 'K202403011230450001')",
       "insert into VN_qxqp_wtd_repair_main (yw_code, jsd_id) values ('K2', 'K202403011230450001')"},
      {"customer code twice",
       "insert into BA_qxqp_repair_repaircustomer_info (customer_id, mc, 录入人) values ('KH-240301-07-0001', "
       "'川A1', '07')",
       "insert into BA_qxqp_repair_repaircustomer_info (customer_id, mc, 录入人) values ('KH-240301-07-0001', "
       "'川A2', '07')"},
      {"second claims row of an order", "insert into VN_qxqp_wtd_repair_baoxian (yw_code, bx_lp) values ('W1', 0)",
       "insert into VN_qxqp_wtd_repair_baoxian (yw_code, bx_lp) values ('W1', 5)"},
      {"line without order number", "insert into VN_qxqp_wtd_repair_xiangmu (yw_code, xlxm) values ('W1', '洗车')",
       "insert into VN_qxqp_wtd_repair_xiangmu (yw_code, xlxm) values (null, '洗车')"},
      {"service twice on one card", "insert into hykxmhz (hykb_kh, xmbh, sycs) values ('HY9', 'X001', 1)",
       "insert into hykxmhz (hykb_kh, xmbh, sycs) values ('HY9', 'X001', 2)"},
      {"card without number", "insert into hykb (hykb_kh, cz) values ('HY8', '赵六')",
       "insert into hykb (hykb_kh, cz) values (null, '赵六')"},
      {"function name twice",
       "insert into sys_purview_list (ch_purviewno, vch_purviewname) values ('0001', '客户接待')",
       "insert into sys_purview_list (ch_purviewno, vch_purviewname) values ('0002', '客户接待')"},
      {"grant twice", "insert into sys_oper_purview (vch_operID, ch_purviewno) values ('07', '0201')",
       "insert into sys_oper_purview (vch_operID, ch_purviewno) values ('07', '0201')"},
  };
  for (const key_case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(sqlca().execute(c.first), 0) << sqlca().sqlerrtext();
    // The refusal has to come from the database itself, since these are plain inserts with no
    // program logic in front of them.
    EXPECT_EQ(sqlca().execute(c.second), -1);
    EXPECT_FALSE(sqlca().sqlerrtext().empty());
    // PostgreSQL marks a transaction as failed after an error and turns a plain COMMIT into a
    // rollback. Success here, together with the count after the loop, shows that a refused
    // statement does not cost the work done before it.
    EXPECT_EQ(sqlca().commit(), 0) << sqlca().sqlerrtext();  // the first row stays
  }
  // The first three cases each store one order: W202403010001, W202403010002 and K1. A higher
  // number would mean that a refused row got in, a lower one that a first row was lost.
  EXPECT_EQ(count("select count(*) from VN_qxqp_wtd_repair_main"), 3);
}

TEST_P(schema_test, chinese_column_names_read_unquoted) {
  build(true);
  forms::query_result r;
  // Neither the column names nor the condition are quoted, so both engines must take Chinese
  // letters as plain identifiers. The code is passed as the named parameter :code.
  ASSERT_EQ(sqlca().query("select 配件编码, 配件名称规格, 销售价格 from ba_car_partinfo_list where 配件编码 = :code",
                          {{"code", "P0002"}}, r),
            0)
      << sqlca().sqlerrtext();
  ASSERT_EQ(r.rows.size(), 1u);
  ASSERT_EQ(r.columns.size(), 3u);
  // The names must come back through the driver unchanged, because a caller that looks up columns
  // by name compares these texts.
  EXPECT_EQ(r.columns[0].name, "配件编码");
  EXPECT_EQ(r.columns[1].name, "配件名称规格");
  EXPECT_EQ(r.rows[0][1].as_string(), "机油滤清器 W712");
  EXPECT_EQ(text("select max(customer_id) from BA_qxqp_repair_repaircustomer_info where 录入人 = '0001'"),
            "QXKH-250103-0001-0001");
}

TEST_P(schema_test, text_codes_keep_their_leading_zeros) {
  build(true);
  forms::query_result r;
  ASSERT_EQ(sqlca().query("select foperid from ac_operator order by foperid", {}, r), 0) << sqlca().sqlerrtext();
  std::vector<std::string> codes;
  for (auto& row : r.rows) codes.push_back(row[0].as_string());
  EXPECT_EQ(codes, (std::vector<std::string>{"0001", "0002", "0009"}));
  EXPECT_EQ(count("select count(*) from ac_operator where foperid = '0001'"), 1);
  // If the column were numeric, '1' and '0001' would be the same value and this would find the
  // operator as well.
  EXPECT_EQ(count("select count(*) from ac_operator where foperid = '1'"), 0);
  EXPECT_EQ(text("select ch_purview_typeno from sys_purview_list where ch_purviewno = '0107'"), "01");
}

TEST_P(schema_test, demo_passwords_are_argon2id_hashes_that_verify) {
  build(true);
  forms::query_result r;
  ASSERT_EQ(sqlca().query("select foperid, fpassword from ac_operator order by foperid", {}, r), 0);
  // Must hold before the hashes are compared by index at the end.
  ASSERT_EQ(r.rows.size(), 3u);
  // libsodium returns 0 on the first call, 1 if it was already initialised and -1 on failure, so
  // anything from 0 up will do.
  ASSERT_GE(sodium_init(), 0);
  std::vector<std::string> hashes;
  for (auto& row : r.rows) {
    std::string hash = row[1].as_string();
    SCOPED_TRACE(row[0].as_string());
    EXPECT_NE(hash, "123456");
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // prefix.
    EXPECT_EQ(hash.rfind("$argon2id$", 0), 0u) << hash;
    // Returns 0 on a match. The 6 is the length of the password without its terminator.
    EXPECT_EQ(crypto_pwhash_str_verify(hash.c_str(), "123456", 6), 0);
    // One changed digit must fail, which shows that the check does not accept just any password.
    EXPECT_NE(crypto_pwhash_str_verify(hash.c_str(), "123457", 6), 0);
    hashes.push_back(hash);
  }
  // Each hash has a salt of its own.
  EXPECT_NE(hashes[0], hashes[1]);
  EXPECT_NE(hashes[1], hashes[2]);
}

TEST_P(schema_test, demo_dates_count_from_the_build_day) {
  // 26 February of a leap year: three days on is 29 February, and the card expires in March.
  forms::set_clock([] { return forms::datetime(forms::date(2024, 2, 26), forms::time(9, 30, 0)); });
  build(true);
  // The ASSERTs in build() return to this point, so the clock is put back even when the build
  // fails.
  forms::reset_clock();
  forms::date expiry, birthday, old_expiry;
  ASSERT_EQ(sqlca().select_into("select yxq_date, sr_date from hykb where hykb_kh = 'HY0001'",
                                {into(expiry), into(birthday)}),
            0)
      << sqlca().sqlerrtext();
  // 20 days after the build: three lead to 29 February and 17 more to 17 March.
  EXPECT_EQ(expiry, forms::date(2024, 3, 17));
  // Three days after the build is 29 February, and 40 years earlier is a leap year too, so the
  // date exists there. In 1983 it would not.
  EXPECT_EQ(birthday, forms::date(1984, 2, 29));
  ASSERT_EQ(sqlca().select_into("select yxq_date from hykb where hykb_kh = 'HY0002'", {into(old_expiry)}), 0);
  // 30 days before the build: 26 lead back to 31 January and four more to 27 January. This card
  // has already expired.
  EXPECT_EQ(old_expiry, forms::date(2024, 1, 27));
}

TEST_P(schema_test, unpaid_amount_follows_amount_due_and_received) {
  build(true);
  forms::decimal unpaid;
  // Adds up wfje over all entries of one customer. The sum is compared as text with two decimals,
  // so the result does not depend on how an engine returns the scale.
  auto read = [&] {
    EXPECT_EQ(sqlca().select_into("select sum(wfje) from VN_qxqp_repair_jiesuan_main where khcode = :k",
                                  {{"k", "KH-250101-0001-0002"}}, {into(unpaid)}),
              0)
        << sqlca().sqlerrtext();
    return unpaid.to_fixed(2);
  };
  EXPECT_EQ(read(), "200.00");
  // Changes only the amount received and leaves wfje alone, yet the sum must fall from 200.00 by
  // 50.50 to 149.50. The database has to derive the unpaid amount itself.
  ASSERT_EQ(sqlca().execute("update VN_qxqp_repair_jiesuan_main set bcsk = 50.5 where yw_code = 'W202501010001'"), 0)
      << sqlca().sqlerrtext();
  ASSERT_EQ(sqlca().commit(), 0);
  EXPECT_EQ(read(), "149.50");
  // A new entry, as the approval writes it (no wfje), is wholly unpaid.
  ASSERT_EQ(sqlca().execute("insert into VN_qxqp_repair_jiesuan_main (khcode, yw_code, bcsk, ysje) values "
                            "('KH-250101-0001-0002', 'W202501050001', 0.00, 30.25)"),
            0)
      << sqlca().sqlerrtext();
  ASSERT_EQ(sqlca().commit(), 0);
  // The new entry is due 30.25 with nothing received, so 149.50 + 30.25 = 179.75.
  EXPECT_EQ(read(), "179.75");
}

TEST_P(schema_test, database_numbers_line_and_picture_rows) {
  build(true);
  // Two identical pictures, neither with a number. Only the xh given by the database can tell the
  // rows apart.
  for (int i = 0; i < 2; ++i)
    ASSERT_EQ(sqlca().execute("insert into VN_qxqp_wtd_repair_pic (yw_code, pic, bz) values ('W202403010001', "
                              "'/tmp/a.jpg', '前脸')"),
              0)
        << sqlca().sqlerrtext();
  ASSERT_EQ(sqlca().execute("insert into hykckxfmx (hykb_kh, cz_id, xmbh) values ('HY0001', 'W202403010001', 'X001')"),
            0)
      << sqlca().sqlerrtext();
  ASSERT_EQ(sqlca().commit(), 0);
  // Two rows that shared a number would count as one here, and a row left without a number would
  // not count at all.
  EXPECT_EQ(count("select count(distinct xh) from VN_qxqp_wtd_repair_pic where yw_code = 'W202403010001' and xh is not null"), 2);
  EXPECT_EQ(count("select count(*) from hykckxfmx where id is not null"), 1);
}

TEST_P(schema_test, views_show_the_orders_and_customers) {
  build(true);
  EXPECT_EQ(count("select count(*) from qx_jsd_main where qx_jsd_main.djzt = '完工未结算'"), 2);  // W202501020001, W202501030001
  EXPECT_EQ(text("select cz from fb_xskh where customer_id = 'KH-250101-0001-0002'"), "李四");
}

// What the forms and lists rely on in the demo data, each as a count that must come out as given.
struct demo_rule {
  const char* what;
  const char* sql;
  long long expected;
};

TEST_P(schema_test, demo_data_holds_what_the_forms_rely_on) {
  build(true);
  // Some rules work in pairs: ids 106 to 110 must give five reminder switches, and four rows of
  // that table must be on, so a form can be seen with both settings.
  const demo_rule rules[] = {
      {"functions on module pages exist",
       "select count(*) from sys_module_function f where not exists (select 1 from sys_purview_list p where "
       "p.ch_purviewno = f.ch_purviewno)",
       0},
      {"tips open existing functions",
       "select count(*) from sys_tips t where not exists (select 1 from sys_purview_list p where p.ch_purviewno = "
       "t.ch_purviewno)",
       0},
      {"grants name existing functions",
       "select count(*) from sys_oper_purview g where not exists (select 1 from sys_purview_list p where "
       "p.ch_purviewno = g.ch_purviewno)",
       0},
      {"0001 holds every function",
       "select count(*) from sys_purview_list p where not exists (select 1 from sys_oper_purview g where "
       "g.vch_operID = '0001' and g.ch_purviewno = p.ch_purviewno)",
       0},
      {"no function is hidden by a null mark", "select count(*) from sys_purview_list where ch_day_cue is null", 0},
      {"the four order forms are listed",
       "select count(*) from sys_purview_list where vch_window in ('w_repair_check_kx_hyjsd_jsd', "
       "'w_repair_check_mrkx', 'w_repair_check_mr', 'w_repair_check_jsd_mr')",
       4},
      {"one dispatch mode row", "select count(*) from BA_qxqp_paigong_type_info where fs < 3", 1},
      {"five reminder switches", "select count(*) from vn_qxqp_car_repair_xxtx where id between 106 and 110", 5},
      {"a switch is on", "select count(*) from vn_qxqp_car_repair_xxtx where io = 't'", 4},
      {"the SMS account row", "select count(*) from table_sms where id = 101", 1},
      {"three cards offered", "select count(*) from hykb where hykb_kh <> '' and hykb_zt = 1", 3},
      {"a part below its warning level", "select count(*) from VN_qxqp_qipei_KC_kucun_main where kcsl < kcxx", 1},
      {"lines of stored orders belong to them",
       "select count(*) from VN_qxqp_wtd_repair_xiangmu x where not exists (select 1 from VN_qxqp_wtd_repair_main m "
       "where m.yw_code = x.yw_code)",
       0},
      {"an open order of 川A12345",
       "select count(*) from VN_qxqp_wtd_repair_main where cp = '川A12345' and djzt <> '完工已结算'", 1},
      {"the quotation is not yet converted", "select count(*) from VN_qxqp_bjd_repair_main where jsd_id is null", 1},
  };
  // EXPECT lets the loop go on after a broken rule, so one run names them all.
  for (const demo_rule& r : rules) EXPECT_EQ(count(r.sql), r.expected) << r.what;
}

TEST_P(schema_test, failed_build_names_the_statement_and_leaves_nothing) {
  ASSERT_EQ(db().connect(sqlca()), 0) << sqlca().sqlerrtext();
  // A view of the name of a table near the end of the schema stops the build there (a table of
  // the schema would have the build refused before it starts).
  ASSERT_EQ(sqlca().execute("create view table_sms as select 1 as id"), 0);
  // Committed on its own, so that the rollback of the failed build does not remove the view.
  ASSERT_EQ(sqlca().commit(), 0);
  std::string error;
  EXPECT_EQ(dbinit::build_database(sqlca(), {}, &error), -1);
  EXPECT_FALSE(sqlca().in_unit_of_work());
  // The message starts from the script and the line of the statement, so a maintainer can go
  // straight to it.
  EXPECT_NE(error.find("schema/sms.sql:3:"), std::string::npos) << error;
  EXPECT_NE(error.find("create table table_sms"), std::string::npos) << error;
  // The tables created before it were rolled back with it.
  long long n = 0;
  // The query has to fail, because the table itself must be gone. A result of 0 would mean that it
  // was left behind empty.
  EXPECT_EQ(sqlca().select_into("select count(*) from VN_qxqp_wtd_repair_main", {into(n)}), -1);
  // Ends the unit of work in which the SELECT has just failed, so the connection is not left in a
  // failed transaction.
  sqlca().rollback();
}

FORMS_DATABASE_TEST_SUITE(schema_test);

}  // namespace
