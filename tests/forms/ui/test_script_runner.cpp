// Scripted runs inside the running program: the steps act through real input from the event loop
// (also inside a response window's and a message box's loop), each is logged, a step that cannot
// run ends the program with its error, and the program goes on after the last step.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "forms/testing/testing.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/script_runner.h"
#include "forms/ui/file_dialog.h"
#include "forms/ui/ui.h"

namespace {

// The events of the program under test in the order they ran. Windows, menus and the application
// append to it, and the tests compare it whole, so a missing, extra or misplaced event shows up.
std::vector<std::string> g_trace;
void trace(std::string s) { g_trace.push_back(std::move(s)); }

// The main window's menu bar, with an item one level down, another two levels down, and one that
// is disabled.
class m_road_bar : public forms::menu {
  FORMS_CLASS(m_road_bar, forms::menu)
 public:
  void on_create() override {
    super::on_create();
    auto* file = create_item("m_file");
    file->set_text("文件(&F)");
    // The part after the tab is mere caption text; the key works because of the shortcut set on
    // the next line.
    auto* save = file->add_item("m_save", "保存(&S)\tCtrl+S");
    save->set_shortcut(0x100 | 'S');  // Ctrl+S
    save->script("clicked", [] { trace("menu.保存"); });
    auto* out = file->add_item("m_out", "导出(&E)");
    out->add_item("m_text", "文本文件")->script("clicked", [] {
      std::string path, file;
      // Blocks until the dialog is answered. A result of 1 means a file was chosen, and file then
      // holds its name without the folder; any other result is traced as a number, 0 for a
      // cancelled dialog.
      const int rc = forms::get_file_save_name("导出文本", path, file, "txt", "Text Files (*.txt),*.txt");
      trace("menu.文本文件:" + (rc == 1 ? file : std::to_string(rc)));
    });
    auto* off = file->add_item("m_off", "打印");
    off->set_enabled(false);
    // Hangs the finished item, with its children, into the menu bar.
    append(file);
  }
};
FORMS_REGISTER(m_road_bar, menu);

// Menu for the right click. Its one top item is a holder, and what pops up is that item's list of
// children.
class m_road_pop : public forms::menu {
  FORMS_CLASS(m_road_pop, forms::menu)
 public:
  void on_create() override {
    super::on_create();
    auto* root = create_item("m_root");
    root->add_item("m_insert", "插入(&I)")->script("clicked", [] { trace("popup.插入"); });
    root->add_item("m_delete", "删除(&D)")->script("clicked", [] { trace("popup.删除"); });
    append(root);
  }
};
FORMS_REGISTER(m_road_pop, menu);

// The main window, whose controls each serve a step of the scripts or a reason for a step to fail:
// disabled, hidden, on a page not selected, or of the wrong kind.
class w_road_main : public forms::window {
  FORMS_CLASS(w_road_main, forms::window)
 public:
  forms::tab* tab_1;
  forms::singlelineedit* sle_memo;
  forms::statictext* st_1;
  forms::commandbutton* cb_off;
  forms::commandbutton* cb_box;
  forms::commandbutton* cb_preview;
  forms::statictext* st_hidden;
  forms::dropdownlistbox* ddlb_x;
  w_road_main() {
    set_title("主窗口");
    // The menu is looked up by its class name, which is why m_road_bar is registered.
    set_menuname("m_road_bar");
    resize(2800, 1800);
    st_1 = add<forms::statictext>("st_1", 100, 100, 600, 80);
    st_1->set_text("右键");
    st_1->script("rbuttondown", [this](unsigned long, int x, int y) -> long {
      // Held by this local until popmenu returns, so the menu lives as long as it is on screen.
      auto m = forms::create<m_road_pop>();
      m->item(1)->popmenu(x, y);
      // Comes after the chosen item's own entry in the trace, because popmenu returns once the
      // choice has been handled.
      trace("popup.returned");
      return 0;
    });
    cb_off = add<forms::commandbutton>("cb_off", 800, 100, 400, 92);
    cb_off->set_enabled(false);
    cb_box = add<forms::commandbutton>("cb_box", 1300, 100, 400, 92);
    cb_box->script("clicked", [] {
      forms::messagebox("提示", "请先保存");
      // Traced when the box has returned, so its absence means the box was never answered
      // normally.
      trace("box.answered");
    });
    // Qt's own modal dialog, as the print preview opens it.
    cb_preview = add<forms::commandbutton>("cb_preview", 1300, 300, 400, 92);
    cb_preview->script("clicked", [] {
      QPrinter printer;
      // The dialog has a parent, so it can be destroyed during exec when the program halts and its
      // windows go. The QPointer then turns null and the delete below does nothing, instead of
      // freeing the dialog twice.
      QPointer<QPrintPreviewDialog> d = new QPrintPreviewDialog(&printer, QApplication::activeWindow());
      d->setWindowTitle("打印预览");
      d->exec();
      delete d.data();
      trace("preview.closed");
    });
    st_hidden = add<forms::statictext>("st_hidden", 1800, 100, 400, 80);
    st_hidden->set_visible(false);
    ddlb_x = add<forms::dropdownlistbox>("ddlb_x", 100, 300, 600, 400);
    ddlb_x->additem("甲");
    ddlb_x->additem("乙");
    tab_1 = add<forms::tab>("tab_1", 100, 700, 2400, 900);
    tab_1->add_page("tabpage_1", "第一页(&1)");
    auto* p2 = tab_1->add_page("tabpage_2", "第二页");
    // Lies on the second page, so it counts as hidden until that page is selected.
    sle_memo = p2->add<forms::singlelineedit>("sle_memo", 100, 100, 1000, 84);
    // Fires when the edit is finished and not for each key, so the trace holds the whole text
    // once.
    sle_memo->script("modified", [this] { trace("memo.modified:" + sle_memo->text()); });
    tab_1->script("selectionchanged", [](int from, int to) { trace("tab." + std::to_string(from) + ">" + std::to_string(to)); });
  }
};
FORMS_REGISTER(w_road_main, window);

// A response window: the sign-in goes on in its own event loop, and steps must reach its controls,
// and the message box it opens, from inside that loop.
class w_road_login : public forms::window {
  FORMS_CLASS(w_road_login, forms::window)
 public:
  forms::dropdownlistbox* ddlb_1;
  forms::singlelineedit* sle_password;
  forms::commandbutton* cb_1;
  w_road_login() {
    set_windowtype(forms::window_type::response);
    set_title("系统登录");
    resize(1966, 1112);
    ddlb_1 = add<forms::dropdownlistbox>("ddlb_1", 745, 428, 763, 404);
    ddlb_1->set_taborder(10);
    ddlb_1->script("selectionchanged", [this](int i) { trace("code." + std::to_string(i) + ":" + ddlb_1->text()); });
    sle_password = add<forms::singlelineedit>("sle_password", 745, 648, 763, 84);
    sle_password->set_taborder(20);
    sle_password->set_password(true);
    // The focus and modified scripts are there to prove that the steps act like real input, with
    // the events in the order a person would cause.
    sle_password->script("getfocus", [] { trace("password.getfocus"); });
    sle_password->script("losefocus", [] { trace("password.losefocus"); });
    sle_password->script("modified", [] { trace("password.modified"); });
    cb_1 = add<forms::commandbutton>("cb_1", 1001, 884, 320, 92);
    cb_1->set_taborder(30);
    cb_1->set_text("确定(&D)");
    // Makes Enter in the password field press this button, which the script's key step relies on.
    cb_1->set_default(true);
    cb_1->script("getfocus", [] { trace("ok.getfocus"); });
    cb_1->script("clicked", [this] {
      trace("ok.clicked:" + ddlb_1->text() + "/" + sle_password->text());
      // A wrong password shows the box and leaves the window open for another try.
      if (sle_password->text() != "123456") {
        forms::messagebox("提示", "密码错误");
        return;
      }
      // The main window opens before the login closes, so at no point in between is the program
      // without a window.
      forms::open<w_road_main>();
      forms::close_with_return(this, "1");
    });
  }
  void on_open() override {
    ddlb_1->additem("0001");
    ddlb_1->additem("0002");
    // Selecting from code raises no selectionchanged: the expected trace has no entry for code 1.
    ddlb_1->selectitem(1);
  }
};
FORMS_REGISTER(w_road_login, window);

// A frame with two sheets: halting from inside an event takes them all away.
class w_road_sheet : public forms::window {
  FORMS_CLASS(w_road_sheet, forms::window)
 public:
  w_road_sheet() {
    set_title("单据");
    resize(1600, 900);
  }
};
FORMS_REGISTER(w_road_sheet, window);

// Opens two sheets and then a message box over them, which gives a halt several windows to take
// away at once.
class w_road_frame : public forms::window {
  FORMS_CLASS(w_road_frame, forms::window)
 public:
  w_road_frame() {
    set_windowtype(forms::window_type::mdi);
    set_title("主框架");
    resize(3600, 2400);
  }
  void on_open() override {
    forms::open_sheet("w_road_sheet", *this, 0, forms::arrange_open::cascaded);
    forms::open_sheet("w_road_sheet", *this, 0, forms::arrange_open::cascaded);
    // Put off to the next turn of the loop, so on_open finishes first and the box does not block
    // it.
    QTimer::singleShot(0, [] {
      // Run as an event of the program, so that the halt comes from inside a running event, the
      // case under test.
      forms::automation::run_as_event([] { forms::messagebox("提示", "请先关闭窗口"); });
    });
  }
};
FORMS_REGISTER(w_road_frame, window);

class road_app : public forms::application {
  FORMS_CLASS(road_app, forms::application)
 public:
  // Static because the application object is made inside run, after the test has chosen its first
  // window. When both flags are set the frame wins.
  static inline bool start_at_login = true;
  static inline bool start_at_frame = false;
  void on_open(const std::string&) override {
    if (start_at_frame) {
      forms::open<w_road_frame>();
    } else if (start_at_login) {
      forms::open<w_road_login>();
    } else {
      forms::open<w_road_main>();
    }
  }
  // Traced on an orderly end; a failed script halts the program without it.
  void on_close() override { trace("app.close"); }
};

// What a test can still look at after the program has ended: the log split into fields, and the
// exit status.
struct run_result {
  std::vector<std::vector<std::string>> log;
  int status = 0;
};

// Runs the program of road_app with the script; `after` runs once the script has ended and
// the program still runs (then it closes every window).
run_result run(const std::string& text, int timeout_ms, std::function<void()> after = {}) {
  // Begins before the script starts, so that no line is missed.
  forms::testing::log_capture log;
  const auto s = forms::scripted::read_script(text);
  EXPECT_FALSE(s.error) << s.error->text();
  // Starts the script ahead of the program; the steps then act from the event loop that
  // run_application enters.
  forms::scripted::start(s.steps, timeout_ms);
  // Nothing in a script without quit would end the program, so this timer waits for the script to
  // finish and closes the windows itself.
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    // While steps remain there is nothing to do, and during a halt the windows are already being
    // taken away.
    if (forms::scripted::running() || forms::halting()) return;
    // Stopped first, so that the closing below is done once even if it lets the event loop run.
    watch.stop();
    if (after) after();
    for (forms::window* w : forms::open_windows()) forms::close(w);
  });
  watch.start(50);
  road_app app;
  app.constructor();
  const int rc = forms::run_application(app, "");
  // Combines the program's own result with the outcome of the script: a failed step gives 3.
  const int status = forms::scripted::exit_status(rc);
  // The runner's state is shared by the whole process, so it is cleared for the next run, after
  // the status has been read.
  forms::scripted::reset();
  return {log.lines(), status};
}

// Picks the log lines whose first field is one of the kinds. They keep the order of the log, not
// that of the kinds, and empty lines are passed over.
std::vector<std::vector<std::string>> of_kind(const run_result& r, std::initializer_list<const char*> kinds) {
  std::vector<std::vector<std::string>> out;
  for (const auto& l : r.log) {
    for (const char* k : kinds) {
      if (!l.empty() && l[0] == k) out.push_back(l);
    }
  }
  return out;
}

class ScriptRunner : public ::testing::Test {
 protected:
  // The trace and the two start flags outlive a test, so each test begins by putting them back.
  void SetUp() override {
    g_trace.clear();
    road_app::start_at_login = true;
    road_app::start_at_frame = false;
  }
  void TearDown() override { forms::testing::close_all_windows(); }
};

TEST_F(ScriptRunner, AScriptSignsInThroughTheResponseWindowAndItsMessageBoxAndWorksInTheMainWindow) {
  // A step's number in the log is its line in this text, and comment lines count: the first step
  // is 2, and 11 is missing. The file step stands before the menu steps because it prepares the
  // answer for the next file dialog.
  const run_result r = run(
      "# sign in: a wrong password, the box, the other code, the right password by Enter\n"
      "wait\topen\tw_road_login\n"
      "type\tw_road_login.sle_password\t654321\n"
      "click\tw_road_login.cb_1\n"
      "answer\t确定\n"
      "select\tw_road_login.ddlb_1\t0002\n"
      "type\tw_road_login.sle_password\t123456\n"
      "key\tw_road_login\tEnter\n"
      "wait\tclose\tw_road_login\n"
      "wait\topen\tw_road_main\n"
      "# a control on a tab page by its own name, a menu two levels down, a pop-up\n"
      "select\tw_road_main.tab_1\t第二页\n"
      "type\tw_road_main.sle_memo\t张三 ok\n"
      "file\tshots/导出\n"
      "menu\tw_road_main\t文件/导出(E)/文本文件\n"
      "menu\tw_road_main\t文件/导出(E)/文本文件\n"
      "menu\tw_road_main\t文件/保存\n"
      "rclick\tw_road_main.st_1\n"
      "popup\t删除\n"
      "key\tw_road_main\tCtrl+S\n"
      "screenshot\tw_road_main\tshots/main.png\n"
      "log\tall done\n"
      "quit\n",
      3000);
  // The quit step ends the program in good order, with status 0 and the close event traced.
  EXPECT_EQ(r.status, 0);
  // Compare the two presses of the button. The click moves the focus, so losefocus and ok.getfocus
  // come before ok.clicked; Enter raises modified but leaves the focus in the password field.
  EXPECT_EQ(g_trace, (std::vector<std::string>{
                         "password.getfocus",
                         // The click moves the focus first, as a person's does.
                         "password.modified", "password.losefocus", "ok.getfocus", "ok.clicked:0001/654321",
                         "code.2:0002",
                         "password.getfocus",  // typing replaced the text the focus selected
                         "password.modified", "ok.clicked:0002/123456",
                         "tab.1>2",
                         "memo.modified:张三 ok",  // the menu bar took the focus from the edit
                         // The file step answers the first dialog; the second, unanswered, is cancelled.
                         "menu.文本文件:导出.txt", "menu.文本文件:0", "menu.保存",
                         "popup.删除", "popup.returned",
                         "menu.保存",  // the shortcut
                         "app.close",
                     }));
  // One line per step, before what its last event opened; the box of the wrong password.
  EXPECT_EQ(of_kind(r, {"step", "messagebox", "note"}),
            (std::vector<std::vector<std::string>>{
                {"step", "2", "wait", "w_road_login", "ok"},
                {"step", "3", "type", "w_road_login.sle_password", "ok"},
                {"step", "4", "click", "w_road_login.cb_1", "ok"},
                {"messagebox", "提示", "密码错误", "information", "ok"},
                {"step", "5", "answer", "确定", "ok"},
                {"step", "6", "select", "w_road_login.ddlb_1", "ok"},
                {"step", "7", "type", "w_road_login.sle_password", "ok"},
                {"step", "8", "key", "w_road_login", "ok"},
                {"step", "9", "wait", "w_road_login", "ok"},
                {"step", "10", "wait", "w_road_main", "ok"},
                {"step", "12", "select", "w_road_main.tab_1", "ok"},
                {"step", "13", "type", "w_road_main.sle_memo", "ok"},
                {"step", "14", "file", "shots/导出", "ok"},
                {"step", "15", "menu", "w_road_main", "ok"},
                {"step", "16", "menu", "w_road_main", "ok"},
                {"step", "17", "menu", "w_road_main", "ok"},
                {"step", "18", "rclick", "w_road_main.st_1", "ok"},
                {"step", "19", "popup", "删除", "ok"},
                {"step", "20", "key", "w_road_main", "ok"},
                {"step", "21", "screenshot", "w_road_main", "ok"},
                {"step", "22", "log", "all done", "ok"},
                {"note", "all done"},
                {"step", "23", "quit", "", "ok"},
            }));
  // The log shows the full path built from the step's relative name, without an extension; the
  // program itself received the name with .txt added.
  EXPECT_EQ(of_kind(r, {"filedialog"}),
            (std::vector<std::vector<std::string>>{
                {"filedialog", "导出文本", (std::filesystem::current_path() / "shots" / "导出").string()},
                {"filedialog", "导出文本", "cancelled"}}));
  for (const auto& line : r.log) {
    // The lines of the type steps name the control but leave out the text, since it may be a
    // password.
    for (const auto& f : line) EXPECT_EQ(f.find("123456"), std::string::npos) << "a typed text reached the log";
  }
  EXPECT_TRUE(std::filesystem::exists(forms::testing::install_dir() / "shots" / "main.png"));
}

TEST_F(ScriptRunner, AfterTheLastStepTheProgramGoesOn) {
  road_app::start_at_login = false;
  bool open_after = false;
  // No quit step here: the callback runs once the last step is done and finds out whether the main
  // window is still there.
  const run_result r = run("wait\topen\tw_road_main\nclick\tw_road_main.cb_box\nanswer\t确定\n", 3000, [&] {
    open_after = forms::last_instance<w_road_main>().valid();
  });
  EXPECT_TRUE(open_after);
  EXPECT_EQ(r.status, 0);
  // app.close appears because the windows were then closed one by one, not taken away by a halt.
  EXPECT_EQ(g_trace, (std::vector<std::string>{"box.answered", "app.close"}));
}

// One script that must fail, with the line the log must show for the step that stops it.
struct failing {
  const char* script;
  std::string step;  // the step line's fields after "step"
  std::vector<std::string> trace = {};
};

TEST_F(ScriptRunner, AStepThatCannotRunEndsTheProgramWithItsError) {
  road_app::start_at_login = false;
  // Starts the errors of steps whose condition might still come true, such as a window that may
  // yet open; these are tried until the time is up. Errors without it, such as an unknown class or
  // a control of the wrong kind, are reported at once.
  const std::string t = "timeout after 300 ms: ";
  const failing cases[] = {
      {"click\tw_nowhere.cb_1\n", "click|w_nowhere.cb_1|unknown class w_nowhere"},
      {"wait\topen\tw_road_login\n", "wait|w_road_login|" + t + "no window w_road_login opened"},
      {"wait\tclose\tw_road_main\n", "wait|w_road_main|" + t + "a window w_road_main is still open"},
      {"click\tw_road_main.cb_9\n", "click|w_road_main.cb_9|" + t + "no control cb_9 on w_road_main"},
      {"click\tw_road_main.cb_off\n", "click|w_road_main.cb_off|" + t + "w_road_main.cb_off is disabled"},
      {"click\tw_road_main.st_hidden\n", "click|w_road_main.st_hidden|" + t + "w_road_main.st_hidden is hidden"},
      // On the page that is not selected.
      {"type\tw_road_main.sle_memo\tx\n", "type|w_road_main.sle_memo|" + t + "w_road_main.sle_memo is hidden"},
      {"select\tw_road_main.st_1\tx\n", "select|w_road_main.st_1|w_road_main.st_1 is neither a drop-down list box nor a tab"},
      {"select\tw_road_main.ddlb_x\t丙\n", "select|w_road_main.ddlb_x|" + t + "no item “丙”"},
      {"select\tw_road_main.tab_1\t第三页\n", "select|w_road_main.tab_1|" + t + "no tab “第三页”"},
      {"menu\tw_road_main\t文件/没有\n", "menu|w_road_main|" + t + "no menu item “没有”"},
      {"menu\tw_road_main\t文件/打印\n", "menu|w_road_main|" + t + "the menu item “打印” is disabled"},
      {"popup\t删除\n", "popup|删除|" + t + "no pop-up menu is open"},
      {"answer\t确定\n", "answer|确定|" + t + "no message box is open"},
      {"toolbar\tw_road_main.st_1\t保存\n", "toolbar|w_road_main.st_1|this program has no toolbar parts"},
      // The box of the first click blocks the window until it is answered.
      {"click\tw_road_main.cb_box\nclick\tw_road_main.cb_box\n",
       "click|w_road_main.cb_box|" + t + "its window is blocked by the message box “提示”"},
      // So does a modal dialog of Qt's own.
      {"click\tw_road_main.cb_preview\nclick\tw_road_main.cb_box\n",
       "click|w_road_main.cb_box|" + t + "its window is blocked by the window “打印预览”"},
      {"click\tw_road_main.cb_box\nanswer\t取消\n", "answer|取消|the message box “提示” has no button “取消”"},
  };
  for (const failing& c : cases) {
    SCOPED_TRACE(c.script);
    g_trace.clear();
    // The first step makes sure the main window is there. The last must never run; if it did, its
    // note would follow the failed step and upset the checks on the final two lines. The 300 is
    // the time named in the expected errors.
    const run_result r = run(std::string("wait\topen\tw_road_main\n") + c.script + "log\tnever\n", 300);
    EXPECT_EQ(r.status, 3);
    const auto steps = of_kind(r, {"step", "script-failed", "note"});
    // At least two lines are needed, or the index below would wrap round.
    ASSERT_GE(steps.size(), 2u);
    const auto& failed = steps[steps.size() - 2];
    std::string joined;
    // Skips the word step and the line number, then joins the rest with bars: step, 2, click,
    // w_nowhere.cb_1, unknown class w_nowhere gives click|w_nowhere.cb_1|unknown class w_nowhere.
    for (std::size_t i = 2; i < failed.size(); ++i) joined += (i > 2 ? "|" : "") + failed[i];
    EXPECT_EQ(joined, c.step);
    // The closing line repeats the number of the line that failed.
    EXPECT_EQ(steps.back(), (std::vector<std::string>{"script-failed", failed[1]}));
    EXPECT_TRUE(forms::open_windows().empty()) << "the program has halted";
    EXPECT_EQ(std::find(g_trace.begin(), g_trace.end(), "app.close"), g_trace.end()) << "halted without close";
  }
}

TEST_F(ScriptRunner, TheEnvironmentStartsARunOnlyWithAReadableScriptAndATimeout) {
  // One setting of the two variables and what must follow. An absent value removes the variable,
  // which is not the same as setting it to an empty string.
  struct environment_case {
    const char* what;
    std::optional<std::string> script;   // FORMS_SCRIPT: a file of the test folder ("" set empty)
    std::optional<std::string> timeout;  // FORMS_SCRIPT_TIMEOUT
    // Whether the program may go on, not whether a script was found: with no script at all the
    // answer is true and nothing runs.
    bool starts;                         // what start_from_environment answers
    bool runs;
    std::vector<std::vector<std::string>> log;  // the step and script-failed lines
  };
  forms::testing::write_file("good.script", "wait\topen\tw_road_main\n");
  forms::testing::write_file("bad.script", "# road\nwait\topen\tw_road_main\nclik\tw_road_main.cb_1\n");
  // The error quotes the full path, so it is put together here.
  const std::string missing = (forms::testing::install_dir() / "none.script").string();
  const environment_case cases[] = {
      {"a normal start", std::nullopt, std::nullopt, true, false, {}},
      {"an empty name", "", std::nullopt, true, false, {}},
      {"a good script", "good.script", std::nullopt, true, true, {}},
      {"a good script and its timeout", "good.script", "500", true, true, {}},
      {"a bad line", "bad.script", std::nullopt, false, false,
       {{"step", "3", "clik", "w_road_main.cb_1", "unknown verb “clik”"}, {"script-failed", "3"}}},
      {"a file that is not there", "none.script", std::nullopt, false, false,
       {{"step", "0", "", "", "the script " + missing + " cannot be read"}, {"script-failed", "0"}}},
      {"a timeout that is no number", "good.script", "soon", false, false, {{"script-failed", "0"}}},
      {"a timeout of 0", "good.script", "0", false, false, {{"script-failed", "0"}}},
  };
  for (const environment_case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh log for each case, so the lines of one do not count for the next.
    forms::testing::log_capture log;
    if (c.script) {
      // An empty name stays empty; joined to the folder it would name the folder itself.
      const std::string path = c.script->empty() ? "" : (forms::testing::install_dir() / *c.script).string();
      setenv("FORMS_SCRIPT", path.c_str(), 1);
    } else {
      unsetenv("FORMS_SCRIPT");
    }
    if (c.timeout) setenv("FORMS_SCRIPT_TIMEOUT", c.timeout->c_str(), 1);
    else unsetenv("FORMS_SCRIPT_TIMEOUT");
    EXPECT_EQ(forms::scripted::start_from_environment(), c.starts);
    EXPECT_EQ(forms::scripted::running(), c.runs);
    // The runner counts as failed exactly when the program is told not to start.
    EXPECT_EQ(forms::scripted::failed(), !c.starts);
    // Wrapped in a run_result so that of_kind can be used. A script that has started shows no
    // lines yet, because no event loop has run its first step.
    EXPECT_EQ(of_kind({log.lines(), 0}, {"step", "script-failed"}), c.log);
    // Drops the script that a good case has started, so it cannot go on into the next one.
    forms::scripted::reset();
  }
  // Removed again, so that no later test in this process picks up a script.
  unsetenv("FORMS_SCRIPT");
  unsetenv("FORMS_SCRIPT_TIMEOUT");
}

TEST_F(ScriptRunner, AFailedStepInAMessageBoxOverAFrameWithSheetsEndsTheProgram) {
  // Halting from inside the box's event takes every window away without their events; the sheets
  // going activate none of the others.
  road_app::start_at_frame = true;
  // The box has just an OK button, so asking for 是 fails while the box's own loop is running.
  const run_result r = run("wait\topen\tw_road_frame\nanswer\t是\n", 300);
  EXPECT_EQ(r.status, 3);
  EXPECT_TRUE(forms::open_windows().empty());
  // One line each for the frame and its two sheets: windows taken away by a halt are still logged
  // as closed.
  EXPECT_EQ(of_kind(r, {"close"}).size(), 3u);
}

}  // namespace
