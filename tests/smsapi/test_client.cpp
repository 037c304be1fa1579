// The client against the in-process gateway: handles, the failures of networks and gateways with
// their texts and waits, TLS verification and handshakes, and secrets kept out of every text and
// output.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "forms/testing/testing.h"
#include "smsapi/smsapi.h"
#include "smsapi/testing/certificates.h"
#include "smsapi/testing/test_gateway.h"
#include "tests/smsapi/sms_settings.h"

namespace {

using smsapi_testing::test_gateway;
using fault = test_gateway::fault;
using namespace std::chrono;

const char* const password = "pa ss&+%=wörd";

class Client : public ::testing::Test {
 protected:
  void SetUp() override {
    sms_test::write_sms_settings("timeout = 1\nconnect_timeout = 1");
    gateway = std::make_unique<test_gateway>(std::vector<smsapi_testing::account>{{"shop", password, 50}},
                                             forms::testing::home_dir() / "gateway.jsonl");
  }
  long open() { return smsapi::wtsmsOpen(gateway->base(), "shop", password); }
  std::string port() const { return std::to_string(gateway->port()); }
  std::unique_ptr<test_gateway> gateway;
};

TEST_F(Client, HandlesCountUpAndAreNeverReused) {
  const long a = open();
  const long b = open();
  ASSERT_GE(a, 1);
  EXPECT_EQ(b, a + 1);
  EXPECT_EQ(smsapi::wtsmsClose(a), 0);
  const long c = open();
  EXPECT_EQ(c, b + 1);
  // A closed or unknown handle, and 0, are no session.
  for (long h : {a, 0L, -3L, c + 100}) {
    SCOPED_TRACE(h);
    EXPECT_EQ(smsapi::wtsmsSendEx(h, "13800000001", "x", 0), -1);
    EXPECT_EQ(smsapi::wtsmsSend(h, "13800000001", "x", 0), -1);
    EXPECT_EQ(smsapi::wtsmsQueryAccount(h), -1);
    EXPECT_EQ(smsapi::wtsmsClose(h), -1);
  }
  EXPECT_EQ(smsapi::wtsmsGetErrorText(a), "短信会话不存在");
  EXPECT_EQ(smsapi::wtsmsClose(b), 0);
  EXPECT_EQ(smsapi::wtsmsClose(c), 0);
}

TEST_F(Client, SendIsSendExWithTheNumbersExactlyAsGivenAndTheContext) {
  const long h = open();
  ASSERT_GE(h, 1);
  EXPECT_EQ(smsapi::wtsmsSend(h, " 13800000001 ;", "x", 42), 1);
  const auto form = gateway->last_form("v1/send");
  EXPECT_EQ(form.at("mobile"), " 13800000001 ;");
  EXPECT_EQ(form.at("ctx"), "42");
  EXPECT_EQ(smsapi::wtsmsClose(h), 0);
  EXPECT_EQ(gateway->requests(), (std::vector<std::string>{"v1/session", "v1/send", "v1/close"}));
}

TEST_F(Client, TheLastFailedOpenKeepsItsText) {
  EXPECT_EQ(smsapi::wtsmsOpen(gateway->base(), "shop", "wrong"), -5);
  const long h = open();
  ASSERT_GE(h, 1);
  EXPECT_EQ(smsapi::wtsmsGetErrorText(0), "短信帐号或密码错误");
  EXPECT_EQ(smsapi::wtsmsGetErrorText(-1), "短信帐号或密码错误");
  EXPECT_EQ(smsapi::wtsmsGetErrorText(h), "");
  smsapi::wtsmsClose(h);
}

TEST_F(Client, EveryFailureOfTheGatewayHasItsText) {
  struct failure_case {
    const char* name;
    fault f;
    long result;
    std::string text;
  };
  const failure_case cases[] = {
      {"hang", fault::hang, -3, "短信网关在 1 秒内没有应答"},
      {"drop", fault::drop, -3, "短信网关中断了连接"},
      {"500", fault::status_500, -4, "短信网关返回了 HTTP 状态 500"},
      {"malformed", fault::malformed, -4, "短信网关的应答无法识别"},
      {"oversized", fault::oversized, -4, "短信网关的应答超过 64 KiB，已拒收"},
      {"oversized, announced", fault::oversized_announced, -4, "短信网关的应答超过 64 KiB，已拒收"},
      {"redirect", fault::redirect, -4, "短信网关返回了 HTTP 状态 302"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool at_open : {true, false}) {
      SCOPED_TRACE(at_open ? "at the open" : "at the send");
      gateway->set_fault(fault::none);
      long h = at_open ? -99 : open();
      if (!at_open) {
        ASSERT_GE(h, 1);
      }
      gateway->set_fault(c.f);
      const auto start = steady_clock::now();
      const long r = at_open ? (h = open()) : smsapi::wtsmsSendEx(h, "13800000001", "x", 0);
      EXPECT_LT(steady_clock::now() - start, milliseconds(1500));
      EXPECT_EQ(r, c.result);
      EXPECT_EQ(smsapi::wtsmsGetErrorText(at_open ? 0 : h), c.text);
      if (!at_open) {
        // The handle is freed whatever the gateway does, without a second wait for a silent one.
        const auto closing = steady_clock::now();
        EXPECT_EQ(smsapi::wtsmsClose(h), 0);
        EXPECT_LT(steady_clock::now() - closing, milliseconds(1500));
        EXPECT_EQ(smsapi::wtsmsClose(h), -1);
      }
    }
  }
}

TEST_F(Client, ASlowGatewayWithinTheWaitSucceeds) {
  sms_test::write_sms_settings("timeout = 3");
  gateway->set_fault(fault::slow, 400);
  const long h = open();
  ASSERT_GE(h, 1) << smsapi::wtsmsGetErrorText(h);
  EXPECT_EQ(smsapi::wtsmsSendEx(h, "13800000001", "x", 0), 1);
  EXPECT_EQ(smsapi::wtsmsQueryAccount(h), 49);
  EXPECT_EQ(smsapi::wtsmsClose(h), 0);
}

TEST_F(Client, AGatewayThatIsNotThereCannotBeOpened) {
  gateway->set_fault(fault::refuse);
  EXPECT_EQ(open(), -3);
  EXPECT_EQ(smsapi::wtsmsGetErrorText(0), "无法连接短信网关 127.0.0.1:" + port());
  // Stopped after the open: the send fails, the close still frees the handle.
  gateway->set_fault(fault::none);
  const long h = open();
  ASSERT_GE(h, 1);
  gateway->set_fault(fault::refuse);
  EXPECT_EQ(smsapi::wtsmsSendEx(h, "13800000001", "x", 0), -3);
  EXPECT_EQ(smsapi::wtsmsGetErrorText(h), "无法连接短信网关 127.0.0.1:" + port());
  EXPECT_EQ(smsapi::wtsmsClose(h), 0);
}

TEST_F(Client, RefusalsOfTheGatewayAndTheirTexts) {
  struct refusal {
    int status;
    std::string code, message;
    std::string text;
  };
  const std::string long_message(300, 'm');
  const refusal cases[] = {
      {401, "AUTH", "whatever", "短信帐号或密码错误"},
      {402, "BALANCE", "", "短信余额不足"},
      {400, "MOBILE", "1380000;abc", "手机号码无效：1380000;abc"},
      {400, "MOBILE", "bad\r\nline\x01", "手机号码无效：badline"},
      {400, "TEXT", "too long", "短信内容无效"},
      {401, "SESSION", "expired", "短信会话已失效，请重新操作"},
      {403, "FROZEN", "帐号已冻结\t请联系客服", "帐号已冻结请联系客服"},
      {403, "FROZEN", "", "短信网关返回了错误 FROZEN"},
      {500, "INTERNAL", long_message, std::string(200, 'm')},
      {500, "INTERNAL", "汉" + std::string(250, 'x'), "汉" + std::string(199, 'x')},
  };
  const long h = open();
  ASSERT_GE(h, 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code + " " + c.message.substr(0, 20));
    gateway->error_reply(c.status, c.code, c.message);
    EXPECT_EQ(smsapi::wtsmsQueryAccount(h), -5);
    EXPECT_EQ(smsapi::wtsmsGetErrorText(h), c.text);
  }
  gateway->set_fault(fault::none);
  EXPECT_EQ(smsapi::wtsmsQueryAccount(h), 50);
  smsapi::wtsmsClose(h);
}

TEST_F(Client, AnExpiredSessionIsTheGatewaysSessionError) {
  const long h = open();
  ASSERT_GE(h, 1);
  gateway->expire_sessions();
  EXPECT_EQ(smsapi::wtsmsSendEx(h, "13800000001", "x", 0), -5);
  EXPECT_EQ(smsapi::wtsmsGetErrorText(h), "短信会话已失效，请重新操作");
  EXPECT_EQ(smsapi::wtsmsClose(h), 0);
}

TEST_F(Client, TheWaitsComeFromTheSettings) {
  sms_test::write_sms_settings("timeout = 2\nconnect_timeout = 1");
  const long h = open();
  ASSERT_GE(h, 1);
  gateway->set_fault(fault::hang);
  const auto start = steady_clock::now();
  EXPECT_EQ(smsapi::wtsmsQueryAccount(h), -3);
  const auto waited = steady_clock::now() - start;
  EXPECT_GE(waited, milliseconds(1900));
  EXPECT_LT(waited, milliseconds(2500));
  EXPECT_EQ(smsapi::wtsmsGetErrorText(h), "短信网关在 2 秒内没有应答");
  smsapi::wtsmsClose(h);

  // A connection that opens but never completes its TLS handshake fails within connect_timeout.
  sms_test::write_sms_settings("timeout = 5\nconnect_timeout = 1");
  const auto again = steady_clock::now();
  EXPECT_EQ(smsapi::wtsmsOpen("https://127.0.0.1:" + port() + "/cgi/", "shop", password), -3);
  EXPECT_LT(steady_clock::now() - again, milliseconds(1600));
  EXPECT_EQ(smsapi::wtsmsGetErrorText(0), "无法连接短信网关 127.0.0.1:" + port());
}

// Captures what the process writes to standard output and standard error while it lives.
class output_capture {
 public:
  output_capture() {
    std::fflush(nullptr);
    file_ = forms::testing::home_dir() / "output.txt";
    fd_ = ::open(file_.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
    saved_out_ = ::dup(1);
    saved_err_ = ::dup(2);
    ::dup2(fd_, 1);
    ::dup2(fd_, 2);
  }
  std::string stop() {
    std::fflush(nullptr);
    ::dup2(saved_out_, 1);
    ::dup2(saved_err_, 2);
    ::close(saved_out_);
    ::close(saved_err_);
    ::close(fd_);
    return forms::testing::read_file(file_);
  }

 private:
  std::filesystem::path file_;
  int fd_, saved_out_, saved_err_;
};

TEST_F(Client, NoTextOrOutputCarriesThePasswordOrTheSession) {
  output_capture capture;
  std::vector<std::string> texts;
  const long h = open();
  ASSERT_GE(h, 1);
  smsapi::wtsmsSendEx(h, "13800000001", "x", 0);
  const std::string token = gateway->last_form("v1/send").at("session");
  for (fault f : {fault::hang, fault::drop, fault::status_500, fault::malformed, fault::redirect}) {
    gateway->set_fault(f);
    smsapi::wtsmsSendEx(h, "1", password, 0);
    texts.push_back(smsapi::wtsmsGetErrorText(h));
  }
  gateway->error_reply(400, "MOBILE", "");
  smsapi::wtsmsSendEx(h, password, "x", 0);
  texts.push_back(smsapi::wtsmsGetErrorText(h));
  smsapi::wtsmsClose(h);
  gateway->set_fault(fault::none);
  smsapi::wtsmsOpen(gateway->base(), "shop", "wrong " + std::string(password));
  texts.push_back(smsapi::wtsmsGetErrorText(0));
  smsapi::wtsmsOpen("https://shop:" + std::string(password) + "@127.0.0.1/cgi/", "shop", password);
  texts.push_back(smsapi::wtsmsGetErrorText(0));
  const std::string output = capture.stop();
  ASSERT_FALSE(token.empty());
  for (const std::string& t : texts) {
    SCOPED_TRACE(t);
    EXPECT_FALSE(t.empty());
    EXPECT_EQ(t.find("pa ss"), std::string::npos);
    EXPECT_EQ(t.find(token), std::string::npos);
  }
  EXPECT_EQ(output.find("pa ss"), std::string::npos) << output;
  EXPECT_EQ(output.find(token), std::string::npos) << output;
  EXPECT_EQ(gateway->log_bytes().find("pa ss"), std::string::npos);
}

class Tls : public ::testing::Test {
 protected:
  void SetUp() override { certs = smsapi_testing::make_certificates(forms::testing::home_dir() / "certs"); }
  std::unique_ptr<test_gateway> start(const smsapi_testing::tls_files& files) {
    return std::make_unique<test_gateway>(std::vector<smsapi_testing::account>{{"shop", password, 50}},
                                          forms::testing::home_dir() / "gateway.jsonl", files);
  }
  smsapi_testing::certificates certs;
};

TEST_F(Tls, OneHandshakePerSession) {
  sms_test::write_sms_settings("ca_file = " + certs.ca.string());
  auto gateway = start(certs.server);
  const long h = smsapi::wtsmsOpen(gateway->base(), "shop", password);
  ASSERT_GE(h, 1) << smsapi::wtsmsGetErrorText(h);
  EXPECT_EQ(smsapi::wtsmsSendEx(h, "13800000001;13900000002", "x", 0), 2);
  EXPECT_EQ(smsapi::wtsmsQueryAccount(h), 48);
  EXPECT_EQ(smsapi::wtsmsQueryAccount(h), 48);
  EXPECT_EQ(smsapi::wtsmsClose(h), 0);
  EXPECT_EQ(gateway->connections(), 1);
  EXPECT_EQ(gateway->requests().size(), 5u);
  // localhost is in the certificate as well.
  const long l = smsapi::wtsmsOpen("https://localhost:" + std::to_string(gateway->port()) + "/cgi/", "shop", password);
  EXPECT_GE(l, 1) << smsapi::wtsmsGetErrorText(l);
  smsapi::wtsmsClose(l);
}

TEST_F(Tls, CertificatesThatDoNotProveTheGatewayAreRefused) {
  // For another host, signed by the trusted authority.
  sms_test::write_sms_settings("ca_file = " + certs.ca.string() + "\nconnect_timeout = 3\ntimeout = 3");
  {
    auto gateway = start(certs.other_host);
    EXPECT_EQ(smsapi::wtsmsOpen(gateway->base(), "shop", password), -3);
    EXPECT_EQ(smsapi::wtsmsGetErrorText(0), "短信网关 127.0.0.1 的证书未通过验证");
    EXPECT_TRUE(gateway->requests().empty());
  }
  // The right host, but an authority the system does not trust.
  sms_test::write_sms_settings("connect_timeout = 3\ntimeout = 3");
  {
    auto gateway = start(certs.server);
    EXPECT_EQ(smsapi::wtsmsOpen(gateway->base(), "shop", password), -3);
    EXPECT_EQ(smsapi::wtsmsGetErrorText(0), "短信网关 127.0.0.1 的证书未通过验证");
    EXPECT_TRUE(gateway->requests().empty());
  }
}

TEST_F(Tls, AnUnreadableCertificateFileFailsTheOpen) {
  auto gateway = start(certs.server);
  for (const std::string& file : {(forms::testing::home_dir() / "missing.pem").string(), certs.server.key.string()}) {
    SCOPED_TRACE(file);
    sms_test::write_sms_settings("ca_file = " + file);
    EXPECT_EQ(smsapi::wtsmsOpen(gateway->base(), "shop", password), -2);
    EXPECT_EQ(smsapi::wtsmsGetErrorText(0), "短信网关的证书文件无法读取：" + file);
  }
  EXPECT_EQ(gateway->connections(), 0);
}

}  // namespace
