#pragma once
// The external functions of the application object that the system calls, under their declared
// names: HTML help, the ANSI-to-UTF-16 length count of the SMS windows' counter, and the SMS gateway
// client (smsapi/). "long" is the system's 32-bit long, "ulong" std::uint32_t.
//
// The application's other external declarations (user32 findwindowa, flashwindow, getkeyboardlayout,
// keybd_event, bringwindowtotop, getsystemmetrics; IMM32 immsimulatehotkey, immisime; comdlg32
// getopenfilenamea; kernel32 copyfilea, deletefilea, setfileattributesa; the pop-up box library's
// openbox, delbox; the card printer and encoder library's 28 functions) have no caller and are not
// built.
#include <cstdint>
#include <string>
#include <string_view>

#include "smsapi/smsapi.h"

// HtmlHelpA: with command 0 (display a topic) opens the topic `dwdata` of the help file named at
// the start of `lphelpfile` ("main.chm > main": file "main.chm", window type "main") with the help
// viewer of the installation ([desktop] help_viewer). The topic is looked for as an extracted page
// in the installation's help folder (help\index.htm), else the help file itself is opened. Returns
// a non-zero handle when the viewer was started, 0 when there is no help to show or the command is
// not 0; nothing is shown then. A viewer that cannot be started is the runtime's error for an
// external call.
long htmlhelpa(long hwnd, std::string_view lphelpfile, long wcommand, std::string_view dwdata);

// MultiByteToWideChar: converts the first `cchmultibyte` bytes of the text in code page `codepage`
// (0, 1, 3 and 936: GBK) to UTF-16; 0xFFFFFFFF takes the whole text and its terminator.
// With cchwidechar 0 it returns how many UTF-16 units the text needs (a Chinese or an ASCII
// character 1, CR LF 2, "" 0); otherwise it writes the text to lpwidecharstr when cchwidechar is
// enough and returns the count, else returns 0. An unknown code page or no bytes gives 0. The text
// arrives as the program's UTF-8 and is counted in its GBK bytes, as the system passes Len(text).
std::uint32_t multibytetowidechar(std::uint32_t codepage, std::uint32_t dwflags, std::string_view lpmultibytestr,
                                  std::uint32_t cchmultibyte, std::string& lpwidecharstr, std::uint32_t cchwidechar);

// The SMS gateway client. Header-only forwarders, so that only the callers link smsapi.
inline long wtsmsopen(std::string lpserver, std::string lpusername, std::string lpuserpass) {
  return smsapi::wtsmsOpen(std::move(lpserver), std::move(lpusername), std::move(lpuserpass));
}
inline long wtsmsclose(long hsession) { return smsapi::wtsmsClose(hsession); }
inline long wtsmssend(long hsession, std::string lpmobile, std::string lptext, std::uint32_t ctx) {
  return smsapi::wtsmsSend(hsession, std::move(lpmobile), std::move(lptext), static_cast<long>(ctx));
}
inline long wtsmssendex(long hsession, std::string lpmobile, std::string lptext, std::uint32_t ctx) {
  return smsapi::wtsmsSendEx(hsession, std::move(lpmobile), std::move(lptext), static_cast<long>(ctx));
}
inline long wtsmsqueryaccount(long hsession) { return smsapi::wtsmsQueryAccount(hsession); }
inline std::string wtsmsgeterrortext(long hsession) { return smsapi::wtsmsGetErrorText(hsession); }
