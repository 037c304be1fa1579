/*
 * Keeps a stack of the quiet closes in progress, so that a frame's close events, which run inside
 * forms::close, can look up why they were raised.
 */
#include "repairdesk/frame/frame_close.h"

#include <vector>

#include "forms/ui/window.h"

namespace repairdesk {

namespace {
struct quiet_close {
  const forms::window* frame;
  frame_close_kind why;
};
std::vector<quiet_close>& running() {
  static std::vector<quiet_close> list;
  return list;
}
}  // namespace

frame_close_kind frame_close_reason(const forms::window& frame) {
  for (const auto& q : running())
    if (q.frame == &frame) return q.why;
  return frame_close_kind::none;
}

int close_frame_quietly(forms::window& frame, frame_close_kind why) {
  if (why == frame_close_kind::none) return forms::close(&frame);
  running().push_back({&frame, why});
  // Pops on return and on an exception alike; a leftover entry would make a later ordinary close
  // look quiet.
  struct pop {
    ~pop() { running().pop_back(); }
  } guard;
  return forms::close(&frame);
}

}  // namespace repairdesk
