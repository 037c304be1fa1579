#pragma once
// One click's gateway session, as the SMS windows and the SMS settings window run it: the session
// opened, the call made with the wait pointer, then either the box "错误" with the session's error
// text before the session is closed, or the session closed before the box that reports success.
// A session that cannot be opened is not closed; its box is titled "不能创建短信接口".
#include <functional>
#include <string>

struct sms_session_click {
  std::string address, user;
  const std::string* password = nullptr;
  // The text of the box when the session cannot be opened; empty: the client's own text.
  std::string open_failure_text;
  // The call on the open session: 0 or more succeeded, below 0 failed.
  std::function<long(long handle)> call;
  // The box that reports success, from the call's result.
  std::string done_title;
  std::function<std::string(long result)> done_text;
};

// Runs the click; the call's result, or -1 when the session could not be opened.
long run_sms_session_click(const sms_session_click& click);
