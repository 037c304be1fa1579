// One workstation of the multi-process test: saves new quick-repair orders one after another on the
// database given, each for a new plate (so each registers a customer), the way the form does, and
// saves each once: numbers and customer codes taken meanwhile are renumbered inside the save.
//   orderform_race <connect string> <operator> <orders> <plate prefix>
// Prints "saved <n> renumbered <n> customer_renumbered <n> failed <n>".
#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "appcore/globals/globals.h"
#include "forms/core/datetime.h"
#include "forms/sql/transaction.h"
#include "forms/ui/automation.h"
#include "repairdesk/orderform/numbering.h"
#include "tests/repairdesk/order_scenario.h"

int main(int argc, char** argv) {
  if (argc != 5) return 2;
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  forms::automation::set_messagebox_answerer([](const forms::automation::messagebox_request&) { return 1; });
  forms::transaction& t = forms::sqlca();
  t.dbms = "odbc";
  t.dbparm = std::string("connectstring='") + argv[1] + "'";
  if (t.connect() != 0) {
    std::fprintf(stderr, "connect: %s\n", t.sqlerrtext().c_str());
    return 3;
  }
  const std::string operid = argv[2];
  const int orders = std::atoi(argv[3]);
  const std::string prefix = argv[4];
  int saved = 0, renumbered = 0, customer_renumbered = 0, failed = 0;
  for (int i = 1; i <= orders; ++i) {
    auto o = order_scenario::make_order(orderform::form_kind::quick);
    const std::string number = orderform::next_w_number(t, forms::today());
    order_scenario::fill_new_order(*o, number, prefix + std::to_string(10000 + i));
    // One save each, as the user presses 保存 once: a number or customer code another workstation
    // took meanwhile is renumbered inside it.
    const auto out = order_scenario::save_like_quick_repair(*o, {.register_customer = true, .operid = operid});
    if (out.result == 1) {
      ++saved;
      if (out.renumbered) ++renumbered;
      customer_renumbered += out.customer_renumbered;
    } else {
      std::fprintf(stderr, "order %d failed at step %d: %s\n", i, static_cast<int>(out.failed_at),
                   t.sqlerrtext().c_str());
      ++failed;
    }
  }
  std::printf("saved %d renumbered %d customer_renumbered %d failed %d\n", saved, renumbered, customer_renumbered, failed);
  t.disconnect();
  return failed == 0 ? 0 : 1;
}
