// Opening and closing windows, response windows, the message object, runtime errors at the
// dispatch boundary, timers, user objects and the runtime's focus events.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "forms/core/message.h"
#include "forms/testing/testing.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/ui.h"

namespace {

// The tests open real windows, click or send keys to their controls and compare the effects with
// fixed expectations. Scripts and event overrides append strings to one global list, which shows
// the order events ran in and has to be cleared before the steps being checked. Opening a response
// window waits until it closes, so a handler registered beforehand has to close it from inside
// that wait. Many tests concern lifetime: a reference turns invalid as soon as its window closes,
// while the object stays until the event running around it has ended.
std::vector<std::string> g_trace;
void trace(std::string s) { g_trace.push_back(std::move(s)); }

struct str_pick {
  std::string code;
};

// The parameter is copied out in the open event because message is shared by the whole program: a
// later open or close overwrites it, while received keeps what this window was given.
class w_picker : public forms::window {
  FORMS_CLASS(w_picker, forms::window)
 public:
  std::string received;
  w_picker() {
    set_windowtype(forms::window_type::response);
    set_title("选择");
    resize(1200, 800);
  }
  void on_open() override { received = forms::message().stringparm; }
};
// Registration by class name is what open_with_parm("w_picker", ...) relies on; classes opened
// here through their type alone, such as w_keeper, do without it.
FORMS_REGISTER(w_picker, window);

class w_host : public forms::window {
  FORMS_CLASS(w_host, forms::window)
 public:
  forms::commandbutton* cb_1;
  std::string value_seen;
  int after = 0;
  w_host() {
    set_title("主窗口");
    resize(2871, 1600);
    cb_1 = add<forms::commandbutton>("cb_1", 100, 100, 320, 92);
    cb_1->set_text("确定(&D)");
  }
};
FORMS_REGISTER(w_host, window);

// Closing the windows in TearDown also covers a test that an ASSERT cut short, so a window it left
// open is not there for the next test, which may count open windows or reuse an instance.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override { g_trace.clear(); }
  void TearDown() override { forms::testing::close_all_windows(); }
};

// Each row closes the picker with a different kind of value. The string "1" arrives in stringparm
// and leaves no structure; the structure with code C0042 arrives in powerobjectparm and leaves
// stringparm empty.
TEST_F(WindowTest, AResponseWindowHandsBackAStringOrAStructureThroughMessage) {
  auto host = forms::open<w_host>();
  ASSERT_TRUE(host);
  struct row {
    forms::value returned;
    std::string stringparm;
    std::string code;
  };
  const row rows[] = {{forms::value("1"), "1", ""},
                      {forms::value::structure_of(str_pick{"C0042"}), "", "C0042"}};
  for (const row& r : rows) {
    // Starts at a value no window reads, so an empty string afterwards shows that the handler ran
    // and found the parameter cleared, not that it was skipped.
    std::string received = "unset";
    forms::testing::when_opened picker("w_picker", [&](forms::window& w) {
      received = static_cast<w_picker&>(w).received;
      forms::close_with_return(&w, r.returned);
    });
    host->cb_1->script("clicked", [&] {
      // Planted so that the clearing can be seen: without it, an open that left stringparm alone
      // could also give the picker an empty string.
      forms::message().stringparm = "stale";
      auto result = forms::open<w_picker>();
      // The opener waits inside the open until the window has closed.
      host->value_seen = forms::message().stringparm;
      // The two branches give 1 or 2, never the initial 0, so the check also shows that the script
      // got past the open.
      host->after = result ? 1 : 2;
      trace("opener goes on");
    });
    forms::testing::click(*host->cb_1);
    EXPECT_EQ(received, "") << "a plain open clears the string parameter";
    EXPECT_EQ(host->value_seen, r.stringparm);
    EXPECT_EQ(host->after, 2) << "the reference is invalid once the window has closed";
    const std::any* s = forms::message().powerobjectparm.structure();
    // structure() gives null when the value handed back holds no structure, as in the "1" row,
    // hence the test before the any_cast.
    EXPECT_EQ(s ? std::any_cast<str_pick>(*s).code : "", r.code);
  }
  EXPECT_EQ(g_trace, (std::vector<std::string>{"opener goes on", "opener goes on"}));
}

TEST_F(WindowTest, OpenWithParmPutsTheParameterWhereTheOpenedWindowReadsIt) {
  std::string received;
  forms::testing::when_opened picker("w_picker", [&](forms::window& w) {
    received = static_cast<w_picker&>(w).received;
    forms::close(&w);
  }, true);
  auto host = forms::open<w_host>();
  std::string seen = "unset";
  host->cb_1->script("clicked", [&] {
    // The opener's "0001" is in message while the picker's open event runs. The plain close then
    // replaces it, so the next line reads an empty string and not the opener's own parameter.
    forms::open_with_parm("w_picker", "0001");
    seen = forms::message().stringparm;
  });
  forms::testing::click(*host->cb_1);
  EXPECT_EQ(received, "0001") << "in the window's open event";
  EXPECT_EQ(seen, "") << "a plain close of a response window hands back nothing";
}

// What the opener of a picker finds in message once the open has returned: exactly what the
// picker's close handed back, never its own parameter.
TEST_F(WindowTest, TheOpenerFindsExactlyWhatTheCloseHandedBack) {
  struct closing {
    const char* name;
    bool refuse_first;       // closequery keeps the window open on the first attempt
    bool with_return;
    forms::value returned;
    std::string stringparm;  // what the opener then finds
    std::string code;        // of a str_pick in powerobjectparm ("" when parm_as gives none)
  };
  // In the last row closequery answers 1, so close_with_return gives -1 and the window stays open
  // with message as the opener set it. The answer then becomes 0 and a plain close succeeds,
  // leaving stringparm empty: the refused "1" must not be remembered.
  const closing closings[] = {
      {"a plain close", false, false, {}, "", ""},
      {"a return of \"1\"", false, true, forms::value("1"), "1", ""},
      {"a return of a null structure", false, true, forms::value::null(forms::value_type::structure), "", ""},
      {"a return refused by closequery, then a plain close", true, true, forms::value("1"), "", ""},
  };
  // Both kinds of parameter are run against the four closings, eight passes in all. The code
  // OPENER appears in no expected result, so a parameter left over from the opener shows up as a
  // mismatch.
  const std::pair<const char*, forms::value> openings[] = {
      {"with a string", forms::value("S")},
      {"with a structure", forms::value::structure_of(str_pick{"OPENER"})},
  };
  auto host = forms::open<w_host>();
  for (const auto& [opening, parm] : openings) {
    for (const closing& c : closings) {
      SCOPED_TRACE(std::string(opening) + ", " + c.name);
      bool refused = false, still_open = false;
      std::string during_refusal;
      forms::testing::when_opened picker("w_picker", [&](forms::window& w) {
        long answer = c.refuse_first ? 1 : 0;
        // The script reads answer by reference, so changing the variable later changes what the
        // next close attempt is told. The handler closes the window before it returns, while
        // answer still exists.
        w.script("closequery", [&answer] { return answer; });
        if (c.with_return) {
          refused = forms::close_with_return(&w, c.returned) == -1;
          during_refusal = forms::message().stringparm;
        }
        // Taken before the clean-up close below, so it records what the first attempt did. An
        // accepted return has closed the window by now; a plain-close row has not tried yet and
        // counts as open.
        still_open = w.is_open();
        answer = 0;
        if (w.is_open()) forms::close(&w);
      });
      std::string found = "unset";
      const str_pick* pick = nullptr;
      double number = -1;
      // The script holds references to this pass's locals and stays on the button when the pass
      // ends. The next pass puts a new script in its place before it clicks, so no click writes
      // through references to variables that are gone.
      host->cb_1->script("clicked", [&] {
        forms::open_with_parm("w_picker", parm);
        found = forms::message().stringparm;
        pick = forms::message().parm_as<str_pick>();
        number = forms::message().doubleparm;
      });
      forms::testing::click(*host->cb_1);
      EXPECT_EQ(refused, c.refuse_first && c.with_return);
      EXPECT_EQ(still_open, c.refuse_first || !c.with_return);
      if (c.refuse_first) { EXPECT_EQ(during_refusal, parm.type() == forms::value_type::string ? "S" : "") << "untouched"; }
      EXPECT_EQ(found, c.stringparm);
      EXPECT_EQ(pick ? pick->code : "", c.code) << "never the opener's own structure";
      EXPECT_EQ(number, 0);
    }
  }
}

// The failed open ends the clicked script, so "after" is never traced. The second click shows that
// the program and the button still work: two clicks give two "before" entries and two recorded
// boxes. The text has to name the missing class, the control and the event, so the failing script
// can be found.
TEST_F(WindowTest, AnUnknownClassNameIsReportedAndTheProgramGoesOn) {
  forms::testing::message_script boxes;
  auto host = forms::open<w_host>();
  host->cb_1->script("clicked", [&] {
    trace("before");
    forms::open("w_does_not_exist");
    trace("after");  // the error ends the event
  });
  forms::testing::click(*host->cb_1);
  forms::testing::click(*host->cb_1);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"before", "before"}));
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[0].title, "系统错误");
  EXPECT_EQ(boxes.shown()[0].box_icon, forms::icon::stop);
  EXPECT_NE(boxes.shown()[0].text.find("找不到窗口：w_does_not_exist"), std::string::npos);
  EXPECT_NE(boxes.shown()[0].text.find("w_host.cb_1"), std::string::npos);
  EXPECT_NE(boxes.shown()[0].text.find("clicked"), std::string::npos);
  EXPECT_TRUE(host);
}

TEST_F(WindowTest, ARuntimeErrorEndsOnlyTheEventItHappensIn) {
  forms::testing::message_script boxes;
  auto host = forms::open<w_host>();
  // An empty reference. Using -> on it raises a runtime error that ends the script, which is how
  // the test provokes a failure in the middle of an event.
  forms::ref<forms::window> nobody;
  int clicks = 0;
  host->cb_1->script("clicked", [&] {
    ++clicks;
    // Posted ahead of the failing line, so the first click proves that a queued event survives the
    // error of the event that posted it. The second click has no error and shows the order: the
    // script runs to its end first, then the posted event.
    host->post_event("ue_later");
    if (clicks == 1) nobody->show();  // a null object reference
    trace("clicked to the end");
  });
  host->script("ue_later", [] { trace("posted ran"); });
  forms::testing::click(*host->cb_1);
  forms::testing::click(*host->cb_1);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"posted ran", "clicked to the end", "posted ran"}));
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_NE(boxes.shown()[0].text.find("空对象引用"), std::string::npos);
}

TEST_F(WindowTest, AWindowClosedFromItsOwnEventIsFreedAfterTheEvent) {
  auto host = forms::open<w_host>();
  QWidget* widget = host->widget();
  host->cb_1->script("clicked", [&] {
    // The plain pointer has to be taken before the close, because host no longer leads to the
    // object afterwards. It may be used up to the end of this script and no further.
    w_host* self = host.get();
    EXPECT_EQ(forms::close(self), 1);
    EXPECT_FALSE(host) << "references turn invalid at once";
    self->after = 7;  // the object itself is still there until the event has ended
    trace("after close");
  });
  forms::testing::click(*host->cb_1);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"after close"}));
  EXPECT_FALSE(host);
  EXPECT_FALSE(widget->isVisible());
  EXPECT_TRUE(forms::open_windows().empty());
  EXPECT_FALSE(forms::last_instance<w_host>());
}

class w_keeper : public forms::window {
  FORMS_CLASS(w_keeper, forms::window)
 public:
  long answer = 1;
  forms::statictext* st_1;
  w_keeper() {
    st_1 = add<forms::statictext>("st_1");
    st_1->script("destructor", [] { trace("st_1.destructor"); });
  }
  // A nonzero answer keeps the window open and 0 lets it close. The field starts at 1, so the
  // first close is refused until the test changes it.
  long on_closequery() override {
    trace("closequery");
    return answer;
  }
  void on_close() override { trace("close"); }
  // Making a reference from this and asking whether st_1 is alive checks that the destroy event
  // still sees a complete window. The controls get their destructor events after it, as the order
  // in the trace confirms.
  void on_destroy() override {
    forms::ref<w_keeper> self(this);
    trace(std::string("destroy") + (self && st_1->alive() ? " with its controls" : ""));
  }
};

// Three attempts give -1, 1 and -1. The first is refused by closequery, the second runs the whole
// closing sequence, and the third meets a reference that is already invalid and raises no event,
// which is why closequery appears twice in the trace and not three times.
TEST_F(WindowTest, CloseQueryKeepsTheWindowAndAnInvalidReferenceDoesNothing) {
  auto w = forms::open<w_keeper>();
  EXPECT_EQ(forms::close(w), -1);
  EXPECT_TRUE(w);
  w->answer = 0;
  EXPECT_EQ(forms::close(w), 1);
  EXPECT_FALSE(w);
  EXPECT_EQ(forms::close(w), -1);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"closequery", "closequery", "close", "destroy with its controls",
                                               "st_1.destructor"}));
}

TEST_F(WindowTest, TheClassReferenceHoldsTheOpenWindowAndOpeningItAgainReusesIt) {
  auto a = forms::open<w_host>();
  EXPECT_EQ(forms::last_instance<w_host>().get(), a.get());
  auto again = forms::open<w_host>();
  EXPECT_EQ(again.get(), a.get());
  // The name is found whatever its letter case. Unlike an open by type, an open by name makes a
  // second instance, and last_instance moves on to it while the first window stays open.
  auto by_name = forms::open("W_HOST");  // Open(w_var, "classname"): a new window
  ASSERT_TRUE(by_name);
  EXPECT_NE(by_name.get(), a.get());
  EXPECT_EQ(forms::last_instance<w_host>().get(), by_name.get());
  EXPECT_EQ(forms::open_windows().size(), 2u);
}

class w_clock : public forms::window {
  FORMS_CLASS(w_clock, forms::window)
 public:
  int ticks = 0;
  void on_open() override { timer(0.2); }
  void on_timer() override { ++ticks; }
};

// fire_timer stands in for waiting: it runs the timer event directly and tells whether a timer was
// running. Two calls therefore give exactly two ticks, and after timer(0) the call gives false.
TEST_F(WindowTest, TheTimerTakesFractionsOfASecondAndStopsWithTheWindow) {
  auto w = forms::open<w_clock>();
  EXPECT_DOUBLE_EQ(w->timer_interval(), 0.2);
  EXPECT_TRUE(forms::testing::fire_timer(*w));
  EXPECT_TRUE(forms::testing::fire_timer(*w));
  EXPECT_EQ(w->ticks, 2);
  w->timer(0);
  EXPECT_FALSE(forms::testing::fire_timer(*w));
  // A minute is far longer than the test runs, so the timer is active when the window closes
  // without a real tick getting in between.
  w->timer(60);
  // Closed from an event, the window lives to the event's end, its timer already stopped.
  auto host = forms::open<w_host>();
  bool fired_after_close = true;
  host->cb_1->script("clicked", [&] {
    // Closing makes w invalid, so the plain pointer is what still reaches the object to ask about
    // its timer. This works because the clicked event of the other window is still running and
    // keeps the closed one from being freed.
    w_clock* raw = w.get();
    forms::close(w);
    fired_after_close = forms::testing::fire_timer(*raw);
  });
  forms::testing::click(*host->cb_1);
  EXPECT_FALSE(fired_after_close);
}

class uo_calendar : public forms::user_object {
  FORMS_CLASS(uo_calendar, forms::user_object)
 public:
  std::string parm;
  // The C++ constructor adds the controls and their scripts, while the constructor event below
  // runs when the object is opened. The split matters because the opening parameter is read in the
  // event, and st_month needs its script in place before its own event comes.
  uo_calendar() {
    resize(1000, 700);
    auto* st = add<forms::statictext>("st_month", 10, 10, 400, 60);
    st->script("constructor", [] { trace("st_month.constructor"); });
    st->script("destructor", [] { trace("st_month.destructor"); });
  }
  void constructor() override {
    parm = forms::message().stringparm;
    trace("uo.constructor:" + parm);
  }
  void destructor() override { trace("uo.destructor"); }
};
FORMS_REGISTER(uo_calendar, user_object);

TEST_F(WindowTest, AUserObjectOpensOnAWindowAndCloses) {
  auto host = forms::open<w_host>();
  auto* uo = host->open_user_object_with_parm<uo_calendar>(forms::value("2024-05"), 300, 400);
  ASSERT_NE(uo, nullptr);
  forms::ref<uo_calendar> r(uo);
  EXPECT_EQ(uo->parm, "2024-05");
  EXPECT_EQ(uo->x(), 300);
  EXPECT_EQ(uo->y(), 400);
  // 300 units across are 300 * 7 / 32 = 65.6, cut to 65 pixels, and 400 down are 400 / 4 = 100.
  // Yet x() still answers 300, where 65 pixels would convert back to about 297, so positions must
  // not be recomputed from the widget.
  EXPECT_EQ(uo->widget()->geometry(), QRect(65, 100, 218, 175));
  EXPECT_EQ(uo->parent_window(), host.get());
  EXPECT_EQ(forms::last_instance<uo_calendar>().get(), uo);
  // A dotted name goes through the user object to a control inside it and has to end at the same
  // object as asking the user object itself.
  EXPECT_EQ(host->find_control("uo_calendar.st_month"), uo->find_control("st_month"));
  uo->setposition(forms::position::to_top);
  EXPECT_EQ(host->close_user_object(uo), 1);
  EXPECT_FALSE(r);
  EXPECT_EQ(host->find_control("uo_calendar"), nullptr);
  // r turned invalid with the close above, so closing a second time is answered with -1 and adds
  // nothing to the trace.
  EXPECT_EQ(host->close_user_object(r.get()), -1);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"uo.constructor:2024-05", "st_month.constructor", "uo.destructor",
                                               "st_month.destructor"}));
  // One opened by its class name is closed with its window.
  g_trace.clear();
  ASSERT_NE(host->open_user_object("uo_calendar", 0, 0), nullptr);
  // Closing the window has to raise the same destructor events, in the same order, as closing the
  // user object by hand: the object first, then its control.
  forms::close(host);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"uo.constructor:", "st_month.constructor", "uo.destructor",
                                               "st_month.destructor"}));
}

class w_signin : public forms::window {
  FORMS_CLASS(w_signin, forms::window)
 public:
  forms::dropdownlistbox* ddlb_1;
  forms::singlelineedit* sle_password;
  w_signin() {
    resize(1966, 1112);
    ddlb_1 = add<forms::dropdownlistbox>("ddlb_1", 745, 428, 763, 404);
    ddlb_1->set_taborder(10);
    sle_password = add<forms::singlelineedit>("sle_password", 745, 648, 763, 84);
    sle_password->set_taborder(50);
    ddlb_1->script("getfocus", [] { trace("ddlb.getfocus"); });
    ddlb_1->script("losefocus", [this] { trace("ddlb.losefocus:" + ddlb_1->text()); });
    sle_password->script("getfocus", [] { trace("sle.getfocus"); });
    sle_password->script("losefocus", [] { trace("sle.losefocus"); });
  }
  // Each setfocus raises its events before it returns. Item 1 is already selected when the focus
  // leaves the list, so losefocus sees the text "0001", and "open ends" comes last because nothing
  // is put off until after the open event.
  void on_open() override {
    ddlb_1->setfocus();
    ddlb_1->additem("0001");
    ddlb_1->selectitem(1);
    sle_password->setfocus();
    trace("open ends");
  }
};

TEST_F(WindowTest, FocusEventsRunAtOnceWhenAScriptMovesTheFocusEvenDuringOpen) {
  auto w = forms::open<w_signin>();
  EXPECT_EQ(g_trace, (std::vector<std::string>{"ddlb.getfocus", "ddlb.losefocus:0001", "sle.getfocus", "open ends"}));
  EXPECT_EQ(w->focused_control(), w->sle_password);
  // Tab as a message: Send(handle, 256, 9, 0) moves on in tab order (and round to the start).
  g_trace.clear();
  // sle_password has the highest tab order, 50, so moving on from it wraps round to ddlb_1 with
  // 10.
  forms::send(w->sle_password->handle(), 256, 9, 0);
  EXPECT_EQ(w->focused_control(), w->ddlb_1);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"sle.losefocus", "ddlb.getfocus"}));
  EXPECT_EQ(forms::send(0, 256, 9, 0), 0);
}

class w_tabs : public forms::window {
  FORMS_CLASS(w_tabs, forms::window)
 public:
  forms::singlelineedit *sle_a, *sle_b, *sle_c;
  w_tabs() {
    resize(1500, 800);
    sle_a = add<forms::singlelineedit>("sle_a", 10, 10, 600, 84);
    sle_a->set_taborder(10);
    sle_b = add<forms::singlelineedit>("sle_b", 10, 110, 600, 84);
    sle_b->set_taborder(20);
    sle_c = add<forms::singlelineedit>("sle_c", 10, 210, 600, 84);
    sle_c->set_taborder(30);
  }
};

// The steps build on each other, so their order counts. From a=10, b=20, c=30, setting c to 15
// makes Tab go from a to c; setting b to 0 leaves a and c, so Tab from c wraps to a; setting b to
// 40 puts it after c. A null changed leaves the order as it is.
TEST_F(WindowTest, ATabOrderChangedWhileTheWindowIsOpenAppliesAtOnce) {
  auto w = forms::open<w_tabs>();
  struct step {
    forms::singlelineedit* w_tabs::*changed;
    int taborder;
    forms::singlelineedit* w_tabs::*from;
    forms::singlelineedit* w_tabs::*expected;
  };
  const step steps[] = {
      {nullptr, 0, &w_tabs::sle_a, &w_tabs::sle_b},           // as designed
      {&w_tabs::sle_c, 15, &w_tabs::sle_a, &w_tabs::sle_c},   // moved up
      {&w_tabs::sle_b, 0, &w_tabs::sle_c, &w_tabs::sle_a},    // taken out: Tab passes over it
      {&w_tabs::sle_b, 40, &w_tabs::sle_c, &w_tabs::sle_b},   // back in, at the end
  };
  for (const step& s : steps) {
    if (s.changed) ((*w).*s.changed)->set_taborder(s.taborder);
    ((*w).*s.from)->setfocus();
    forms::testing::press_key(*w, Qt::Key_Tab);
    EXPECT_EQ(w->focused_control(), (*w).*s.expected) << ((*w).*s.expected)->name() << " " << s.taborder;
  }
  // Taken out of the order, a control still takes the focus from a click.
  w->sle_b->set_taborder(0);
  EXPECT_EQ(w->sle_b->widget()->focusPolicy(), Qt::ClickFocus);
  w->sle_b->set_taborder(5);
  // Tested as a bit because a focus policy can combine several flags; a control back in the order
  // needs the Tab flag whatever else is set.
  EXPECT_TRUE(w->sle_b->widget()->focusPolicy() & Qt::TabFocus);
}

// Across, 32 units make 7 pixels; down, 4 units make 1; fractions are dropped. So 2871 units give
// 628 pixels and 1600 give 400, and the button at 100, 100 sized 320 by 92 lands at 21, 25 with 70
// by 23.
TEST_F(WindowTest, GeometryIsInLayoutUnits) {
  auto w = forms::open<w_host>();
  EXPECT_EQ(w->widget()->width(), 628);
  EXPECT_EQ(w->width(), 2871);
  EXPECT_EQ(w->height(), 1600);
  EXPECT_EQ(w->widget()->height(), 400);
  EXPECT_EQ(w->cb_1->widget()->geometry(), QRect(21, 25, 70, 23));
  EXPECT_EQ(w->workspacewidth(), forms::pixel_to_unit_x(628));
  w->cb_1->move(320, 200);
  EXPECT_EQ(w->cb_1->x(), 320);
  EXPECT_EQ(w->cb_1->widget()->x(), 70);
}

// Centred windows, one smaller and one larger than the screen.
QSize g_centred_size;  // pixels
// The constructor reads the global size, so the size has to be set before the window is opened.
class w_centred : public forms::window {
  FORMS_CLASS(w_centred, forms::window)
 public:
  w_centred() {
    set_title("居中");
    set_center(true);
    resize(forms::pixel_to_unit_x(g_centred_size.width()), forms::pixel_to_unit_y(g_centred_size.height()));
  }
};

TEST_F(WindowTest, ACentredWindowLargerThanTheScreenKeepsItsTopLeftOnTheScreen) {
  const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
  struct size_case {
    int width, height;  // pixels
  };
  // The four sizes fit the screen, are too wide, are too tall, and are too large both ways, so
  // each axis is tried on its own and together with the other.
  for (const size_case c : {size_case{avail.width() / 2, avail.height() / 2}, size_case{avail.width() + 200, avail.height() / 2},
                            size_case{avail.width() / 2, avail.height() + 150}, size_case{avail.width() + 358, avail.height() + 240}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    g_centred_size = QSize(c.width, c.height);
    auto w = forms::open<w_centred>();
    ASSERT_TRUE(w);
    const QWidget* top = w->widget()->window();
    const int wx = top->frameGeometry().x(), wy = top->frameGeometry().y();
    // For a window 200 pixels wider than the screen, centring gives -200 / 2 = -100, which would
    // push the left edge off the screen; the max turns it into 0.
    EXPECT_EQ(wx, avail.x() + std::max(0, (avail.width() - top->width()) / 2));
    EXPECT_EQ(wy, avail.y() + std::max(0, (avail.height() - top->height()) / 2));
    EXPECT_GE(wx, avail.x());
    EXPECT_GE(wy, avail.y());
    // Opening by type again would reuse a window that is still open, and its constructor would not
    // run, so the next size would never be applied.
    forms::close(w);
  }
}

class w_keys : public forms::window {
  FORMS_CLASS(w_keys, forms::window)
 public:
  forms::commandbutton* cb_ok;
  forms::commandbutton* cb_cancel;
  forms::singlelineedit* sle_1;
  std::vector<int> keys;
  w_keys() {
    resize(1500, 800);
    sle_1 = add<forms::singlelineedit>("sle_1", 10, 10, 600, 84);
    sle_1->set_taborder(10);
    cb_ok = add<forms::commandbutton>("cb_ok", 10, 200, 300, 92);
    cb_ok->set_default(true);
    cb_ok->script("clicked", [] { trace("ok"); });
    cb_cancel = add<forms::commandbutton>("cb_cancel", 400, 200, 300, 92);
    cb_cancel->set_cancel(true);
    cb_cancel->script("clicked", [] { trace("cancel"); });
  }
  long on_key(int key, unsigned long) override {
    keys.push_back(key);
    return 0;
  }
};

// The focus stays in the edit field, so neither button receives the key itself; the window has to
// pass Enter to the default button and Esc to the cancel button.
TEST_F(WindowTest, EnterPressesTheDefaultButtonAndEscTheCancelButton) {
  auto w = forms::open<w_keys>();
  w->sle_1->setfocus();
  forms::testing::press_key(*w, Qt::Key_Return);
  forms::testing::press_key(*w, Qt::Key_Escape);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"ok", "cancel"}));
}

TEST_F(WindowTest, TheRuntimeFollowsWhichKeysAreDown) {
  auto w = forms::open<w_keys>();
  w->sle_1->setfocus();
  QWidget* edit = w->sle_1->widget();
  for (int qt_key : {Qt::Key_Backspace, Qt::Key_Delete}) {
    const int vk = forms::virtual_key_of(qt_key);
    QKeyEvent press(QEvent::KeyPress, qt_key, Qt::NoModifier);
    // sendEvent delivers at once and does not take ownership, so the events can live on the stack
    // and the key state can be checked on the next line.
    QApplication::sendEvent(edit, &press);
    EXPECT_TRUE(forms::key_down(vk)) << vk;
    QKeyEvent release(QEvent::KeyRelease, qt_key, Qt::NoModifier);
    QApplication::sendEvent(edit, &release);
    EXPECT_FALSE(forms::key_down(vk)) << vk;
  }
  EXPECT_EQ(forms::virtual_key_of(Qt::Key_Backspace), 8);
  EXPECT_EQ(forms::virtual_key_of(Qt::Key_Delete), 46);
  // Held when another program takes the keyboard: its release is never seen here, so the key is
  // forgotten when the program stops being the active one.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QApplication::sendEvent(edit, &press);
  ASSERT_TRUE(forms::key_down(46));
  QApplicationStateChangeEvent inactive(Qt::ApplicationInactive);
  QApplication::sendEvent(qApp, &inactive);
  EXPECT_FALSE(forms::key_down(46));
}

class w_yielder : public forms::window {
  FORMS_CLASS(w_yielder, forms::window)
 public:
  forms::commandbutton* cb_1;
  w_yielder() {
    resize(1200, 800);
    cb_1 = add<forms::commandbutton>("cb_1", 0, 0, 300, 90);
  }
};

TEST_F(WindowTest, YieldProcessesWaitingMessagesAndTheWindowMayCloseMeanwhile) {
  auto w = forms::open<w_yielder>();
  bool still_valid = true;
  w->cb_1->script("clicked", [&] {
    forms::ref<forms::window> self(w.get());
    // The timer waits in the event queue, so it cannot fire until a yield processes messages. It
    // holds a reference and not a plain pointer, because the window may be gone by then.
    QTimer::singleShot(0, [self] { forms::close(self.get()); });
    // The reference is tested again after every yield, since any yield may have closed the window.
    // The limit of 20 lets the test fail instead of hanging if the close never comes.
    for (int i = 0; i < 20 && self; ++i) forms::yield();
    still_valid = static_cast<bool>(self);
  });
  forms::testing::click(*w->cb_1);
  EXPECT_FALSE(still_valid);
  EXPECT_TRUE(forms::open_windows().empty());
}

TEST_F(WindowTest, SetPointerLastsUntilTheEventEnds) {
  auto w = forms::open<w_host>();
  bool wait_shown = false;
  w->cb_1->script("clicked", [&] {
    // The call answers with the pointer that was set before, here the arrow. The wait cursor
    // appears as Qt's application-wide override, which must be gone after the click or it would
    // cover the windows that follow.
    EXPECT_EQ(forms::set_pointer("HourGlass!"), "Arrow!");
    wait_shown = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
  });
  forms::testing::click(*w->cb_1);
  EXPECT_TRUE(wait_shown);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace

namespace {

// Closing in the open event does not cut the event short: the lines after the close still run on
// the object, so it must not be freed before on_open returns.
class w_gives_up : public forms::window {
  FORMS_CLASS(w_gives_up, forms::window)
 public:
  w_gives_up() { set_title("放弃"); }
  void on_open() override {
    forms::close(this);
    trace("open goes on after close");
  }
};

// A response window would normally keep its opener waiting until it closed. This one is closed
// before that wait could start, so the open has to return at once with an invalid reference;
// otherwise the test would hang. The log still holds one open and one close for each type.
TEST_F(WindowTest, AWindowThatClosesInItsOpenEventNeverWaitsOrShows) {
  forms::testing::log_capture log;
  for (forms::window_type type : {forms::window_type::main, forms::window_type::response}) {
    g_trace.clear();
    // Built by hand so that the window type can be set before the window opens; ownership then
    // passes to open_window.
    auto w = std::make_unique<w_gives_up>();
    w->set_windowtype(type);
    forms::ref<forms::window> r = forms::detail::open_window(std::move(w), {});
    EXPECT_FALSE(r);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"open goes on after close"}));
  }
  EXPECT_TRUE(forms::open_windows().empty());
  EXPECT_EQ(log.lines(), (std::vector<std::vector<std::string>>{{"open", "w_gives_up", "放弃"},
                                                               {"close", "w_gives_up", "放弃"},
                                                               {"open", "w_gives_up", "放弃"},
                                                               {"close", "w_gives_up", "放弃"}}));
}

}  // namespace

namespace {

class w_refocus : public forms::window {
  FORMS_CLASS(w_refocus, forms::window)
 public:
  forms::dropdownlistbox* ddlb_1;
  forms::singlelineedit* sle_password;
  forms::singlelineedit* sle_other;
  std::string redirect;  // where ddlb_1's losefocus sends the focus
  w_refocus() {
    ddlb_1 = add<forms::dropdownlistbox>("ddlb_1", 0, 0, 500, 300);
    sle_password = add<forms::singlelineedit>("sle_password", 0, 400, 500, 84);
    sle_other = add<forms::singlelineedit>("sle_other", 0, 600, 500, 84);
    for (forms::control* c : std::initializer_list<forms::control*>{ddlb_1, sle_password, sle_other}) {
      // The scripts keep their own copy of the name, because they run long after this loop
      // variable has gone.
      const std::string n = c->name();
      c->script("getfocus", [n] { trace(n + ".getfocus"); });
      c->script("losefocus", [n] { trace(n + ".losefocus"); });
    }
    // A second script for the same event takes the place of the first.
    ddlb_1->script("losefocus", [this] {
      trace("ddlb_1.losefocus");
      if (redirect == "back") ddlb_1->setfocus();
      if (redirect == "other") sle_other->setfocus();
    });
  }
};

// The focus is on its way from ddlb_1 to sle_password when losefocus runs. With no redirect it
// arrives there; with "back" it stays on ddlb_1, without a getfocus because the control never gave
// it up; with "other" it goes to sle_other and sle_password hears nothing.
TEST_F(WindowTest, AMoveOfTheFocusInsideLosefocusDecidesWhereItGoes) {
  struct row {
    std::string redirect;
    std::vector<std::string> events;
    std::string ends_on;
  };
  const row rows[] = {
      {"", {"ddlb_1.losefocus", "sle_password.getfocus"}, "sle_password"},
      {"back", {"ddlb_1.losefocus"}, "ddlb_1"},
      {"other", {"ddlb_1.losefocus", "sle_other.getfocus"}, "sle_other"},
  };
  for (const row& r : rows) {
    auto w = forms::open_with_parm("w_refocus", forms::value());
    auto* f = static_cast<w_refocus*>(w.get());
    f->ddlb_1->setfocus();
    // Set after ddlb_1 has the focus, and followed by clearing the trace, so the events recorded
    // come from the one move under test.
    f->redirect = r.redirect;
    g_trace.clear();
    f->sle_password->setfocus();
    EXPECT_EQ(g_trace, r.events) << r.redirect;
    ASSERT_NE(f->focused_control(), nullptr);
    EXPECT_EQ(f->focused_control()->name(), r.ends_on) << r.redirect;
    forms::close(w);
  }
}

}  // namespace
FORMS_REGISTER(w_refocus, window);

class w_clickable : public forms::window {
  FORMS_CLASS(w_clickable, forms::window)
 public:
  forms::commandbutton* cb_1;
  std::vector<std::pair<int, int>> clicks;
  w_clickable() {
    resize(1600, 800);
    cb_1 = add<forms::commandbutton>("cb_1", 0, 0, 320, 100);
  }
  long on_clicked(unsigned long, int xpos, int ypos) override {
    clicks.emplace_back(xpos, ypos);
    return 0;
  }
};

// Three clicks are made and one may count: the left click on bare window area. The one on cb_1
// belongs to the button, and the right click is not a clicked event. The position arrives in
// layout units, so the expected pair is converted from pixels.
TEST_F(WindowTest, AClickOnTheWindowsOwnAreaRaisesItsClickedEventAndAClickOnAControlDoesNot) {
  auto w = forms::open<w_clickable>();
  ASSERT_TRUE(w);
  QWidget* area = w->client_widget();
  auto mouse_click = [area](Qt::MouseButton b, QPoint at) {
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      // In Qt the set of buttons held includes the button on a press but no longer on its release,
      // so the two events are built differently.
      QMouseEvent e(t, QPointF(at), area->mapToGlobal(QPointF(at)), b,
                    t == QEvent::MouseButtonPress ? Qt::MouseButtons(b) : Qt::MouseButtons(), {});
      QApplication::sendEvent(area, &e);
    }
  };
  // cb_1 covers 320 by 100 units, which is 70 by 25 pixels, so this point lies clear of it.
  mouse_click(Qt::LeftButton, QPoint(140, 100));
  forms::testing::click(*w->cb_1);
  mouse_click(Qt::RightButton, QPoint(10, 10));
  ASSERT_EQ(w->clicks.size(), 1u);
  EXPECT_EQ(w->clicks[0], std::make_pair(forms::pixel_to_unit_x(140), forms::pixel_to_unit_y(100)));
}

namespace {

// Windows closed while the runtime still works on them, with no event running around it (a test
// or a timer calls open or close directly): nothing may be freed before the runtime is done. Under
// AddressSanitizer (scripts/test) a use after free fails these.
class w_closes_itself : public forms::window {
  FORMS_CLASS(w_closes_itself, forms::window)
 public:
  forms::statictext* st_1;
  forms::statictext* st_2;
  w_closes_itself() {
    resize(1200, 800);
    st_1 = add<forms::statictext>("st_1", 0, 0, 400, 80);
    st_2 = add<forms::statictext>("st_2", 0, 100, 400, 80);
  }
};
FORMS_REGISTER(w_closes_itself, window);

class w_sheet_frame : public forms::window {
  FORMS_CLASS(w_sheet_frame, forms::window)
 public:
  w_sheet_frame() {
    set_windowtype(forms::window_type::mdi);
    resize(2800, 1600);
  }
};
class w_sheet_a : public forms::window {
  FORMS_CLASS(w_sheet_a, forms::window)
 public:
  w_sheet_a() { resize(1200, 800); }
};
class w_sheet_b : public forms::window {
  FORMS_CLASS(w_sheet_b, forms::window)
 public:
  w_sheet_b() { resize(1200, 800); }
};

// Its destructor event closes the window that is at that moment busy closing this object, so the
// window's code continues after its own close and must still find both objects in memory.
class uo_closer : public forms::user_object {
  FORMS_CLASS(uo_closer, forms::user_object)
 public:
  forms::statictext* st_1;
  uo_closer() {
    resize(400, 200);
    st_1 = add<forms::statictext>("st_1", 0, 0, 400, 80);
  }
  void destructor() override {
    super::destructor();
    if (forms::window* w = parent_window()) forms::close(w);
  }
};

// This test does not use the fixture, so each case clears the trace and closes leftover windows
// itself. The cases call the runtime directly, with no event around them to delay the freeing, so
// the runtime has to hold on to the window by itself.
TEST(WindowLifetime, WhatClosesAWindowWhileTheRuntimeWorksOnItFreesItOnlyAfterwards) {
  struct case_ {
    const char* name;
    std::function<void()> run;  // at depth 0
  };
  const case_ cases[] = {
      {"a control's constructor closes its window while it opens",
       [] {
         auto w = std::make_unique<w_closes_itself>();
         w_closes_itself* p = w.get();
         // st_1 gets its constructor event before st_2, so the window is closed halfway through
         // raising them. The remaining one must be skipped, which the search of the trace after
         // each case checks.
         p->st_1->script("constructor", [p] { forms::close(p); });
         p->st_2->script("constructor", [] { trace("st_2.constructor"); });
         EXPECT_FALSE(forms::detail::open_window(std::move(w), {}));
       }},
      {"a sheet's close event closes the other sheet while the frame closes them",
       [] {
         auto frame = forms::open<w_sheet_frame>();
         auto a = forms::open_sheet<w_sheet_a>(*frame);
         auto b = forms::open_sheet<w_sheet_b>(*frame);
         // The script keeps a reference, so it works whichever sheet the frame closes first: if
         // the other sheet has already gone, closing it does nothing.
         forms::ref<w_sheet_a> ra = a;
         b->script("close", [ra] { forms::close(ra); });
         EXPECT_EQ(forms::close(frame), 1);
         EXPECT_FALSE(ra);
       }},
      {"a user object's destructor closes the window it lives on",
       [] {
         auto w = forms::open<w_closes_itself>();
         auto* uo = w->open_user_object<uo_closer>(100, 100);
         ASSERT_NE(uo, nullptr);
         EXPECT_EQ(w->close_user_object(uo), 1);
         EXPECT_FALSE(w);
       }},
  };
  for (const case_& c : cases) {
    SCOPED_TRACE(c.name);
    g_trace.clear();
    c.run();
    EXPECT_TRUE(forms::open_windows().empty());
    EXPECT_TRUE(std::find(g_trace.begin(), g_trace.end(), "st_2.constructor") == g_trace.end())
        << "nothing runs on a window after it has closed";
    forms::testing::close_all_windows();
  }
}

// One colour, as an icon's picture shows it.
QRgb icon_colour(const QIcon& icon) { return icon.pixmap(16, 16).toImage().pixel(8, 8); }

// A failed ASSERT in this helper returns from the helper alone; the test that called it carries on
// and is marked as failed.
void write_png(const std::string& name, Qt::GlobalColor c) {
  QImage img(16, 16, QImage::Format_ARGB32);
  img.fill(c);
  ASSERT_TRUE(img.save(QString::fromStdString((forms::testing::install_dir() / name).string())));
}

TEST_F(WindowTest, WindowsWithoutAnIconOfTheirOwnShowTheApplicationsIcon) {
  write_png("app.png", Qt::red);
  write_png("own.png", Qt::green);
  // Already open when the application gets its icon, so the new icon has to reach existing windows
  // as well as later ones.
  auto plain = forms::open<w_host>();  // opened before the application has its icon
  forms::application app;
  app.set_icon("APP.PNG");  // found as files are found, letter case aside
  EXPECT_EQ(icon_colour(QApplication::windowIcon()), QColor(Qt::red).rgb());
  EXPECT_EQ(icon_colour(plain->widget()->windowIcon()), QColor(Qt::red).rgb());

  // This name selects the application's icon instead of a file, so the window stays red and does
  // not count as having an icon of its own. After own.png it does, and setting the application's
  // icon again leaves it green.
  plain->set_icon("AppIcon!");
  EXPECT_EQ(icon_colour(plain->widget()->windowIcon()), QColor(Qt::red).rgb());
  plain->set_icon("own.png");
  EXPECT_EQ(icon_colour(plain->widget()->windowIcon()), QColor(Qt::green).rgb());
  app.set_icon("app.png");  // a window with its own icon keeps it
  EXPECT_EQ(icon_colour(plain->widget()->windowIcon()), QColor(Qt::green).rgb());
  app.set_icon("");
  // Qt keeps this icon for the whole process, so it is reset here to keep the red picture out of
  // the tests that follow.
  QApplication::setWindowIcon(QIcon());
}

}  // namespace
