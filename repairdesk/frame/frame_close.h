#pragma once
// Closes of an MDI frame that skip its exit check: the close after a failed permission walk (where
// the frame's policy says so) and the close of the running frame by a re-login. The frames of the
// system ask frame_close_reason() in their closequery (a quiet close lets them close) and in their
// close (a re-login does not end the program).
namespace forms {
class window;
}

namespace repairdesk {

enum class frame_close_kind { none, walk_failed, relogin };

// Why the frame is being closed quietly now (none when it is an ordinary close).
frame_close_kind frame_close_reason(const forms::window& frame);
// Closes the frame without its exit check: 1 when it closed, -1 when it stays open (a sheet kept
// it open, or it was not open).
int close_frame_quietly(forms::window& frame, frame_close_kind why);

}  // namespace repairdesk
