#pragma once
// Owner-drawn controls: the base of the toolbar and the splitter. The control keeps a backing image
// of its client area (pixels) that the scripts draw into through device contexts of the Win32
// drawing layer; Qt only shows that image.
//
// Painting follows the Win32 cycle: an invalidate (native::invalidate, or invalidate() here) asks
// for an erase-background message on the next turn of the event loop, which raises the event bound
// to native::wm_erasebkgnd with a device context of the control (native::current_dc_hooks()); a
// resize() from a script raises it at once, and so does the first show. Without a bound event the
// runtime fills the image with the back colour. The frame (border + borderstyle) is drawn by the
// runtime around the client area: frame_width() pixels on each side; a control that draws its own
// frame through a window DC (set_draws_frame) keeps the frame in its backing image instead.
#include <QImage>
#include <QRect>
#include <QRegion>

#include "forms/ui/control.h"

namespace forms {

class custom_visual : public control {
  FORMS_CLASS(custom_visual, control)

 public:
  custom_visual();
  ~custom_visual() override;

  // The client area image, (width − 2f) × (height − 2f) pixels, RGB32; while the control draws
  // its own frame, the whole control, width × height, with the client area at (f, f).
  QImage& backing() { return backing_; }
  // The control draws its frame itself: the backing image covers the frame too, a window DC draws
  // into it, and the runtime draws no frame. Off by default.
  void set_draws_frame(bool on);
  bool draws_frame() const { return draws_frame_; }
  // Where the client area starts in the backing image: frame_width() while the control draws its
  // own frame, else 0.
  int client_offset() const { return draws_frame_ ? frame_width() : 0; }
  // 0 without a border; 2 for the lowered (5) and raised (6) styles; 1 otherwise.
  int frame_width() const override;
  // Resizes the control and raises the erase-background event once, at once.
  int resize(int width, int height) override;
  // Asks for the part r (client pixels; nullptr: all) to be shown again, after an erase-background
  // event when `erase` is set.
  void invalidate(const QRect* r = nullptr, bool erase = true);
  // Shows the part r of the backing image (pixels of the image).
  void flush(const QRect& r);
  // Raises the erase-background event now; its result (1 when the runtime filled the image itself).
  long erase_background();

 protected:
  void opened() override;

 private:
  friend class detail::control_bridge;
  void sync_backing();
  void run_pending_paint();
  QImage backing_;
  QRegion pending_;
  bool erase_pending_ = false, scheduled_ = false, shown_once_ = false, draws_frame_ = false;
};

namespace native {
// Where the client area starts in the backing image of the control h (custom_visual::client_offset;
// 0 for other handles).
int client_offset(handle h);
}  // namespace native

}  // namespace forms
