// One table of the protocol's behaviour, run against the in-process gateway and the reference
// server, over http and over https: sign-in, sending with its number rules and refusals, the
// balance, texts that must arrive byte for byte.
#include <gtest/gtest.h>

#include <memory>

#include "forms/testing/testing.h"
#include "smsapi/smsapi.h"
#include "smsapi/testing/certificates.h"
#include "smsapi/testing/reference_gateway.h"
#include "smsapi/testing/test_gateway.h"
#include "tests/smsapi/sms_settings.h"

namespace {

using smsapi_testing::account;

struct gateway_kind {
  bool reference;
  bool tls;
};

std::string kind_name(const ::testing::TestParamInfo<gateway_kind>& info) {
  return std::string(info.param.reference ? "reference" : "in_process") + (info.param.tls ? "_https" : "_http");
}

const std::vector<account> accounts = {
    {"shop", "s3cret pass&+%=", 100},
    {"poor", "p", 1},
    {"demo", "", 1000},
};

class Conformance : public ::testing::TestWithParam<gateway_kind> {
 protected:
  void SetUp() override {
    const auto log = forms::testing::home_dir() / "gateway.jsonl";
    std::optional<smsapi_testing::tls_files> tls;
    if (GetParam().tls) {
      const auto certs = smsapi_testing::make_certificates(forms::testing::home_dir() / "certs");
      tls = certs.server;
      sms_test::write_sms_settings("ca_file = " + certs.ca.string() + "\ntimeout = 10");
    } else {
      sms_test::write_sms_settings("timeout = 10");
    }
    if (GetParam().reference)
      gateway = std::make_unique<smsapi_testing::reference_gateway>(accounts, log, tls);
    else
      gateway = std::make_unique<smsapi_testing::test_gateway>(accounts, log, tls);
  }
  long open(const std::string& user, const std::string& password) {
    return smsapi::wtsmsOpen(gateway->base(), user, password);
  }
  std::unique_ptr<smsapi_testing::gateway> gateway;
};

TEST_P(Conformance, SignIn) {
  struct sign_in {
    const char* user;
    const char* password;
    bool opens;
  };
  const sign_in cases[] = {
      {"shop", "s3cret pass&+%=", true},
      {"demo", "", true},
      {"shop", "s3cret pass&+%", false},
      {"shop", "", false},
      {"nobody", "s3cret pass&+%=", false},
      {"", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.user) + "/" + c.password);
    const long h = open(c.user, c.password);
    if (c.opens) {
      EXPECT_GE(h, 1) << smsapi::wtsmsGetErrorText(h);
      EXPECT_EQ(smsapi::wtsmsGetErrorText(h), "");
      EXPECT_EQ(smsapi::wtsmsClose(h), 0);
    } else {
      EXPECT_EQ(h, -5);
      EXPECT_EQ(smsapi::wtsmsGetErrorText(h), "短信帐号或密码错误");
    }
  }
}

TEST_P(Conformance, SendingToTheNumbersAsGiven) {
  struct send_case {
    const char* name;
    const char* user;
    const char* mobile;
    const char* text;
    long result;
    const char* error;                   // the session's text when the send fails
    std::vector<std::string> delivered;  // the numbers of the logged message
  };
  const std::string shop_password = "s3cret pass&+%=";
  const send_case cases[] = {
      {"two numbers", "shop", "13800000001;13900000002", "您好，明天见", 2, "", {"13800000001", "13900000002"}},
      // The reminders window ends each number with ";": empty items are dropped.
      {"trailing and empty items", "shop", "13800000001;;13900000002;", "x", 2, "", {"13800000001", "13900000002"}},
      {"blanks typed around", "shop", " 13800000001 ; 13900000002", "x", 2, "", {"13800000001", "13900000002"}},
      {"area-code numbers", "shop", "028-85551234;02885551234", "x", 2, "", {"028-85551234", "02885551234"}},
      {"invalid numbers", "shop", "13800000001;12345;abc", "x", -5, "手机号码无效：12345;abc", {}},
      {"twelve digits", "shop", "138000000012", "x", -5, "手机号码无效：138000000012", {}},
      {"no number", "shop", "", "x", -5, "手机号码无效：没有号码", {}},
      {"separators only", "shop", ";;", "x", -5, "手机号码无效：没有号码", {}},
      {"empty text", "shop", "13800000001", "", -5, "短信内容无效", {}},
      {"balance too low", "poor", "13800000001;13900000002", "x", -5, "短信余额不足", {}},
      {"the last unit", "poor", "13800000001", "x", 1, "", {"13800000001"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t logged = gateway->log().size();
    const long h = open(c.user, std::string(c.user) == "shop" ? shop_password : "p");
    ASSERT_GE(h, 1) << smsapi::wtsmsGetErrorText(h);
    const long before = smsapi::wtsmsQueryAccount(h);
    EXPECT_EQ(smsapi::wtsmsSendEx(h, c.mobile, c.text, 0), c.result);
    EXPECT_EQ(smsapi::wtsmsGetErrorText(h), c.error);
    const auto log = gateway->log();
    if (c.result >= 0) {
      ASSERT_EQ(log.size(), logged + 1);
      EXPECT_EQ(log.back().mobiles, c.delivered);
      EXPECT_EQ(log.back().text, c.text);
      EXPECT_EQ(log.back().user, c.user);
      EXPECT_EQ(smsapi::wtsmsQueryAccount(h), before - c.result);  // one unit per number
    } else {
      EXPECT_EQ(log.size(), logged);
      EXPECT_EQ(smsapi::wtsmsQueryAccount(h), before);
    }
    EXPECT_EQ(smsapi::wtsmsClose(h), 0);
  }
}

TEST_P(Conformance, TextsArriveByteForByte) {
  const std::string texts[] = {
      "张三您好，您预约的修车时间为：2025-01-02 09:30:00，请提前10分钟到我店准备，谢谢！",
      "第一行\r\n第二行\r\n",
      "quotes \" ' and & % + = ; ?",
      "emoji 😀🚗 and 100% 汉字",
      "  blanks at both ends  ",
      "a=1&b=2+3",
  };
  const long h = open("shop", "s3cret pass&+%=");
  ASSERT_GE(h, 1) << smsapi::wtsmsGetErrorText(h);
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    EXPECT_EQ(smsapi::wtsmsSendEx(h, "13800000001", text, 7), 1) << smsapi::wtsmsGetErrorText(h);
    const auto log = gateway->log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().text, text);
    EXPECT_EQ(log.back().ctx, "7");
  }
  smsapi::wtsmsClose(h);
}

TEST_P(Conformance, BalanceAndSessionEnd) {
  const long h = open("shop", "s3cret pass&+%=");
  ASSERT_GE(h, 1);
  EXPECT_EQ(smsapi::wtsmsQueryAccount(h), 100);
  EXPECT_EQ(smsapi::wtsmsSendEx(h, "13800000001;13900000002", "x", 0), 2);
  EXPECT_EQ(smsapi::wtsmsQueryAccount(h), 98);
  // A second session of the same account sees the same balance.
  const long h2 = open("shop", "s3cret pass&+%=");
  ASSERT_GE(h2, 1);
  EXPECT_GT(h2, h);
  EXPECT_EQ(smsapi::wtsmsQueryAccount(h2), 98);
  EXPECT_EQ(smsapi::wtsmsClose(h), 0);
  EXPECT_EQ(smsapi::wtsmsClose(h2), 0);
  EXPECT_EQ(smsapi::wtsmsQueryAccount(h), -1);
  // The log never holds a password.
  EXPECT_EQ(gateway->log_bytes().find("s3cret"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(gateways, Conformance,
                         ::testing::Values(gateway_kind{false, false}, gateway_kind{false, true}, gateway_kind{true, false},
                                           gateway_kind{true, true}),
                         kind_name);

}  // namespace
