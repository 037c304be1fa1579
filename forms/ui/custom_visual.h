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
// runtime around the client area: frame_width() pixels on each side.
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

  // The client area image, (width − 2f) × (height − 2f) pixels, RGB32.
  QImage& backing() { return backing_; }
  // 0 without a border; 2 for the lowered (5) and raised (6) styles; 1 otherwise.
  int frame_width() const override;
  // Resizes the control and raises the erase-background event once, at once.
  int resize(int width, int height) override;
  // Asks for the part r (client pixels; nullptr: all) to be shown again, after an erase-background
  // event when `erase` is set.
  void invalidate(const QRect* r = nullptr, bool erase = true);
  // Shows the part r of the backing image (client pixels).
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
  bool erase_pending_ = false, scheduled_ = false, shown_once_ = false;
};

}  // namespace forms
