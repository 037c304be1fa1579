// The online update and message check at the end of the frame's open event, against a local HTTP
// server: the switch-off, the reachability test (with the workstation clock replaced for the
// wait), the missing configuration file, the update replies, the news and message versions kept
// in the configuration file, and a missing web address.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "appcore/globals/globals.h"
#include "baselib/gf_parsestringtoarray.h"
#include "baselib/inet.h"
#include "baselib/nvo_inetresult.h"
#include "forms/core/datetime.h"
#include "forms/sys/profile.h"
#include "forms/sys/settings.h"
#include "forms/testing/testing.h"
#include "forms/testing/ui_ports.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/application.h"
#include "repairdesk/frame/w_main_navig_mr.h"
#include "tests/repairdesk/frame_fixture.h"
#include "tests/repairdesk/update_server.h"

namespace {

using forms::testing::message_script;
using frame_test::windows_of;

// Opens the frame against an HTTP server run by the test and judges the check by the connections
// and requests that server saw, the windows and messages shown, and the versions left in globals
// and in hktconfiguration.dll. The check goes in stages: reach the host, ask for the update, then
// the news, then the messages; a stage that ends it shows as missing requests. Settings,
// configuration file and replies must therefore be in place before the frame opens. The last two
// tests leave the frame out and call the request service and the reply splitter directly.
const std::string support = "请与本店服务商联系。";
// Requests and replies are matched by path and query, without the host. The slash at the front is
// the one that ends base().
constexpr const char* auto_target = "/index.asp?action=Auto";
constexpr const char* news_target = "/index.asp?action=miniweb";
constexpr const char* message_target = "/index.asp?action=minimessage";

// A new fixture object, and with it a new server, is made for each test, so connection and request
// counts start at zero.
class OnlineCheck : public frame_test::demo_test {
 protected:
  void SetUp() override {
    demo_test::SetUp();
    // A fatal failure in the base set-up only returns from that function, so it has to be asked
    // for here before the database is used.
    if (HasFatalFailure()) return;
    frame_test::exec("UPDATE vn_qxqp_car_repair_xxtx SET io = 'f'");  // no reminders window in the way
    frame_test::sign_in("0001", "演示员");
    use_host("127.0.0.1", server.port());
  }
  void TearDown() override {
    // A replaced clock refers to local variables of the test body, which are gone by now, so it is
    // put back before the base tear-down runs.
    forms::reset_clock();
    demo_test::TearDown();
  }
  // Rewrites the settings and reloads the globals made from them, so it must be called before the
  // frame opens. `more` follows the [text] section directly: keys in it belong to [text] unless it
  // starts a section of its own.
  void use_host(const std::string& host, int port, const std::string& more = {}) {
    frame_test::write_settings("[update]\nhost = " + host + "\nport = " + std::to_string(port) +
                               "\n[text]\nsupport_contact = " + support + "\n" + more);
    init_setting_globals();
  }
  // Replaces the whole file. The temporary stream is closed at the end of the statement, so the
  // text is on disk before the frame reads it.
  void write_ini(const std::string& text) { std::ofstream(dir / "hktconfiguration.dll") << text; }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(server.port()) + "/"; }
  // The default "<absent>" keeps a missing key apart from an empty or stored version.
  std::string ini(const char* section, const char* key) {
    return forms::profile_string("hktconfiguration.dll", section, key, "<absent>");
  }
  forms::ref<w_main_navig_mr> open_frame() {
    auto f = forms::open<w_main_navig_mr>();
    // Lets events still queued after the open run before the test looks at windows and requests.
    forms::testing::pump();
    return f;
  }
  frame_test::update_server server;
};

TEST_F(OnlineCheck, AnEmptyHostSwitchesItOff) {
  use_host("", server.port());
  message_script boxes;
  auto f = open_frame();
  EXPECT_TRUE(f.valid());
  EXPECT_TRUE(boxes.shown().empty());  // the missing file is not even looked for
  EXPECT_EQ(server.connections(), 0);
}

TEST_F(OnlineCheck, AHostThatNeverAnswersEndsTheCheckSilentlyAfterFiveSeconds) {
  // A port of the test's own that never answers, held for the whole test.
  forms::testing::held_port silent(forms::testing::held_port::kind::never_answering);
  use_host("127.0.0.1", silent.port());
  // Both addresses lead to the working server, so an empty request list proves that the failed
  // reachability test stopped the check.
  write_ini("[Update]\nUpdateURL=" + base() + "\nlocalver=8.0\n[web]\nwebURL=" + base() + "\n");
  forms::datetime t(forms::date(2024, 3, 5), forms::time(10, 0, 0));
  int reads = 0;
  // Time moves on by one second at every second read, so the wait ends without five real seconds
  // passing: read 1 gives second 0, read 2 second 1, read 12 second 6. The limit of 59 keeps the
  // time valid.
  forms::set_clock([&] {
    ++reads;
    t = forms::datetime(t.date(), forms::time(10, 0, std::min(59, reads / 2)));
    return t;
  });
  message_script boxes;
  auto f = open_frame();
  EXPECT_EQ(f->of_connect_sock_web("127.0.0.1"), -1);
  // The flag must be cleared after a timeout too, not only after a connection.
  EXPECT_FALSE(f->ib_socket_connecting);
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_TRUE(server.requests().empty());
  EXPECT_GE(t.time().second(), 6);  // it waited more than five whole seconds by the clock
  EXPECT_EQ(f->ole_winsock->state(), 6);  // still connecting: the host never answered
}

TEST_F(OnlineCheck, AConnectionMadeStaysOpenAndTheNextTestNeedsNoOther) {
  // The empty address ends the check after the reachability test, so the one connection counted is
  // that test's own.
  write_ini("[Update]\nUpdateURL=\n");
  auto f = open_frame();
  EXPECT_EQ(server.connections(), 1);
  EXPECT_EQ(f->ole_winsock->state(), 7);
  // Returns 1 on the strength of the open connection; the count below stays at 1.
  EXPECT_EQ(f->of_connect_sock_web("127.0.0.1"), 1);
  forms::testing::pump();
  EXPECT_EQ(server.connections(), 1);
}

TEST_F(OnlineCheck, TheShippedConfigurationFileAsksNothingUntilItsAddressesAreSet) {
  message_script boxes;
  auto f = open_frame();
  ASSERT_TRUE(f.valid());
  // The fixture's own configuration file is used here. The one connection comes from the
  // reachability test, which sends no request.
  EXPECT_EQ(server.connections(), 1);  // the host answered
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(OnlineCheck, AMissingConfigurationFileIsReportedAndEndsTheCheck) {
  std::filesystem::remove(dir / "hktconfiguration.dll");
  message_script boxes;
  auto f = open_frame();
  EXPECT_EQ(boxes.summary(), (std::vector<std::string>{"提示|获取升级内核模块丢失，不能升级！\r\n" + support}));
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(OnlineCheck, UpdateRepliesChooseTheWindow) {
  struct update_case {
    const char* name;
    std::string ini_update;  // keys of [Update] besides UpdateURL
    const char* reply;       // nullptr: 404
    const char* window;      // the window that opens, nullptr: none
    bool news_checked;
  };
  // For a newer version, field 2 decides: "8.1|1" opens the update window even without autoUpdate,
  // while "8.1|0" opens w_dtf3 only with autoUpdate=1. "v9|1" is not a number and opens nothing,
  // but the news check still follows. A blank reply or a 404 ends the check there.
  const update_case cases[] = {
      {"same version", "localver=8.0\n", "8.0|1", nullptr, true},
      {"forced newer", "localver=8.0\n", "8.1|1", "w_sys_soft_update_online", true},
      {"newer, autoUpdate", "localver=8.0\nautoUpdate=1\n", "8.1|0", "w_dtf3", true},
      {"newer without field 2, autoUpdate", "localver=8.0\nautoUpdate=1\n", "8.1", "w_dtf3", true},
      {"newer, no autoUpdate", "localver=8.0\n", "8.1|0", nullptr, true},
      {"not a number", "localver=8.0\nautoUpdate=1\n", "v9|1", nullptr, true},
      {"empty reply", "localver=8.0\n", "   ", nullptr, false},
      {"failed request", "localver=8.0\n", nullptr, nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has its own server in place of the fixture's, so neither requests nor replies
    // carry over from the case before.
    frame_test::update_server s;
    use_host("127.0.0.1", s.port());
    const std::string b = "http://127.0.0.1:" + std::to_string(s.port()) + "/";
    write_ini("[Update]\nUpdateURL=" + b + "\n" + c.ini_update + "[web]\nwebURL=" + b + "\n");
    if (c.reply) s.reply(auto_target, c.reply);
    message_script boxes;
    auto f = open_frame();
    // Both windows are looked for in each case, so opening the wrong one fails as well as opening
    // none.
    for (const char* w : {"w_sys_soft_update_online", "w_dtf3"})
      EXPECT_EQ(windows_of(w).size(), c.window && std::string(c.window) == w ? 1u : 0u) << w;
    const auto asked = s.requests();
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked[0], auto_target);
    // Three requests are update, news and message; one is the update alone. News and message have
    // no reply set and fail, which must not show a message box.
    EXPECT_EQ(asked.size(), c.news_checked ? 3u : 1u);
    EXPECT_TRUE(boxes.shown().empty());
    forms::testing::close_all_windows();
  }
}

TEST_F(OnlineCheck, WithoutAnUpdateAddressNothingIsAsked) {
  // webURL is set, so the empty request list shows that the news and message checks are not
  // reached either.
  write_ini("[Update]\nlocalver=8.0\n[web]\nwebURL=" + base() + "\n");
  message_script boxes;
  auto f = open_frame();
  EXPECT_TRUE(server.requests().empty());
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(OnlineCheck, NewsAndMessagesAreShownOnceAndTheirVersionsKept) {
  // Stored versions are 9 for news and 2 for messages, and miniweb is left out on purpose for the
  // second round. The key minimesagelocalver must be spelled as it is here, since it is read back
  // under that name.
  write_ini("[Update]\nUpdateURL=" + base() + "\nlocalver=8.0\nminimessage=1\n[web]\nwebURL=" + base() +
            "\nminiweblocalver=9\nminimesagelocalver=2\n");
  server.reply(auto_target, "8.0|0");
  server.reply(news_target, "5|1|http://news.example/5");       // forced: shown whatever the versions
  server.reply(message_target, " 3|0|http://news.example/m3 ");  // newer, and minimessage is on
  auto f = open_frame();
  EXPECT_EQ(windows_of("w_vnkpop").size(), 1u);
  EXPECT_EQ(windows_of("w_vnkmessage").size(), 1u);
  EXPECT_EQ(is_serverminiwebver, "5");
  EXPECT_EQ(is_miniweburl, "http://news.example/5");
  EXPECT_EQ(is_serverminimessagever, "3");
  EXPECT_EQ(is_minimessageurl, "http://news.example/m3");
  // The stored version follows the page shown even downwards: 9 becomes 5.
  EXPECT_EQ(ini("web", "miniweblocalver"), "5");
  EXPECT_EQ(ini("web", "minimesagelocalver"), "3");

  // The next sign-in with the same replies: the message is not newer any more; a newer news page
  // waits until miniweb is switched on.
  forms::testing::close_all_windows();
  // 6 is newer than the stored 5, but field 2 is 0 and miniweb is not set. The stored version must
  // stay at 5; if 6 were stored now, the page would no longer count as newer once miniweb is on.
  server.reply(news_target, "6|0|http://news.example/6");
  f = open_frame();
  EXPECT_TRUE(windows_of("w_vnkpop").empty());
  EXPECT_TRUE(windows_of("w_vnkmessage").empty());
  EXPECT_EQ(ini("web", "miniweblocalver"), "5");
  forms::testing::close_all_windows();
  forms::set_profile_string("hktconfiguration.dll", "Update", "miniweb", "1");
  f = open_frame();
  EXPECT_EQ(windows_of("w_vnkpop").size(), 1u);
  EXPECT_EQ(ini("web", "miniweblocalver"), "6");
}

TEST_F(OnlineCheck, FailedNewsAndMessageRequestsLeaveTheirGlobalsNull) {
  write_ini("[Update]\nUpdateURL=" + base() + "\nminiweb=1\nminimessage=1\n[web]\nwebURL=" + base() + "\n");
  server.reply(auto_target, "8.0");
  // Old values are put in first, so that finding null proves the failed requests cleared them.
  is_serverminiwebver = "old";
  is_miniweburl = "http://old.example/";
  is_serverminimessagever = "old";
  is_minimessageurl = "http://old.example/m";
  auto f = open_frame();
  EXPECT_EQ(is_serverminiwebver, std::nullopt);
  EXPECT_EQ(is_miniweburl, std::nullopt);
  EXPECT_EQ(is_serverminimessagever, std::nullopt);
  EXPECT_EQ(is_minimessageurl, std::nullopt);
  EXPECT_TRUE(windows_of("w_vnkpop").empty());
  EXPECT_TRUE(windows_of("w_vnkmessage").empty());

  // A reply with a version but no address: the address alone is null.
  server.reply(news_target, "7|0");
  forms::testing::close_all_windows();
  f = open_frame();
  EXPECT_EQ(is_serverminiwebver, "7");
  EXPECT_EQ(is_miniweburl, std::nullopt);
}

TEST_F(OnlineCheck, MissingFileMessagesNameWhomToAskAndTheSupportAddress) {
  struct missing_case {
    const char* check;
    const char* address;  // [text] support_address
    std::string text;
  };
  const std::string update = "获取升级内核模块丢失，不能升级！\r\n" + support;
  const std::string message = "获取内核模块丢失，不能弹出消息,请重新安装软件修复！\r\n" + support;
  // An empty address adds no line to the message, and spaces around an address are dropped. Update
  // and news share one text; the message check has its own.
  const missing_case cases[] = {
      {"update", "", update},
      {"update", "https://help.example/shop", update + "\r\nhttps://help.example/shop"},
      {"news", "", update},
      {"news", " https://help.example/shop ", update + "\r\nhttps://help.example/shop"},
      {"message", "", message},
      {"message", "https://help.example/shop", message + "\r\nhttps://help.example/shop"},
  };
  std::filesystem::remove(dir / "hktconfiguration.dll");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.check) + " [" + c.address + "]");
    const std::string address_line = std::string("support_address = \"") + c.address + "\"\n";
    const std::string check = c.check;
    // The news and message checks are asked directly, with the frame's own check switched off.
    use_host(check == "update" ? "127.0.0.1" : "", server.port(), address_line);
    message_script boxes;
    // For the update rows the message comes from this open. For the others the open stays silent,
    // and the direct call below, which returns 0, gives the only message.
    auto f = open_frame();
    ASSERT_TRUE(f.valid());
    if (check == "news") { EXPECT_EQ(f->ue_miniweb(), 0); }
    if (check == "message") { EXPECT_EQ(f->ue_minimessage(), 0); }
    EXPECT_EQ(boxes.summary(), (std::vector<std::string>{"提示|" + c.text}));
    EXPECT_TRUE(server.requests().empty());
    forms::testing::close_all_windows();
  }
}

TEST_F(OnlineCheck, AMissingWebAddressAsksToExitAndYesEndsTheProgram) {
  write_ini("[Update]\nUpdateURL=" + base() + "\n");
  server.reply(auto_target, "8.0|0");
  // The first 1 acknowledges the notice, the second answers Yes to the exit question.
  message_script boxes({1, 1});
  auto f = forms::open<w_main_navig_mr>();
  EXPECT_EQ(boxes.summary(), (std::vector<std::string>{"提示|获取升级配置文件地址失败！",
                                                        "关闭系统|睿岱川汽车美容管理系统V8.0是否确定退出?"}));
  EXPECT_TRUE(forms::halting());
  // Only the update was asked for: after Yes, neither the news nor the message request goes out.
  EXPECT_EQ(server.requests(), (std::vector<std::string>{auto_target}));
}

TEST_F(OnlineCheck, AMissingWebAddressDeclinedGoesOnToTheMessageCheck) {
  write_ini("[Update]\nUpdateURL=" + base() + "\n");
  server.reply(auto_target, "8.0|0");
  // Two pairs of answers: 1 acknowledges the notice, 2 declines to exit. The news and the message
  // check each miss the address and each ask once.
  message_script boxes({1, 2, 1, 2});
  auto f = open_frame();
  EXPECT_EQ(boxes.summary(), (std::vector<std::string>{"提示|获取升级配置文件地址失败！",
                                                        "关闭系统|睿岱川汽车美容管理系统V8.0是否确定退出?",
                                                        "提示|获取配置文件地址失败！",
                                                        "关闭系统|睿岱川汽车美容管理系统V8.0是否确定退出?"}));
  EXPECT_TRUE(f.valid());
  EXPECT_FALSE(forms::halting());
}

TEST(InternetService, GetsOnlyWebAddressesAndGivesUpAfterItsTimeout) {
  frame_test::update_server s;
  s.reply("/ok", "第一行|2");
  s.hang("/slow");
  // One second keeps the hanging request short. The file has to be written before reload reads it.
  std::ofstream(forms::testing::install_dir() / "repairdesk.ini") << "[update]\ntimeout = 1\n";
  forms::settings().reload();
  const std::string b = "http://127.0.0.1:" + std::to_string(s.port());
  inet service;
  nvo_inetresult result;
  EXPECT_EQ(service.geturl(b + "/ok", result), 1);
  EXPECT_EQ(result.is_result, "第一行|2");
  // The failures below (a 404, a timeout and two addresses that are not web addresses) must all
  // leave this value alone.
  result.is_result = "kept";
  EXPECT_EQ(service.geturl(b + "/missing", result), -1);
  EXPECT_EQ(service.geturl(b + "/slow", result), -1);
  EXPECT_EQ(service.geturl("file:///etc/passwd", result), -1);
  EXPECT_EQ(service.geturl("ftp://127.0.0.1/x", result), -1);
  EXPECT_EQ(result.is_result, "kept");
}

TEST(ParseStringToArray, SplitsAtBars) {
  // Starts with an old entry to show that the array is emptied even when the text has no fields.
  std::vector<std::string> f{"stale"};
  EXPECT_EQ(gf_parsestringtoarray("", f), 0);
  EXPECT_TRUE(f.empty());
  EXPECT_EQ(gf_parsestringtoarray("8.1|1|http://a/b?c=d", f), 3);
  EXPECT_EQ(f, (std::vector<std::string>{"8.1", "1", "http://a/b?c=d"}));
  // Two bars make three fields, so empty fields at the end are kept; only an empty text gives
  // none.
  EXPECT_EQ(gf_parsestringtoarray("5||", f), 3);
  EXPECT_EQ(f, (std::vector<std::string>{"5", "", ""}));
}

}  // namespace
