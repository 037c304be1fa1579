// The blank order a form prepares is no order until the user edits it: the save neither numbers nor
// stores it, a whole-order deletion is stored alone, the change count leaves it out; and the
// per-form rules of the header row, the customer pick's state and the claim receipts' closing.
#include <gtest/gtest.h>

#include "forms/sql/transaction.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/window.h"
#include "repairdesk/orderform/prepared.h"
#include "repairdesk/orderform/presets.h"
#include "repairdesk/orderform/printing.h"
#include "tests/repairdesk/order_scenario.h"
#include "tests/repairdesk/orderform_fixture.h"

using namespace orderform;
using forms::sqlca;
using forms::value;
using order_scenario::fill_new_order;
using order_scenario::make_order;
using order_scenario::save_by_preset;

namespace {

// Handed to the injected commit failure; the test looks at the outcome of the save and not at this
// text.
constexpr const char* failure_text = "failure injected";

// The counts below cover whole tables and not one order. A test that stores orders in a loop has
// to empty the header table itself before each round.
class prepared_test : public orderform_test::core_test {
 protected:
  static long long headers() { return count("select count(*) from VN_qxqp_wtd_repair_main"); }
  // One sum over the five line tables is enough, as it is compared either with 0 or with an
  // earlier sum: a line left behind in any of them shows.
  static long long lines() {
    return count("select count(*) from VN_qxqp_wtd_repair_xiangmu") + count("select count(*) from vn_qxqp_car_repair_part") +
           count("select count(*) from VN_qxqp_wtd_repair_otherfree") + count("select count(*) from VN_qxqp_wtd_beizhu") +
           count("select count(*) from VN_qxqp_wtd_repair_baoxian");
  }
  // The number a blank order starts with. The settlement form's K number and the W number of the
  // quick and reception forms are kept when the order is stored; the check-out form's is replaced
  // at that moment.
  static std::string blank_number(form_kind k) {
    switch (k) {
      case form_kind::settlement: return "K2025010210300000001";
      case form_kind::checkout: return "20250102103000";  // the check-out form's scratch number
      default: return "W202501020001";
    }
  }
};

const form_kind every_form[] = {form_kind::settlement, form_kind::quick, form_kind::reception, form_kind::checkout};

// Runs the same blank order through two saves, first untouched and then with an owner typed. The
// first must succeed without storing, so callers have to look at stored_order and not at the
// result, which is 1 both times.
TEST_P(prepared_test, an_untouched_blank_order_is_neither_numbered_nor_stored_and_an_edited_one_is) {
  for (form_kind k : every_form) {
    SCOPED_TRACE(static_cast<int>(k));
    // Three of the forms end up with W202501020001. An order left from the round before would
    // clash with it or push the check-out form to a later number. The line tables are not emptied,
    // so lines() being 0 in a later round also shows that the earlier order was stored without its
    // blank lines.
    exec("delete from VN_qxqp_wtd_repair_main");
    auto o = make_order(k);
    start_new_order(o->grids, preset_for(k).new_order, blank_number(k));
    // Script writes (the number into the lines, totals) are no edit of the user's.
    const std::vector<grid> counted = o->grids.pick({1, 2, 3, 4, 6});
    // The two counts must differ here: the prepared rows are pending for the grids, yet none of
    // them counts as the user's.
    EXPECT_GT(pending_changes(counted), 0);
    EXPECT_EQ(user_changes(counted), 0);
    forms::testing::message_script boxes;
    save_outcome out = save_by_preset(*o);
    EXPECT_EQ(out.result, 1);
    EXPECT_FALSE(out.stored_order);
    EXPECT_FALSE(out.renumbered);
    EXPECT_EQ(headers(), 0);
    EXPECT_EQ(lines(), 0);
    // Not storing also means not numbering: the check-out form still shows 20250102103000 after
    // this save.
    EXPECT_EQ((*o)[1].get_item_string(1, "jsd_id"), blank_number(k));
    EXPECT_TRUE(boxes.shown().empty());
    // The same order once the user typed an owner: stored under its number, the check-out form's
    // scratch number becoming the day's first "W" number.
    (*o)[1].set_item(1, "cz", value("王五"));
    // Only the header row with the typed owner counts; the prepared lines beside it stay untouched
    // and are still left out.
    EXPECT_EQ(user_changes(counted), 1);
    out = save_by_preset(*o);
    ASSERT_EQ(out.result, 1);
    EXPECT_TRUE(out.stored_order);
    // For example 20250102103000 becomes W202501020001 on the check-out form, while
    // K2025010210300000001 is stored unchanged on the settlement form.
    EXPECT_EQ(out.number, k == form_kind::checkout ? "W202501020001" : blank_number(k));
    EXPECT_EQ(count("select count(*) from VN_qxqp_wtd_repair_main where yw_code = '" + out.number + "' and cz = '王五'"), 1);
  }
}

// The header is not edited at all here. An edit in one line is enough to have the header numbered
// and stored with it, since the line needs an order to belong to.
TEST_P(prepared_test, an_edit_in_any_line_grid_makes_the_blank_order_the_users) {
  struct c {
    int grid;
    const char* column;
    const char* table;
  } cases[] = {{2, "xlxm", "VN_qxqp_wtd_repair_xiangmu"},
               {3, "pjbm", "vn_qxqp_car_repair_part"},
               {4, "fymc", "VN_qxqp_wtd_repair_otherfree"}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.column);
    // Each round ends with the same number, W202501020001, so both the header and the line table
    // of the case have to be empty for the counts of 1 to hold.
    exec("delete from VN_qxqp_wtd_repair_main");
    exec(std::string("delete from ") + k.table);
    auto o = make_order(form_kind::checkout);
    start_new_order(o->grids, preset_for(form_kind::checkout).new_order, blank_number(form_kind::checkout));
    (*o)[k.grid].set_item(1, k.column, value("X1"));
    const save_outcome out = save_by_preset(*o);
    ASSERT_EQ(out.result, 1);
    EXPECT_TRUE(out.stored_order);
    EXPECT_EQ(out.number, "W202501020001");
    EXPECT_EQ(headers(), 1);
    EXPECT_EQ(count(std::string("select count(*) from ") + k.table + " where yw_code = 'W202501020001'"), 1);
  }
}

// After the deletion the form again shows one blank header. The save has to write the pending
// deletions without taking that blank row for a new order, and a failed commit must leave
// everything ready for a second try.
TEST_P(prepared_test, a_whole_order_deleted_then_saved_leaves_no_header) {
  for (const bool commit_fails_first : {false, true}) {
    SCOPED_TRACE(commit_fails_first ? "its first commit fails" : "at once");
    exec("delete from VN_qxqp_wtd_repair_main");
    auto stored = make_order(form_kind::checkout);
    fill_new_order(*stored, "W202501020007", "川A66666", false);
    ASSERT_EQ(save_by_preset(*stored).result, 1);
    ASSERT_EQ(headers(), 1);
    // Taken while the order is still stored; after the failed commit the tables must hold the same
    // number of lines again.
    const long long stored_lines = lines();
    // A second form reads the order back, so its rows are retrieved ones, whose deletion has to
    // reach the database.
    auto o = make_order(form_kind::checkout);
    load_order(o->grids, "W202501020007", {2, 3, 4, 6, 7}, "%%", "%%");
    ASSERT_EQ((*o)[1].row_count(), 1);
    // The deletion: the header and its lines pending; the row rule appends the empty header.
    (*o)[1].delete_row(1);
    // Deletes row 1 until none is left, because the rows behind it move up with each deletion.
    for (int n : {2, 3, 4, 6, 7})
      while ((*o)[n].row_count() > 0) (*o)[n].delete_row(1);
    // With no header row left, the check-out form's rule appends an empty one; the count of 1 on
    // the next line is this new row and not the deleted order.
    follow_header_row(o->grids, (*o)[1].get_row(), preset_for(form_kind::checkout).header_row);
    ASSERT_EQ((*o)[1].row_count(), 1);
    if ((*o)[1].get_row() < 1) o->grids[1].set_row(1);
    if (commit_fails_first) {
      forms::testing::message_script boxes;
      // Fails one commit only, so the save after this block is a true retry on the same form.
      sqlca().fail_next_commit(failure_text);
      EXPECT_EQ(save_by_preset(*o).result, -1);
      EXPECT_EQ(headers(), 1);
      EXPECT_EQ(lines(), stored_lines);
      // The deleted header must still be waiting in the grid. Had the failed save cleared it, the
      // retry would find nothing to delete and the order would stay stored.
      EXPECT_EQ((*o)[1].deleted_count(), 1);
    }
    const save_outcome out = save_by_preset(*o);
    ASSERT_EQ(out.result, 1);
    EXPECT_FALSE(out.stored_order);
    EXPECT_EQ(headers(), 0);
    EXPECT_EQ(lines(), 0);
    EXPECT_EQ((*o)[1].row_count(), 1);
  }
}

// The steps build on each other and cannot be reordered: the prepared row moves from 1 to 2 with
// the insertion and back to 1 with the deletion.
TEST_P(prepared_test, the_mark_follows_its_row_and_goes_with_a_reset) {
  auto o = make_order(form_kind::quick);
  start_new_order(o->grids, preset_for(form_kind::quick).new_order, "W202501020001");
  const grid& items = o->grids[2];
  ASSERT_TRUE(untouched_prepared(items, 1));
  struct step {
    const char* what;
    std::function<void()> act;
    // Where the prepared row is expected after the act, not where the act takes place.
    long row;
    // Depends on what the row holds now and not on whether it was ever edited: taking the typed
    // value back to null makes it untouched again, and a derived column such as jz_bj does not
    // count. A blank row added after a reset is not a prepared one, although it is just as empty.
    bool untouched;
  } steps[] = {
      {"a row inserted before it", [&] { items.insert_row(1); }, 2, true},
      {"the row before it deleted", [&] { items->delete_row(1); }, 1, true},
      {"a value typed", [&] { items->set_item(1, "xlxm", value("洗车")); }, 1, false},
      {"the value taken back", [&] { items->set_item(1, "xlxm", value::null(forms::value_type::string)); }, 1, true},
      {"a derived column written", [&] { items->set_item(1, "jz_bj", value("O")); }, 1, true},
      {"the grid reset and a row added", [&] { items.reset(); items.insert_row(0); }, 1, false},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    EXPECT_EQ(untouched_prepared(items, s.row), s.untouched);
  }
  // A stored row is no prepared row, whatever it holds.
  auto stored = make_order(form_kind::quick);
  fill_new_order(*stored, "W202501020002", "川A1", false);
  ASSERT_EQ(save_by_preset(*stored).result, 1);
  // The order went through a save and carries real values, so its header must not be taken for a
  // blank one and skipped by a later save.
  EXPECT_FALSE(untouched_prepared(stored->grids[1], 1));
}

// Two events are played on each form: a numbered row becomes current, then the same row without
// its number. The order was stored from the check-out form, so it has remarks and claims that the
// other forms could load but must not.
TEST_P(prepared_test, the_header_row_rule_of_each_form) {
  auto stored = make_order(form_kind::checkout);
  fill_new_order(*stored, "W202501020007", "川A66666", false);
  ASSERT_EQ(save_by_preset(*stored).result, 1);
  struct c {
    form_kind form;
    long remarks_loaded, claims_loaded;  // rows of dw_6, dw_7 after the row became current
    // Read as a switch: anything but 0 means that the grid keeps its rows, however many they are.
    long remarks_blank, claims_blank;    // after a row without a number became current
  } cases[] = {
      {form_kind::settlement, 0, 0, 1, 1},
      {form_kind::quick, 0, 0, 1, 1},
      {form_kind::reception, 0, 0, 1, 1},
      {form_kind::checkout, 1, 1, 0, 0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(static_cast<int>(k.form));
    auto o = make_order(k.form);
    // Fetches the header alone. The lines found afterwards can only come from follow_header_row.
    o->grids[1].retrieve({value("W202501020007"), value("%"), value("%")});
    ASSERT_EQ((*o)[1].row_count(), 1);
    follow_header_row(o->grids, 1, preset_for(k.form).header_row);
    EXPECT_EQ((*o)[2].row_count(), 1);
    EXPECT_EQ((*o)[6].row_count(), k.remarks_loaded);
    EXPECT_EQ((*o)[7].row_count(), k.claims_loaded);
    // A row without a number: the form's grids emptied, the others kept.
    (*o)[6].insert_row(0);
    (*o)[7].insert_row(0);
    // One row was added to each grid so that emptying can be seen even where nothing was loaded.
    // On the check-out form the remarks go from 1 to 2 and then to 0; on the settlement form from
    // 0 to 1, and stay 1.
    const long remarks = (*o)[6].row_count(), claims = (*o)[7].row_count();
    (*o)[1].set_item(1, "yw_code", value(" "));
    // A number made of a blank counts as no number. The items in grid 2 are emptied on every form.
    follow_header_row(o->grids, 1, preset_for(k.form).header_row);
    EXPECT_EQ((*o)[2].row_count(), 0);
    EXPECT_EQ((*o)[6].row_count(), k.remarks_blank ? remarks : 0);
    EXPECT_EQ((*o)[7].row_count(), k.claims_blank ? claims : 0);
  }
}

// The reception form asks the database whether the order is settled, the quick form always sets
// 未结算, and the check-out form leaves the state alone.
TEST_P(prepared_test, the_customer_pick_leaves_a_settled_orders_state_on_the_reception_form) {
  struct c {
    form_kind form;
    // Without a stored order the screen is still given 完工已结算. The reception form must turn that
    // into 未结算, which shows that the stored state decides and not the shown one.
    const char* stored;    // djzt of the stored order (nullptr: the order is not stored)
    const char* expected;  // djzt afterwards
  } cases[] = {
      {form_kind::reception, "完工已结算", "完工已结算"}, {form_kind::reception, "完工未结算", "未结算"},
      {form_kind::reception, nullptr, "未结算"},          {form_kind::quick, "完工已结算", "未结算"},
      {form_kind::checkout, "完工已结算", "完工已结算"},
  };
  customer who;
  who.mc = "川A12345";
  who.cz = "张三";
  for (const auto& k : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(k.form)) + " " + (k.stored ? k.stored : "<none>"));
    exec("delete from VN_qxqp_wtd_repair_main");
    if (k.stored)
      exec(std::string("insert into VN_qxqp_wtd_repair_main (yw_code, jsd_id, cp, djzt) values ('W202501020001', "
                       "'W202501020001', '川A1', '") +
           k.stored + "')");
    auto o = make_order(k.form);
    start_new_order(o->grids, preset_for(k.form).new_order, "W202501020001");
    (*o)[1].set_item(1, "yw_code", value("W202501020001"));
    (*o)[1].set_item(1, "djzt", value(k.stored ? k.stored : "完工已结算"));
    fill_header(o->grids[1], 1, who, preset_for(k.form).customer_fill);
    EXPECT_EQ((*o)[1].get_item_string(1, "djzt"), k.expected);
    // The owner is filled in every case, so an unchanged state does not come from a pick that did
    // nothing.
    EXPECT_EQ((*o)[1].get_item_string(1, "cz"), "张三");
  }
}

// Both windows are of the same class, so the class name alone cannot tell the one to close from
// the one to keep; the caller is passed for that.
TEST_P(prepared_test, the_claim_receipts_close_the_list_but_not_the_calling_window) {
  // A window of this class left open by an earlier test could otherwise be closed in place of the
  // list.
  forms::testing::close_all_windows();
  forms::ref<forms::window> list = forms::open("w_repair_check_jsd");
  forms::ref<forms::window> caller = forms::open("w_repair_check_jsd");
  // Two separate instances are needed: if the second open had returned the first window, the two
  // checks below would contradict each other.
  ASSERT_TRUE(list.valid() && caller.valid() && list.get() != caller.get());
  open_claim_receipt(claim_kind::insurance, "W202501020001", preset_for(form_kind::checkout).claim_receipt_closes,
                     caller.get());
  EXPECT_FALSE(list.valid());
  EXPECT_TRUE(caller.valid());
  forms::testing::close_all_windows();
}

FORMS_DATABASE_TEST_SUITE(prepared_test);

}  // namespace
