// The application object and the life of the program: start-up chain, end of the program, halt.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "forms/core/message.h"
#include "forms/testing/testing.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/ui.h"

namespace {

// The record the scripts write to as they run, so a test can compare the whole order of events as
// one list. It is a global and keeps its contents between cases. ApplicationTest empties it in
// SetUp, and a case that runs a program twice or does without the fixture has to empty it itself.
std::vector<std::string> g_trace;
void trace(std::string s) { g_trace.push_back(std::move(s)); }

// Gives the first place of the entry, or -1 when it is absent. In a greater-than check a missing
// left-hand entry therefore fails, since -1 is below every real position.
long index_of(const std::string& s) {
  auto it = std::find(g_trace.begin(), g_trace.end(), s);
  return it == g_trace.end() ? -1 : static_cast<long>(it - g_trace.begin());
}

class w_chain_frame : public forms::window {
  FORMS_CLASS(w_chain_frame, forms::window)
 public:
  w_chain_frame() {
    set_windowtype(forms::window_type::mdi);
    set_title("主框架");
    resize(2533, 1408);
  }
  void on_open() override { trace("frame.open"); }
  void on_close() override { trace("frame.close"); }
};

class w_chain_login : public forms::window {
  FORMS_CLASS(w_chain_login, forms::window)
 public:
  forms::commandbutton* cb_1;
  forms::commandbutton* cb_2;
  w_chain_login() {
    set_windowtype(forms::window_type::response);
    set_title("系统登录");
    resize(1966, 1112);
    cb_1 = add<forms::commandbutton>("cb_1", 1001, 884, 320, 92);
    cb_1->set_text("确定(&D)");
    cb_1->set_default(true);
    // The frame is opened while this window is still up, so a window remains when the login goes.
    // The frame is no response window, so its open returns at once and the next line can look for
    // it. Closing does not end the script either: "login.after_close" is still recorded.
    cb_1->script("clicked", [this] {
      forms::open<w_chain_frame>();
      trace(forms::last_instance<w_chain_frame>() ? "login.frame_is_open" : "login.no_frame");
      forms::close_with_return(this, "1");
      trace("login.after_close");
    });
    cb_2 = add<forms::commandbutton>("cb_2", 1403, 884, 320, 92);
    cb_2->set_text("退出(&X)");
    cb_2->set_cancel(true);
    cb_2->script("clicked", [this] { forms::close(this); });
  }
  void on_open() override { trace("login.open"); }
};

class w_chain_splash : public forms::window {
  FORMS_CLASS(w_chain_splash, forms::window)
 public:
  w_chain_splash() {
    set_windowtype(forms::window_type::response);
    set_titlebar(false);
    set_controlmenu(false);
    set_center(true);
    resize(2002, 1144);
    auto* p_face = add<forms::picture>("p_face", 0, 0, 2002, 1144);
    p_face->set_picturename("resvnpic\\win\\splash_mr.jpg");
    p_face->script("clicked", [this] { hand_over(); });
  }
  void on_open() override {
    trace("splash.open");
    // Starts the timer that leads to the login. The tests do not wait for it: fire_timer raises
    // the event by hand as soon as the splash is open.
    timer(2);
  }
  void on_timer() override {
    trace("splash.timer");
    hand_over();
  }
  // Shared by the timer and the click on the picture. The splash closes first, then the login
  // opens. As a response window the login holds the open call until it is closed, so the message
  // object can be read on the next line: "1" after the confirm button, nothing after the plain
  // close of the exit button. After the close the body touches no member of the window.
  void hand_over() {
    forms::close(this);
    forms::open<w_chain_login>();
    trace("splash.login_returned:" + forms::message().stringparm);
  }
};

class chain_app : public forms::application {
  FORMS_CLASS(chain_app, forms::application)
 public:
  chain_app() { set_appname("chain"); }
  void on_create() override {
    trace("app.create");
    super::on_create();
  }
  // The splash is a response window too, so this open returns only after hand_over has run to its
  // end. The whole sign-in is thus nested inside the application's open event, and
  // "app.open_returned" comes after "splash.login_returned".
  void on_open(const std::string& commandline) override {
    trace("app.open:" + commandline);
    forms::open<w_chain_splash>();
    trace("app.open_returned");
  }
  void on_close() override { trace("app.close"); }
  void on_destroy() override {
    trace("app.destroy");
    super::on_destroy();
  }
};

class ApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override { g_trace.clear(); }
};

// Each when_opened object acts on the window of its class name once that window opens, so the
// three must stay alive through run_application. They form the chain: timer fired, confirm
// clicked, frame closed. The frame's action comes later than the open call itself, because
// "login.frame_is_open" is recorded before "frame.close".
TEST_F(ApplicationTest, SignInOpensTheFrameAndClosingItEndsTheProgram) {
  forms::testing::when_opened splash("w_chain_splash", [](forms::window& w) { forms::testing::fire_timer(w); });
  forms::testing::when_opened login("w_chain_login", [](forms::window& w) {
    forms::testing::click(*w.find<forms::commandbutton>("cb_1"));
  });
  forms::testing::when_opened frame("w_chain_frame", [](forms::window& w) { forms::close(&w); });
  chain_app app;
  EXPECT_EQ(forms::run_application(app, "-demo"), 0);

  const std::vector<std::string> start{"app.create", "app.open:-demo", "splash.open", "splash.timer", "login.open",
                                       "frame.open", "login.frame_is_open", "login.after_close",
                                       "splash.login_returned:1", "app.open_returned"};
  // The start-up list has 10 entries, and at least "frame.close", "app.close" and "app.destroy"
  // must follow, which makes 13. The assertion also guards the iterator arithmetic and the size()
  // - 2 index below, which would run out of range on a shorter trace.
  ASSERT_GE(g_trace.size(), start.size() + 3);
  EXPECT_EQ(std::vector<std::string>(g_trace.begin(), g_trace.begin() + start.size()), start);
  // The frame closes afterwards; only then does the program end.
  EXPECT_GT(index_of("frame.close"), index_of("login.after_close"));
  EXPECT_EQ(g_trace[g_trace.size() - 2], "app.close");
  EXPECT_EQ(g_trace.back(), "app.destroy");
  EXPECT_TRUE(forms::open_windows().empty());
  EXPECT_EQ(frame.runs(), 1);
}

// No frame is ever opened here, so no window is left when the application's open event returns.
// The program then ends in the normal way, with close before destroy and exit code 0. Both texts
// after a colon are empty: no command line was passed, and the login closed without a return
// value.
TEST_F(ApplicationTest, CancellingTheSignInEndsTheProgramAndRunsClose) {
  forms::testing::when_opened splash("w_chain_splash", [](forms::window& w) { forms::testing::fire_timer(w); });
  forms::testing::when_opened login("w_chain_login", [](forms::window& w) {
    forms::testing::click(*w.find<forms::commandbutton>("cb_2"));
  });
  chain_app app;
  EXPECT_EQ(forms::run_application(app), 0);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"app.create", "app.open:", "splash.open", "splash.timer", "login.open",
                                               "splash.login_returned:", "app.open_returned", "app.close",
                                               "app.destroy"}));
}

// The click reaches hand_over without passing through on_timer. One "login.open" and no
// "splash.timer" show that the timer started in on_open did not bring a second hand-over after the
// splash had closed.
TEST_F(ApplicationTest, ClickingTheSplashPictureHandsOverOnceAndStopsItsTimer) {
  forms::window* splash_seen = nullptr;
  forms::testing::when_opened splash("w_chain_splash", [&](forms::window& w) {
    splash_seen = &w;
    forms::testing::click(*w.find<forms::picture>("p_face"));
  });
  forms::testing::when_opened login("w_chain_login", [](forms::window& w) {
    forms::testing::click(*w.find<forms::commandbutton>("cb_2"));
  });
  chain_app app;
  forms::run_application(app);
  EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "login.open"), 1);
  EXPECT_EQ(index_of("splash.timer"), -1);
}

class silent_app : public forms::application {
  FORMS_CLASS(silent_app, forms::application)
 public:
  void on_open(const std::string&) override {
    forms::messagebox("错误", "系统中没有安装SQL Anywhere的驱动程序，系统将终止运行！", forms::stop_sign);
    trace("open.end");
  }
  void on_close() override { trace("close"); }
  // Counts the system objects on both sides of the base call: 5 before it, 0 after it. An override
  // that leaves out super::on_destroy has to destroy them itself, as order_app does.
  void on_destroy() override {
    trace("destroy:" + std::to_string(system_objects().size()));
    super::on_destroy();
    trace("destroyed:" + std::to_string(system_objects().size()));
  }
};

TEST_F(ApplicationTest, AnOpenThatOpensNoWindowEndsTheProgramAfterClose) {
  // Answers the message box in place of a person; without it the open event would wait on a real
  // box. It also keeps what was shown, which is checked after the run.
  forms::testing::message_script boxes;
  silent_app app;
  EXPECT_EQ(forms::run_application(app), 0);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"open.end", "close", "destroy:5", "destroyed:0"}));
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].title, "错误");
}

class order_app : public forms::application {
  FORMS_CLASS(order_app, forms::application)
 public:
  // Copies of the list of names, taken while the program runs, so the test can still read them
  // when the objects are gone.
  std::vector<std::string> created, left_after_destroy;
  void on_create() override {
    set_appname("appcore");
    create_system_objects();
    created = system_objects();
  }
  void on_destroy() override {
    // The order of destruction: sqlca, sqlda, sqlsa, error, message.
    destroy_system_objects();
    left_after_destroy = system_objects();
  }
};

TEST_F(ApplicationTest, SystemObjectsAreMadeInTheirOrder) {
  order_app app;
  forms::run_application(app);
  EXPECT_EQ(app.created, (std::vector<std::string>{"message", "sqlca", "sqlda", "sqlsa", "error"}));
  EXPECT_TRUE(app.left_after_destroy.empty());
  EXPECT_EQ(app.appname(), "appcore");
  // The application object is still in scope at this point, so it is the end of the run, not its
  // destructor, that takes it back as the current application.
  EXPECT_EQ(forms::current_application(), nullptr);
}

class w_halter : public forms::window {
  FORMS_CLASS(w_halter, forms::window)
 public:
  bool with_close = false;
  void on_open() override { timer(0.5); }
  void on_timer() override {
    trace("timer");
    if (with_close) {
      forms::halt_close();
    } else {
      forms::halt();
    }
    trace("after halt");  // never reached: halt ends the running script
  }
  // Absent from both expected lists: halt and halt_close take the windows away without running
  // their close events.
  void on_close() override { trace("window.close"); }
};

class halting_app : public forms::application {
  FORMS_CLASS(halting_app, forms::application)
 public:
  bool with_close = false;
  void on_open(const std::string&) override {
    // The flag is set only after the open has returned. The test's timer event must therefore come
    // later than this line, otherwise on_timer would read false and take the plain halt in both
    // rounds.
    auto w = forms::open<w_halter>();
    w->with_close = with_close;
  }
  void on_close() override { trace("app.close"); }
  void on_destroy() override { trace("app.destroy"); }
};

// Both rounds run in one process, so the second also proves that the first left no halt pending.
// The two differ only in the application's close event: halt goes straight to destroy, halt_close
// runs close first.
TEST_F(ApplicationTest, HaltEndsAtOnceAndHaltCloseRunsCloseFirst) {
  for (bool with_close : {false, true}) {
    g_trace.clear();
    forms::testing::when_opened w("w_halter", [](forms::window& x) { forms::testing::fire_timer(x); });
    halting_app app;
    app.with_close = with_close;
    forms::run_application(app);
    const std::vector<std::string> expected =
        with_close ? std::vector<std::string>{"timer", "app.close", "app.destroy"}
                   : std::vector<std::string>{"timer", "app.destroy"};
    EXPECT_EQ(g_trace, expected) << with_close;
    EXPECT_TRUE(forms::open_windows().empty());
    EXPECT_FALSE(forms::halting());
  }
}

TEST(ApplicationByName, AnUnregisteredApplicationIsReported) {
  forms::testing::message_script boxes;
  // A writable array, because argv holds plain char pointers and a string literal is const.
  char name[] = "repairdesk";
  char* argv[] = {name};
  EXPECT_EQ(forms::run_application("no_such_app", 1, argv), 1);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].title, "系统错误");
  EXPECT_NE(boxes.shown()[0].text.find("no_such_app"), std::string::npos);
}

}  // namespace

namespace {

class w_ending_frame : public forms::window {
  FORMS_CLASS(w_ending_frame, forms::window)
 public:
  w_ending_frame() { set_windowtype(forms::window_type::mdi); }
  void on_open() override { forms::open_sheet<w_chain_frame>(*this, 8); }
  // The halt comes from inside a window's close event, while that window is already on its way
  // out. The script still ends at the halt, and the application's close and destroy events each
  // run once.
  void on_close() override {
    trace("ending.close");
    forms::halt_close();  // disconnects and ends the application
    trace("not reached");
  }
};

class frame_app : public forms::application {
  FORMS_CLASS(frame_app, forms::application)
 public:
  void on_open(const std::string&) override { forms::open<w_ending_frame>(); }
  void on_close() override { trace("app.close"); }
  void on_destroy() override { trace("app.destroy"); }
};

TEST_F(ApplicationTest, AFrameThatEndsTheApplicationFromItsCloseEvent) {
  forms::testing::when_opened frame("w_ending_frame", [](forms::window& w) { forms::close(&w); });
  frame_app app;
  forms::run_application(app);
  // The sheet closes first, then the frame, whose close ends the program.
  EXPECT_EQ(g_trace, (std::vector<std::string>{"frame.open", "frame.close", "ending.close", "app.close",
                                               "app.destroy"}));
  EXPECT_TRUE(forms::open_windows().empty());
}

}  // namespace

namespace {

class w_stopper : public forms::window {
  FORMS_CLASS(w_stopper, forms::window)
 public:
  // Longer than the 0.05 seconds of w_boxed, so the box is already up and waiting when this timer
  // halts the program.
  void on_open() override { timer(0.3); }
  void on_timer() override { forms::halt(); }
};

class w_boxed : public forms::window {
  FORMS_CLASS(w_boxed, forms::window)
 public:
  void on_open() override { timer(0.05); }
  void on_timer() override {
    // Timers go on inside the box's own loop. Without this stop the event would be raised again
    // while the first box waits, and a second box would open on top of it.
    timer(0);
    trace("box");
    forms::messagebox("询问", "等待中", forms::icon::question, forms::buttons::yes_no);
    trace("not reached");
  }
};

class box_app : public forms::application {
  FORMS_CLASS(box_app, forms::application)
 public:
  void on_open(const std::string&) override {
    forms::open<w_boxed>();
    forms::open<w_stopper>();
  }
  void on_destroy() override { trace("destroy"); }
};

// The halt has to end a script that is waiting inside messagebox: neither the line after the box
// nor the application's close event is run, only destroy.
TEST_F(ApplicationTest, HaltWhileAMessageBoxWaitsEndsAtOnce) {
  // The box is a real one, waiting for a person; another window's timer halts meanwhile.
  box_app app;
  forms::run_application(app);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"box", "destroy"}));
}

}  // namespace

namespace {

class w_left_behind : public forms::window {
  FORMS_CLASS(w_left_behind, forms::window)
 public:
  w_left_behind() { resize(1200, 800); }
  FORMS_EVENT(void, ue_later) { trace("ue_later"); }
};

// What one case leaves behind, and what the next case of the same process then finds.
TEST(RuntimeReset, TheNextCaseFindsTheRuntimeAsAtTheStart) {
  g_trace.clear();
  auto w = forms::open<w_left_behind>();
  ASSERT_TRUE(w);
  // Posted and not pumped, so the call is still queued when the runtime is reset. Were it to
  // survive, the trace at the end would hold "ue_later" twice.
  w->post_event("ue_later");
  forms::set_pointer(forms::pointer::hourglass);
  forms::message().stringparm = "left";
  forms::message().powerobjectparm = forms::value::integer(7);
  forms::message().longparm = 5;
  // If this condition outlived the reset, opening the same class again below would end the
  // program.
  forms::automation::set_exit_on("open:w_left_behind");
  forms::halt();  // outside any event: the windows go, the end of the program is remembered
  ASSERT_TRUE(forms::halting());

  forms::testing::reset_runtime();

  EXPECT_FALSE(forms::halting());
  EXPECT_TRUE(forms::open_windows().empty());
  EXPECT_EQ(forms::posted_count(), 0u);
  // set_pointer returns the pointer that was set before, so this call reads the state by replacing
  // it: the hourglass set above must be gone.
  EXPECT_EQ(forms::set_pointer(forms::pointer::arrow), forms::pointer::arrow);
  EXPECT_TRUE(forms::message().stringparm.empty());
  EXPECT_EQ(forms::message().powerobjectparm.type(), forms::value().type());
  EXPECT_EQ(forms::message().longparm, 0);
  // The program runs again: a window opens (no exit condition ends it) and takes its events.
  auto again = forms::open<w_left_behind>();
  ASSERT_TRUE(again);
  EXPECT_TRUE(again->is_open());
  again->post_event("ue_later");
  forms::testing::pump();
  EXPECT_EQ(g_trace, (std::vector<std::string>{"ue_later"})) << "only the call posted after the reset";
  forms::testing::close_all_windows();
}

}  // namespace
