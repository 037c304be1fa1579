// Two settlement windows on one order, on SQLite and PostgreSQL, walked by a seeded random sequence
// of ordinary steps (a remark, a line's category or price, 保存, 审核, 反审核, 收款, 查询单据, 删除, a
// member card's service booked — the order's own customer's card or another customer's; a deleted
// order ends its sequence). After every step: the stored header equals its lines, the ledger equals
// the order and is booked under the header's customer, the receipts equal what was received, and a
// window that holds the order's current counter with nothing pending shows exactly what is stored —
// so no step of one window was lost under the other's.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "baselib/w_car_cw_ysjsd_customer_vip_public.h"
#include "baselib/w_pick_list.h"
#include "forms/core/decimal.h"
#include "forms/sql/transaction.h"
#include "forms/testing/ui_testing.h"
#include "repairdesk/orderform/loading.h"
#include "tests/repairdesk/settlement_save_fixture.h"

namespace {

using baselib_test::count;
using baselib_test::exec;
using forms::decimal;
using forms::value;
using forms::testing::message_script;
using forms::testing::when_opened;
using settlement_test::form;

constexpr int sequences = 300;
constexpr int steps_per_sequence = 10;
const std::string changed_box = "提示|该单据已被其他用户修改，请重新查询后再操作!";

class SettlementWalk : public settlement_test::save_case {
 protected:
  struct stored_order {
    std::string remark, category, khcode, ledger_khcode;
    decimal price, zje, ysje, lines, received, ledger_due;
    long long sh = 0, ledger_rows = 0, revision = 0, line_rows = 0;
  };

  static decimal dec(const std::string& sql) {
    const auto t = text(sql);
    return t ? decimal::parse(*t).value_or(decimal(-1)) : decimal(0);
  }
  static stored_order read(const std::string& n) {
    const std::string o = " where yw_code = '" + n + "'";
    stored_order s;
    s.remark = text("select nr2 from VN_qxqp_wtd_beizhu" + o).value_or("");
    // The priced line: a card's service lines are free, and the walk never prices a line at 0.
    s.category = text("select wxgz from VN_qxqp_wtd_repair_xiangmu" + o + " and xlf <> 0").value_or("");
    s.price = dec("select cast(xlf as varchar(20)) from VN_qxqp_wtd_repair_xiangmu" + o + " and xlf <> 0");
    s.line_rows = count("select count(*) from VN_qxqp_wtd_repair_xiangmu" + o);
    s.khcode = text("select khcode from VN_qxqp_wtd_repair_main" + o).value_or("");
    s.ledger_khcode = text("select min(khcode) from VN_qxqp_repair_jiesuan_main" + o).value_or("");
    s.zje = dec("select cast(zje as varchar(20)) from VN_qxqp_wtd_repair_main" + o);
    s.ysje = dec("select cast(ysje as varchar(20)) from VN_qxqp_wtd_repair_main" + o);
    s.lines = dec("select cast((select coalesce(sum(ssje), 0) from VN_qxqp_wtd_repair_xiangmu" + o +
                  ") + (select coalesce(sum(je), 0) from vn_qxqp_car_repair_part" + o +
                  ") + (select coalesce(sum(ssje), 0) from VN_qxqp_wtd_repair_otherfree" + o + ") as varchar(20))");
    s.received = dec("select cast(coalesce(sum(bcsk), 0) as varchar(20)) from VN_qxqp_repair_jiesuan_main" + o);
    s.ledger_due = dec("select cast(coalesce(sum(ysje), 0) as varchar(20)) from VN_qxqp_repair_jiesuan_main" + o);
    s.ledger_rows = count("select count(*) from VN_qxqp_repair_jiesuan_main" + o);
    s.sh = count("select coalesce(max(sh), 0) from VN_qxqp_wtd_repair_main" + o);  // 0 once deleted
    s.revision = count("select coalesce(max(revision), -1) from VN_qxqp_wtd_repair_main" + o);
    return s;
  }
  static bool pending(form& f) {
    for (forms::datawindow* dw : {static_cast<forms::datawindow*>(f.dw_1), static_cast<forms::datawindow*>(f.dw_2),
                                  static_cast<forms::datawindow*>(f.dw_6)})
      if (dw->modified_count() + dw->deleted_count() > 0) return true;
    return false;
  }
  // The window's priced line (see read), 0 when it has none.
  static long priced_line(form& f) {
    for (long r = 1; r <= f.dw_2->row_count(); ++r)
      if (!f.dw_2->get_item_decimal(r, "xlf").value_or(decimal(0)).is_zero()) return r;
    return 0;
  }
  static void show(form& f, const std::string& n) {
    orderform::order_grids g = f.grids();
    orderform::load_order(g, n, {2, 3, 4, 6, 7}, "%", "%");
  }

  // The invariants; `where` names the step for the failure message.
  static void check(const std::string& n, decimal paid, const std::array<form*, 2>& windows, const std::string& where) {
    const stored_order s = read(n);
    EXPECT_EQ(s.zje, s.lines) << where << ": the header's total is its lines'";
    EXPECT_EQ(s.ysje, s.lines) << where << ": every line is the customer's";
    if (s.sh == 1) {
      EXPECT_EQ(s.ledger_rows, 1) << where;
      EXPECT_EQ(s.ledger_due, s.ysje) << where << ": the receivable is the stored order's";
      EXPECT_EQ(s.ledger_khcode, s.khcode) << where << ": an approved order keeps the customer it was booked under";
    } else {
      EXPECT_EQ(s.ledger_rows, 0) << where << ": an order not approved has no receivable";
    }
    EXPECT_EQ(s.received, paid) << where << ": the ledger holds what was received";
    for (form* f : windows) {
      if (f->dw_1->get_item(1, "revision").get_long().value_or(-1) != s.revision || pending(*f)) continue;
      const std::string w = where + (f == windows[0] ? " (A)" : " (B)");
      EXPECT_EQ(f->dw_6->get_item_string(1, "nr2").value_or(""), s.remark) << w;
      const long line = priced_line(*f);
      ASSERT_GT(line, 0) << w;
      EXPECT_EQ(f->dw_2->get_item_string(line, "wxgz").value_or(""), s.category) << w;
      EXPECT_EQ(f->dw_2->get_item_decimal(line, "xlf").value_or(decimal(-1)), s.price) << w;
      EXPECT_EQ(f->dw_2->row_count(), s.line_rows) << w;
      EXPECT_EQ(f->dw_1->get_item_string(1, "khcode").value_or(""), s.khcode) << w;
      EXPECT_EQ(f->dw_1->get_item(1, "sh").get_long().value_or(0), s.sh) << w;
    }
  }
};

TEST_P(SettlementWalk, TwoWindowsLoseNothingAndKeepTheirMoneyStraight) {
  std::mt19937 random(20250102);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const char* remarks[] = {"客户自带机油", "已联系客户", "下次保养提醒", "车主来电"};
  const char* categories[] = {"美容", "机修", "钣金"};
  // A card of another customer than the order's, beside the order's own customer's HY0001.
  exec("insert into hykb (hykb_kh, hykb_zt, cz, cp, cx, customer_id) values ('HY0021', 1, '李四', '川A54321', "
       "'丰田卡罗拉', 'KH-250101-0001-0002')");
  exec("insert into hykxmhz (hykb_kh, xmbh, xmmc, sycs) values ('HY0021', 'X001', '精致洗车', 50)");
  const char* cards[] = {"HY0001", "HY0021"};
  form& b = open_form();
  const std::array<form*, 2> windows{w, &b};
  std::map<std::string, int> seen;
  for (int seq = 0; seq < sequences; ++seq) {
    // A fresh order, stored by A and shown by B.
    w->trigger_event("ue_insert");
    const std::string n = saved_order(*w);
    ASSERT_FALSE(n.empty());
    show(b, n);
    decimal paid(0);
    for (int step = 0; step < steps_per_sequence; ++step) {
      form& f = *windows[static_cast<std::size_t>(pick(2))];
      const bool approved = f.dw_1->get_item(1, "sh").get_long().value_or(0) == 1;
      const std::string uses_sql = "select count(*) from hykckxfmx where cz_id = '" + n + "'";
      const long long uses_before = count(uses_sql);
      const bool approved_before = read(n).sh == 1;
      const int kind = pick(9);
      std::string what = "sequence " + std::to_string(seq) + " step " + std::to_string(step) + " " +
                         (&f == w ? "A " : "B ");
      message_script boxes;  // every box takes its default: no follow-up after an approval
      switch (kind) {
        case 0:
          what += "remark";
          if (!approved) f.dw_6->set_item(1, "nr2", value(remarks[pick(4)]));
          break;
        case 1:
          what += "category";
          if (const long line = priced_line(f); !approved && line > 0)
            f.dw_2->set_item(line, "wxgz", value(categories[pick(3)]));
          break;
        case 2: {
          what += "price";
          if (approved) break;
          const decimal price(20 + 10 * pick(5));
          const long line = priced_line(f);
          if (line < 1) break;
          f.dw_2->set_item(line, "xlf", value(price));
          f.dw_2->set_item(line, "ssje", value(price));
          break;
        }
        case 3:
          what += "save";
          if (!approved) f.trigger_event("ue_save", {value::integer(0)});
          break;
        case 4:
          what += approved ? "reversal" : "approval";
          f.trigger_event(approved ? "ue_fsh" : "ue_sh");
          break;
        case 5: {
          what += "receipt";
          if (!approved) break;
          bool stored = false;
          decimal amount(0);
          when_opened receipt("w_car_cw_ysjsd_customer_vip_public", [&](forms::window& win) {
            auto& r = static_cast<w_car_cw_ysjsd_customer_vip_public&>(win);
            const decimal owed = decimal::parse(r.sle_je->text()).value_or(decimal(0));
            const decimal wanted(1 + pick(40));
            amount = wanted < owed ? wanted : owed;
            if (amount > decimal(0)) {
              r.sle_je->set_text(amount.to_fixed(2));
              stored = r.of_receive() == 1;
            }
            forms::close(&r);
          });
          f.trigger_event("ue_shoukuan");
          if (stored) paid = paid + amount;
          break;
        }
        case 6:
          what += "deletion";
          f.trigger_event("ue_deletedw1");
          break;
        case 7: {
          // The form leaves an approved order's customer alone and offers nothing.
          const char* card = cards[pick(2)];
          what += std::string("card ") + card;
          f.ddlb_1->set_text(card);
          when_opened picker("w_hygl_hyxx", [](forms::window& win) {
            auto& p = static_cast<w_pick_list&>(win);
            const long r = p.dw_1->engine().find_value("xmbh", value("X001"), 1, p.dw_1->row_count());
            if (r > 0) p.of_check(r, true);
            p.of_ok();
          });
          f.cb_11->trigger_event("clicked");
          if (picker.runs() > 0) ++seen[approved ? "card offered on an approved order" : "card booked"];
          break;
        }
        default:
          what += "look-up";
          show(f, n);
          break;
      }
      forms::testing::pump();
      check(n, paid, windows, what);
      // A card's services are booked into an order only while it is not approved, and only by a
      // window that saw the order's last change.
      const std::vector<std::string> shown = boxes.summary();
      for (const std::string& box : shown) ++seen[box];
      if (approved_before || std::find(shown.begin(), shown.end(), changed_box) != shown.end()) {
        EXPECT_EQ(count(uses_sql), uses_before) << what << ": no card use booked";
      }
      if (HasFailure()) return;
      if (count("select count(*) from VN_qxqp_wtd_repair_main where yw_code = '" + n + "'") == 0) {
        // Gone with everything of it: lines, remarks and ledger.
        for (const char* t : {"VN_qxqp_wtd_repair_xiangmu", "VN_qxqp_wtd_beizhu", "VN_qxqp_repair_jiesuan_main"})
          EXPECT_EQ(count(std::string("select count(*) from ") + t + " where yw_code = '" + n + "'"), 0) << what << " " << t;
        EXPECT_EQ(paid, decimal(0)) << what << ": a paid order is kept";
        break;
      }
    }
  }
  // The walk met the other window's changes and every kind of write.
  for (const std::string& box : std::vector<std::string>{changed_box, "提示！|已审核成功", "正在审核...|反审核成功!",
                                                        "提示|收款成功！", "提示|数据删除成功", "card booked"})
    EXPECT_GT(seen[box], 0) << box;
  EXPECT_EQ(seen["card offered on an approved order"], 0);
}

FORMS_DATABASE_TEST_SUITE(SettlementWalk);


}  // namespace
