// The headless hooks seen from inside: the log of windows and print jobs, ending on a line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/testing/ui_testing.h"
#include "forms/ui/ui.h"

namespace {

// The title changes in the open event and gains a tab. The log line for the opening already
// carries the new title, so it is written after on_open has run.
class w_order : public forms::window {
  FORMS_CLASS(w_order, forms::window)
 public:
  w_order() { set_title("结算单"); }
  void on_open() override { set_title("结算单\t001"); }
};

class w_next : public forms::window {
  FORMS_CLASS(w_next, forms::window)
 public:
  w_next() { set_title("下一个"); }
};

// The tab in the title is logged as a backslash and a t, so each window line still splits into
// three fields.
TEST(Automation, OpenedAndClosedWindowsAndPrintJobsAreLogged) {
  forms::testing::log_capture log;
  auto w = forms::open<w_order>();
  forms::automation::log_print("d_jsd_print", "/tmp/out/d_jsd_print.pdf");
  forms::close(w);
  EXPECT_EQ(log.lines(), (std::vector<std::vector<std::string>>{{"open", "w_order", "结算单\\t001"},
                                                               {"print", "d_jsd_print", "/tmp/out/d_jsd_print.pdf"},
                                                               {"close", "w_order", "结算单\\t001"}}));
}

class exiting_app : public forms::application {
  FORMS_CLASS(exiting_app, forms::application)
 public:
  std::vector<std::string> seen;
  void on_open(const std::string&) override {
    forms::open<w_order>();
    seen.push_back("after order");
    forms::open<w_next>();
    seen.push_back("after next");
  }
  void on_close() override { seen.push_back("close"); }
  void on_destroy() override { seen.push_back("destroy"); }
};

// The first condition is written in capitals and still matches. Opening w_order gives 2 lines, its
// open and its close at the halt. The other two conditions are met with both windows opened, which
// gives 4. The application's "close" appears in no row: the exit works like halt, not halt_close.
TEST(Automation, ExitOnAWindowEndsTheProgramAsSoonAsItsLineIsLogged) {
  struct row {
    std::string condition;
    std::vector<std::string> seen;
    std::size_t lines;
  };
  const row rows[] = {{"open:W_ORDER", {"destroy"}, 2},
                      {"open:w_next", {"after order", "destroy"}, 4},
                      {"close:w_order", {"after order", "after next", "destroy"}, 4}};
  for (const row& r : rows) {
    forms::testing::log_capture log;
    forms::automation::set_exit_on(r.condition);
    // Without an exit condition the test closes the windows itself.
    forms::testing::when_opened closer("w_next", [](forms::window&) {
      for (forms::window* w : forms::open_windows()) forms::close(w);
    });
    exiting_app app;
    forms::run_application(app);
    EXPECT_EQ(app.seen, r.seen) << r.condition;
    // Every window open at the halt is logged as closed too.
    std::string all;
    for (const auto& l : log.lines()) all += l[0] + " " + l[1] + "; ";
    EXPECT_EQ(log.lines().size(), r.lines) << r.condition << ": " << all;
    EXPECT_TRUE(forms::open_windows().empty());
  }
  // The condition belongs to the runtime, not to an object of this test, so it is taken back
  // before later cases open windows.
  forms::automation::set_exit_on("");
}

TEST(Automation, PrintJobsGoWhereThePrintSettingSays) {
  // Holds only while no earlier case in the process has chosen a folder.
  EXPECT_FALSE(forms::automation::print_to_folder());
  forms::automation::set_print_to_folder(std::filesystem::path("/tmp/prints"));
  EXPECT_EQ(forms::automation::print_to_folder(), std::filesystem::path("/tmp/prints"));
}

}  // namespace
