// Gateway addresses: what the client takes, what it refuses and with which text, before anything
// goes over the network.
#include <gtest/gtest.h>

#include "smsapi/address.h"
#include "smsapi/smsapi.h"

namespace {

const std::string no_address = "未设置短信网关地址，请在 repairdesk.ini 的 [sms] 节填写 gateway";
const std::string invalid = "短信网关地址无效，应为 https://主机/cgi/ 这样的地址";
const std::string http_refused = "短信网关地址必须以 https:// 开头，只有本机地址可以使用 http://";

struct address_case {
  const char* address;
  const std::string& error;  // "" when the address is taken
};

const std::string taken;

TEST(GatewayAddress, IsTakenOrRefusedWithItsText) {
  const address_case cases[] = {
      {"", no_address},
      {"   ", no_address},
      {"https://sms.example.com/cgi/", taken},
      {"https://sms.example.com:8443/cgi", taken},  // the path's slash is added
      {"  https://sms.example.com/cgi/  ", taken},
      {"HTTPS://SMS.EXAMPLE.COM/cgi/", taken},
      {"http://127.0.0.1:8080/cgi/", taken},
      {"http://127.8.9.10/cgi/", taken},
      {"http://[::1]:9000/cgi/", taken},
      {"http://localhost/cgi/", taken},
      {"http://LocalHost:1/cgi/", taken},
      // The password travels in the request: plain http only to this computer.
      {"http://sms.example.com/cgi/", http_refused},
      {"http://192.168.1.5/cgi/", http_refused},
      {"http://127.0.0.1.example.com/cgi/", http_refused},
      {"ftp://sms.example.com/cgi/", invalid},
      {"sms.example.com/cgi/", invalid},
      {"https:///cgi/", invalid},
      {"https://", invalid},
      {"not an address", invalid},
      {"https://user:secret@sms.example.com/cgi/", invalid},
      {"https://user@sms.example.com/cgi/", invalid},
      {"https://sms.example.com/cgi/?user=a", invalid},
      {"https://sms.example.com/cgi/#top", invalid},
      {"https://sms.exa mple.com/cgi/", invalid},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(smsapi::address_error(c.address), c.error);
  }
}

TEST(GatewayAddress, ARefusedAddressFailsTheOpenWithTheSameText) {
  for (const char* address : {"", "ftp://x/cgi/", "http://sms.example.com/cgi/"}) {
    SCOPED_TRACE(address);
    const long h = smsapi::wtsmsOpen(address, "shop", "secret");
    EXPECT_EQ(h, -2);
    EXPECT_EQ(smsapi::wtsmsGetErrorText(h), smsapi::address_error(address));
    EXPECT_EQ(smsapi::wtsmsGetErrorText(0), smsapi::address_error(address));
    EXPECT_EQ(smsapi::wtsmsClose(h), -1);
  }
}

}  // namespace
