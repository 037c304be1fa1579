#pragma once
// What the start shows while it waits before its first window (connecting to a database server,
// which may take as long as the connection's timeout): a small window in the middle of the screen
// with the application's icon and a text, under the busy pointer, painted at once because the
// start does not return to the event loop meanwhile. It goes with its scope, so a message box of
// the start comes after it. Logged as "wait <text>" when it shows (see automation.h).
#include <memory>
#include <string_view>

namespace forms {

class start_wait {
 public:
  explicit start_wait(std::string_view text);
  ~start_wait();
  start_wait(const start_wait&) = delete;
  start_wait& operator=(const start_wait&) = delete;

  // Takes it away before its scope ends (idempotent).
  void end();

 private:
  struct impl;
  std::unique_ptr<impl> d_;
};

}  // namespace forms
