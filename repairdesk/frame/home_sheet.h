#pragma once
// The home sheet of a frame: the sheet the frame opens for itself behind the work sheets. Neither
// the frame's exit check nor the menu's re-login counts it as work in progress. A frame that has
// one answers for it; the main frames hold w_back_splash_mr.
namespace forms {
class window;
}

namespace repairdesk {

class home_sheet_frame {
 public:
  // The home sheet while it is open in this frame, else nullptr.
  virtual forms::window* home_sheet() const = 0;

 protected:
  ~home_sheet_frame() = default;
};

// The open home sheet of `frame`; nullptr when it is closed or the frame keeps none.
forms::window* home_sheet_of(const forms::window& frame);

}  // namespace repairdesk
