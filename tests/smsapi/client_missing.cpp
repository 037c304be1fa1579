// The SMS client's front in a program whose run path does not hold the client's module, as in an
// installation that lacks it. Prints, one a line: the open's result and wtsmsGetErrorText(0), the
// results of wtsmsSendEx, wtsmsSend, wtsmsQueryAccount for handle 1 and its error text,
// wtsmsClose(1) and the address check of the server.
#include <iostream>

#include "smsapi/address.h"
#include "smsapi/smsapi.h"

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  std::cout << smsapi::wtsmsOpen(argv[1], argv[2], argv[3]) << '\n'
            << smsapi::wtsmsGetErrorText(0) << '\n'
            << smsapi::wtsmsSendEx(1, "13800000000", "text", 0) << '\n'
            << smsapi::wtsmsSend(1, "13800000000", "text", 0) << '\n'
            << smsapi::wtsmsQueryAccount(1) << '\n'
            << smsapi::wtsmsGetErrorText(1) << '\n'
            << smsapi::wtsmsClose(1) << '\n'
            << smsapi::address_error(argv[1]) << '\n';
  return 0;
}
