// Line natures, item, fee and part pricing and the order totals, with the examples of each form,
// on the forms' own DataWindow objects.
#include <gtest/gtest.h>

#include "forms/core/decimal.h"
#include "forms/dw/datastore.h"
#include "forms/sql/transaction.h"
#include "repairdesk/orderform/pricing.h"
#include "repairdesk/orderform/totals.h"
#include "tests/repairdesk/orderform_fixture.h"

using namespace orderform;
using forms::decimal;
using forms::sqlca;
using forms::value;

namespace {

// Built from text so that 0.9 or 32.4 is exact and can be compared without a tolerance.
decimal d(const char* s) { return decimal::from_string(s); }
// Null becomes the word "null", which lets the tables below expect an empty column and a 0 as
// different results.
std::string shown(const std::optional<decimal>& v) { return v ? v->to_string() : "null"; }

// Holds the small catalogue that items and fees are looked up in. The tests that need no database
// are plain TESTs outside this fixture.
class pricing_test : public orderform_test::core_test {
 protected:
  void SetUp() override {
    core_test::SetUp();
    // A skip or a fatal failure in the base SetUp only returns from that function, so it has to be
    // asked for here before the inserts.
    if (IsSkipped() || HasFatalFailure()) return;
    exec("insert into BA_qxqp_repair_xiangmu_info (mc, wxgz, xlf) values ('全车打蜡', 'W', 100.00)");
    // An item the catalogue knows but gives no price. It must leave xlf null, whereas an item it
    // does not know gets 0.
    exec("insert into BA_qxqp_repair_xiangmu_info (mc, wxgz, xlf) values ('空白项目', null, null)");
    exec("insert into BA_qxqp_otherfree_shezhi_info (fymc, fy, cb) values ('拖车费', 50.00, 20.00)");
  }
};

// The texts are compared as they stand, without trimming: a blank before or after 保险 makes the
// customer pay. Null, empty and unknown texts fall to the customer too, so no line is left without
// a payer.
TEST(orderform_natures, exact_texts_decide_the_payer) {
  struct c {
    std::optional<std::string> text;
    nature n;
  } cases[] = {{"保险", nature::insurance}, {"索赔", nature::warranty},  {"三包", nature::warranty},
               {" 保险", nature::customer}, {"保险 ", nature::customer}, {"", nature::customer},
               {std::nullopt, nature::customer}, {"自费", nature::customer}};
  for (const auto& k : cases) EXPECT_EQ(line_nature(k.text), k.n) << k.text.value_or("<null>");
}

// Every case edits one column of one line and lists the columns to look at afterwards; columns not
// listed are not checked.
TEST_P(pricing_test, service_items_by_rule_factor_and_dispatch_mode) {
  struct c {
    const char* what;
    // The member rule takes the form's factor, the plain rule ignores it. With a factor of 1 and a
    // zk of 0.5 on the line, editing xlf to 200 gives 200 by the member rule and leaves zk at 0.5;
    // by the plain rule it gives 200 × 0.5 = 100.
    item_rule rule;
    // 0 and empty are different: 0 counts as 1, so an item at 100 stays 100, while an empty factor
    // makes zk and ssje null.
    std::optional<decimal> factor;
    // Mode 1 computes pgje as pggs × rate, 2.5 × 30 = 75. Mode 2 works with pgje = pgzje × pgbl
    // and derives the one that is missing: 60 / 0.2 = 300 for pgzje. A ratio of 0 is never divided
    // by, and mode 3 computes nothing.
    int mode;
    std::optional<decimal> rate;
    std::vector<std::pair<const char*, value>> row;  // the line before the edit
    const char* column;
    // The new text is handed over beside the row, which still holds the old value. In the case
    // with pgzje 500 and pgbl 0.1 on the line, the edit to 0.2 has to give 100; reading the row
    // would give 50.
    const char* data;
    std::vector<std::pair<const char*, const char*>> after;  // expected values ("null" for none)
  } cases[] = {
      {"member factor 0.9", item_rule::member, d("0.9"), 1, d("20"), {}, "xlxm", "全车打蜡",
       {{"wxgz", "W"}, {"xlf", "100"}, {"zk", "0.9"}, {"ssje", "90"}}},
      {"factor 0 counts as 1", item_rule::member, d("0"), 1, d("20"), {}, "xlxm", "全车打蜡",
       {{"zk", "1"}, {"ssje", "100"}}},
      {"an empty factor stays empty", item_rule::member, std::nullopt, 1, d("20"), {}, "xlxm", "全车打蜡",
       {{"xlf", "100"}, {"zk", "null"}, {"ssje", "null"}}},
      {"an item the catalogue does not hold", item_rule::member, d("0"), 1, d("20"), {}, "xlxm", "不存在",
       {{"wxgz", "null"}, {"xlf", "0"}, {"zk", "1"}, {"ssje", "0"}}},
      {"a catalogue row without price", item_rule::member, d("0"), 1, d("20"), {}, "xlxm", "空白项目",
       {{"xlf", "null"}, {"ssje", "null"}}},
      {"zk edited: zk × xlf", item_rule::member, d("0"), 1, d("20"), {{"xlf", value(d("150"))}}, "zk", "0.8",
       {{"ssje", "120"}}},
      {"xlf edited: the form factor, not the line's zk", item_rule::member, d("1"), 1, d("20"),
       {{"zk", value(d("0.5"))}}, "xlf", "200", {{"ssje", "200"}, {"zk", "0.5"}}},
      {"reception: zk 1 and ssje = xlf", item_rule::plain, d("0.9"), 0, std::nullopt, {}, "xlxm", "全车打蜡",
       {{"zk", "1"}, {"ssje", "100"}}},
      {"reception: xlf edited × the line's zk", item_rule::plain, d("0.9"), 0, std::nullopt,
       {{"zk", value(d("0.5"))}}, "xlf", "200", {{"ssje", "100"}}},
      {"mode 1: hours × rate", item_rule::member, d("0"), 1, d("30"), {}, "pggs", "2.5", {{"pgje", "75"}}},
      {"mode 1 ignores the ratio columns", item_rule::member, d("0"), 1, d("30"), {{"pgzje", value(d("500"))}}, "pgbl",
       "0.2", {{"pgje", "null"}}},
      {"mode 2: pgbl edited with pgzje", item_rule::member, d("0"), 2, d("0"),
       {{"pgzje", value(d("500"))}, {"pgbl", value(d("0.1"))}}, "pgbl", "0.2", {{"pgje", "100"}}},
      {"mode 2: pgzje edited with pgbl", item_rule::member, d("0"), 2, d("0"), {{"pgbl", value(d("0.2"))}}, "pgzje",
       "800", {{"pgje", "160"}}},
      {"mode 2: pgje edited derives pgzje", item_rule::member, d("0"), 2, d("0"), {{"pgbl", value(d("0.2"))}}, "pgje",
       "60", {{"pgzje", "300"}}},
      {"mode 2: pgbl edited without pgzje derives it", item_rule::member, d("0"), 2, d("0"),
       {{"pgje", value(d("50"))}}, "pgbl", "0.25", {{"pgzje", "200"}, {"pgje", "50"}}},
      {"mode 2: a ratio of 0 divides nothing", item_rule::member, d("0"), 2, d("0"), {{"pgje", value(d("50"))}},
       "pgbl", "0", {{"pgzje", "null"}, {"pgje", "50"}}},
      {"mode 2: pgje edited with ratio 0 computes nothing", item_rule::member, d("0"), 2, d("0"),
       {{"pgbl", value(d("0"))}}, "pgje", "60", {{"pgzje", "null"}}},
      {"mode 2 without pgbl computes nothing", item_rule::member, d("0"), 2, d("0"), {}, "pgzje", "800",
       {{"pgje", "null"}}},
      {"no mode: nothing", item_rule::member, d("0"), 3, d("0"), {{"pgbl", value(d("0.2"))}}, "pgzje", "800",
       {{"pgje", "null"}}},
  };
  for (const auto& k : cases) {
    // A new datastore for each case, so that a value computed by one cannot show up as a result of
    // the next.
    forms::datastore ds;
    ASSERT_EQ(ds.set_dataobject("dw_car_recevice_repair_project_kx2"), 1);
    ds.insert_row(0);
    // Columns not given stay null, as in a freshly inserted line; several cases depend on that,
    // such as the ratio edited without pgzje.
    for (const auto& [col, v] : k.row) ds.set_item(1, col, v);
    item_pricing p{k.rule, k.factor, k.mode, k.rate};
    // Returns 0 also when the item is unknown or nothing is computed, so the return value alone
    // does not tell that a price was found.
    EXPECT_EQ(price_item(p, ds, 1, k.column, k.data, sqlca()), 0) << k.what;
    for (const auto& [col, want] : k.after) {
      const value v = ds.get_item(1, col);
      EXPECT_EQ(v.is_null() ? std::string("null") : v.as_string(), want) << k.what << ": " << col;
    }
  }
  forms::datastore ds;
  ASSERT_EQ(ds.set_dataobject("dw_car_recevice_repair_project_kx2"), 1);
  EXPECT_EQ(price_item({}, ds, 0, "xlxm", "全车打蜡", sqlca()), 1);  // no row: 1 and nothing written
}

// Choosing a fee overwrites the line's own factor: with zk 0.5 before, 拖车费 still comes to 50 at
// factor 1. Later edits do use the line's values, 80 × 0.9 = 72 for a new je and 80 × 0.5 = 40 for
// a new zk. The cost never changes the amount.
TEST_P(pricing_test, fees_are_priced_from_the_catalogue_with_factor_1) {
  struct c {
    const char* what;
    std::vector<std::pair<const char*, value>> row;
    const char* column;
    const char* data;
    std::vector<std::pair<const char*, const char*>> after;
  } cases[] = {
      {"a chosen fee", {{"zk", value(d("0.5"))}}, "fymc", "拖车费", {{"je", "50"}, {"cb", "20"}, {"zk", "1"}, {"ssje", "50"}}},
      {"a fee the catalogue does not hold", {}, "fymc", "洗车费", {{"je", "0"}, {"cb", "0"}, {"zk", "1"}, {"ssje", "0"}}},
      {"je edited × zk", {{"zk", value(d("0.9"))}}, "je", "80", {{"ssje", "72"}}},
      {"zk edited × je", {{"je", value(d("80"))}}, "zk", "0.5", {{"ssje", "40"}}},
      {"cb edited computes nothing", {{"je", value(d("80"))}}, "cb", "9", {{"ssje", "null"}}},
  };
  // The same cases run on both fee objects, so the columns used here have to exist in each of them
  // under the same names.
  for (const char* object : {"vn_qxqp_car_repair_other_money_kx", "vn_qxqp_car_repair_other_money"})
    for (const auto& k : cases) {
      forms::datastore ds;
      ASSERT_EQ(ds.set_dataobject(object), 1);
      ds.insert_row(0);
      for (const auto& [col, v] : k.row) ds.set_item(1, col, v);
      // A fee missing from the catalogue is no error: the result is 0 and the line gets amounts of
      // 0 rather than null.
      EXPECT_EQ(price_fee(ds, 1, k.column, k.data, sqlca()), 0);
      for (const auto& [col, want] : k.after) {
        const value v = ds.get_item(1, col);
        EXPECT_EQ(v.is_null() ? std::string("null") : v.as_string(), want) << object << " " << k.what << ": " << col;
      }
    }
}

// The rules differ in which edits write je and whether zk takes part. For ssj edited to 12 with 3
// pieces at 0.9, settlement gives 12 × 3 = 36, quick gives 32.4, reception gives 36 and check-out
// writes nothing. For sl edited to 4, reception and check-out give 10 × 4 = 40 without the factor.
TEST(orderform_parts, the_four_part_rules) {
  // Each line starts with ssj 10, sl 3, zk 0.9 unless the case says otherwise.
  struct c {
    part_rule rule;
    const char* column;
    const char* data;
    // "null" and "keep" are not the same: an empty zk under the settlement rule does write je, and
    // what it writes is null.
    const char* je;  // "keep" when je is not written
    // Given here so that a case only has to name it when it differs; the one that does passes an
    // empty factor.
    std::optional<decimal> zk = d("0.9");
  } cases[] = {
      {part_rule::settlement, "sl", "3", "27"},      {part_rule::settlement, "zk", "0.8", "24"},
      {part_rule::settlement, "ssj", "12", "36"},    {part_rule::settlement, "je", "99", "keep"},
      {part_rule::settlement, "sl", "3", "null", std::nullopt},
      {part_rule::settlement, "zk", "0", "0"},
      {part_rule::quick, "sl", "3", "27"},           {part_rule::quick, "zk", "0.8", "24"},
      {part_rule::quick, "ssj", "12", "32.4"},
      {part_rule::reception, "sl", "4", "40"},       {part_rule::reception, "ssj", "12", "36"},
      {part_rule::reception, "zk", "0.5", "keep"},
      {part_rule::checkout, "sl", "4", "40"},        {part_rule::checkout, "ssj", "12", "keep"},
  };
  for (const auto& k : cases) {
    forms::datastore ds;
    ASSERT_EQ(ds.set_dataobject("dw_car_recevice_repair_part_jsd"), 1);
    ds.insert_row(0);
    ds.set_item(1, "ssj", value(d("10")));
    ds.set_item(1, "sl", value(d("3")));
    ds.set_item(1, "zk", k.zk ? value(*k.zk) : value::null(forms::value_type::decimal));
    // 5 comes out of none of the formulas above, so finding it afterwards means that je was not
    // written.
    ds.set_item(1, "je", value(d("5")));
    // The return value says whether je was written, not whether an amount came out: it is true
    // even when the written value is null.
    const bool wrote = part_amount(k.rule, ds, 1, k.column, k.data);
    const std::string je = shown(ds.get_item_decimal(1, "je"));
    // Turned into a string first, because comparing two character pointers would compare addresses
    // and not texts.
    if (std::string(k.je) == "keep") {
      EXPECT_FALSE(wrote) << static_cast<int>(k.rule) << " " << k.column;
      EXPECT_EQ(je, "5");
    } else {
      EXPECT_TRUE(wrote) << static_cast<int>(k.rule) << " " << k.column;
      EXPECT_EQ(je, k.je) << static_cast<int>(k.rule) << " " << k.column << " " << k.data;
    }
  }
}

// The two fields mark null differently: an empty amount means null, while an empty nature is a
// real empty text and only nullptr means null.
struct line {
  const char* amount;  // "" = null
  const char* nature;  // nullptr = null
};

// Null is made by not setting the column, as a new row starts without values. The column names are
// parameters because items keep amount and nature in ssje and wxnature, parts in je and by_1.
void fill(forms::datastore& ds, const std::vector<line>& lines, const char* amount_col, const char* nature_col) {
  for (const auto& l : lines) {
    const long r = ds.insert_row(0);
    if (*l.amount) ds.set_item(r, amount_col, value(d(l.amount)));
    if (l.nature) ds.set_item(r, nature_col, value(l.nature));
  }
}

// In the worked example the items add up to 180, the parts to 60 and the fee to 10, so zje is 250.
// The insurer takes 50, the warranty 30 + 40 = 70, and ysje is what the customer owes: 100 + 20 +
// 10 = 130.
TEST(orderform_totals, totals_from_zero_by_nature) {
  struct fee {
    const char* amount;
    // Goes into fjfcb alone. With a fee of 5 that costs 2 and an item of -10, the total is -5 and
    // the cost of 2 does not touch it.
    const char* cost;
  };
  struct c {
    const char* what;
    std::vector<line> items, parts;
    std::vector<fee> fees;
    // The column the fee amounts are summed from, ssje or je. The amounts are written to the same
    // column, so a wrong choice inside the computation would show as a fee total of 0.
    const char* fee_col;
    // zje, wxfzj, clfzj, fjfzj, ysje, fjfcb, bx_lp, sb_sp
    std::array<const char*, 8> want;
  } cases[] = {
      {"no lines", {}, {}, {}, "ssje", {"0", "0", "0", "0", "0", "0", "0", "0"}},
      {"insurance item", {{"100", "保险"}}, {}, {}, "ssje", {"100", "100", "0", "0", "0", "0", "100", "0"}},
      {"warranty parts", {}, {{"50", "三包"}, {"40", "索赔"}}, {}, "ssje", {"90", "0", "90", "0", "0", "0", "0", "90"}},
      {"blank-padded nature pays as the customer", {{"30", "保险 "}}, {}, {}, "ssje",
       {"30", "30", "0", "0", "30", "0", "0", "0"}},
      {"null amounts add nothing", {{"", "保险"}, {"20", nullptr}}, {{"", nullptr}}, {{"", ""}}, "ssje",
       {"20", "20", "0", "0", "20", "0", "0", "0"}},
      {"negative amounts add like others", {{"-10", ""}}, {}, {{"5", "2"}}, "ssje",
       {"-5", "-10", "0", "5", "-5", "2", "0", "0"}},
      {"the check-out form's worked example", {{"100", ""}, {"50", "保险"}, {"30", "三包"}},
       {{"20", ""}, {"40", "索赔"}}, {{"10", "4"}}, "je", {"250", "180", "60", "10", "130", "4", "50", "70"}},
  };
  for (const auto& k : cases) {
    forms::datastore header, items, parts, fees, claims;
    ASSERT_EQ(header.set_dataobject("dw_car_recevice_repair_main_jsd"), 1);
    ASSERT_EQ(items.set_dataobject("dw_car_recevice_repair_project"), 1);
    ASSERT_EQ(parts.set_dataobject("dw_car_recevice_repair_part_jsd"), 1);
    ASSERT_EQ(fees.set_dataobject("vn_qxqp_car_repair_other_money"), 1);
    ASSERT_EQ(claims.set_dataobject("dw_car_recevice_repair_baoxian"), 1);
    header.insert_row(0);
    claims.insert_row(0);
    // Needs some value to begin with: the total is copied into gjljfy only when it is not null.
    // The 1 is then replaced by zje.
    header.set_item(1, "gjljfy", value(d("1")));
    fill(items, k.items, "ssje", "wxnature");
    fill(parts, k.parts, "je", "by_1");
    for (const auto& f : k.fees) {
      const long r = fees.insert_row(0);
      if (*f.amount) fees.set_item(r, k.fee_col, value(d(f.amount)));
      if (*f.cost) fees.set_item(r, "cb", value(d(f.cost)));
    }
    // Twice in a row: the same figures, counted from zero each time.
    for (int pass = 0; pass < 2; ++pass)
      ASSERT_TRUE(recompute_totals(header, &claims, items, parts, fees, k.fee_col, {.keep_gjljfy = true})) << k.what;
    // In the order of the first six entries of want; the last two belong to the claims row and are
    // read from there.
    const char* cols[] = {"zje", "wxfzj", "clfzj", "fjfzj", "ysje", "fjfcb"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(shown(header.get_item_decimal(1, cols[i])), k.want[i]) << k.what << " " << cols[i];
    EXPECT_EQ(shown(claims.get_item_decimal(1, "bx_lp")), k.want[6]) << k.what;
    EXPECT_EQ(shown(claims.get_item_decimal(1, "sb_sp")), k.want[7]) << k.what;
    EXPECT_EQ(shown(header.get_item_decimal(1, "gjljfy")), k.want[0]) << k.what;
    // Every item and part line has one payer.
    EXPECT_EQ(*header.get_item_decimal(1, "zje"),
              *header.get_item_decimal(1, "ysje") + *claims.get_item_decimal(1, "bx_lp") +
                  *claims.get_item_decimal(1, "sb_sp"))
        << k.what;
  }
}

// The steps share the same datastores, and each one starts from the figures the one before left
// behind, so their order has to stay as it is.
TEST(orderform_totals, labour_cost_gjljfy_and_missing_rows) {
  forms::datastore header, items, parts, fees, claims;
  ASSERT_EQ(header.set_dataobject("dw_car_recevice_repair_main"), 1);
  ASSERT_EQ(items.set_dataobject("dw_car_recevice_repair_project_kx2"), 1);
  ASSERT_EQ(parts.set_dataobject("dw_car_recevice_repair_part_jsd"), 1);
  ASSERT_EQ(fees.set_dataobject("vn_qxqp_car_repair_other_money"), 1);
  ASSERT_EQ(claims.set_dataobject("dw_car_recevice_repair_baoxian"), 1);
  fill(items, {{"100", ""}}, "ssje", "wxnature");
  // No header row: nothing is written anywhere.
  EXPECT_FALSE(recompute_totals(header, &claims, items, parts, fees, "ssje", {.labour_cost = true}));
  header.insert_row(0);
  // A value to be overwritten: it has to give way to null as long as no item has a pgje.
  header.set_item(1, "wxcb", value(d("7")));
  // No claims row: the header is written all the same.
  ASSERT_TRUE(recompute_totals(header, &claims, items, parts, fees, "ssje", {.labour_cost = true}));
  EXPECT_EQ(shown(header.get_item_decimal(1, "zje")), "100");
  // wxcb is the items' labour cost (sumcb = sum of pgje): no pgje, so it becomes empty.
  EXPECT_EQ(shown(header.get_item_decimal(1, "wxcb")), "null");
  // The labour cost is summed over all item rows, also over one without an amount: 12.5 + 2.5 =
  // 15.
  items.set_item(1, "pgje", value(d("12.5")));
  items.insert_row(0);
  items.set_item(2, "pgje", value(d("2.5")));
  ASSERT_TRUE(recompute_totals(header, &claims, items, parts, fees, "ssje", {.labour_cost = true}));
  EXPECT_EQ(shown(header.get_item_decimal(1, "wxcb")), "15");
  // A form's own writer receives the values that change, in the order header, claims, labour
  // cost; a total the row holds already is not written again.
  claims.insert_row(0);
  // Changes the amount from 100 to 80 and the labour cost from 15 to 12.5, so that the list of
  // written columns below has something to show.
  items.set_item(1, "ssje", value(d("80")));
  items.set_item(2, "pgje", value(d("0")));
  std::vector<std::string> written;
  total_options via_writer{.labour_cost = true};
  // The writer takes the place of the direct write and has to store the value itself; if it only
  // noted the column, the totals read back further down would still be the old ones.
  via_writer.write = [&](forms::dw_engine& g, long row, const std::string& col, const value& v) {
    written.push_back(col);
    return g.set_item(row, col, v);
  };
  ASSERT_TRUE(recompute_totals(header, &claims, items, parts, fees, "ssje", via_writer));
  // zje, wxfzj and ysje fall from 100 to 80. clfzj, fjfzj and fjfcb are 0 already and are left
  // out. bx_lp and sb_sp go from null to 0 in the new claims row, so null and 0 count as
  // different. wxcb comes last with 12.5.
  EXPECT_EQ(written, (std::vector<std::string>{"zje", "wxfzj", "ysje", "bx_lp", "sb_sp", "wxcb"}));
  EXPECT_EQ(shown(claims.get_item_decimal(1, "bx_lp")), "0");
  EXPECT_EQ(shown(header.get_item_decimal(1, "zje")), "80");
  EXPECT_EQ(shown(header.get_item_decimal(1, "wxcb")), "12.5");
  written.clear();
  ASSERT_TRUE(recompute_totals(header, &claims, items, parts, fees, "ssje", via_writer));
  // Running the computation again on unchanged lines writes nothing at all, so it can be called
  // after any edit without touching the rows needlessly.
  EXPECT_TRUE(written.empty());
  // Without items wxcb keeps its value.
  items.reset();
  // With no item rows the labour cost is skipped and not set to 0 or null, while the totals do
  // drop to 0.
  ASSERT_TRUE(recompute_totals(header, &claims, items, parts, fees, "ssje", {.labour_cost = true}));
  EXPECT_EQ(shown(header.get_item_decimal(1, "wxcb")), "12.5");
  EXPECT_EQ(shown(header.get_item_decimal(1, "zje")), "0");
}

// The counterpart of the 1 put into gjljfy in the first totals test: with the same option an empty
// field is not filled, although the total is 100.
TEST(orderform_totals, an_empty_gjljfy_stays_empty) {
  forms::datastore header, items, parts, fees;
  ASSERT_EQ(header.set_dataobject("dw_car_recevice_repair_main_jsd"), 1);
  ASSERT_EQ(items.set_dataobject("dw_car_recevice_repair_project"), 1);
  ASSERT_EQ(parts.set_dataobject("dw_car_recevice_repair_part_jsd"), 1);
  ASSERT_EQ(fees.set_dataobject("vn_qxqp_car_repair_other_money"), 1);
  header.insert_row(0);
  fill(items, {{"100", ""}}, "ssje", "wxnature");
  // The claims grid may be left out by passing nullptr; the header is computed without it.
  ASSERT_TRUE(recompute_totals(header, nullptr, items, parts, fees, "je", {.keep_gjljfy = true}));
  EXPECT_EQ(shown(header.get_item_decimal(1, "gjljfy")), "null");
}

// Covers the pricing_test cases only. The plain TESTs in between run once and without a database.
FORMS_DATABASE_TEST_SUITE(pricing_test);

}  // namespace
