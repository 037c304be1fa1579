/*
 * Gives a script-drawn control a backing image that its Qt widget copies to the screen.
 * sync_backing() fits the image to the control, erase_background() fills it or lets the script's
 * event draw it, and the widget paints it inside the frame. invalidate() collects areas until the
 * event loop runs run_pending_paint(), while flush() requests a repaint of one rectangle directly.
 * Handlers may destroy the control, so code that goes on after raising an event checks a ref
 * first.
 */
#include "forms/ui/custom_visual.h"

#include <QPaintEvent>
#include <QPainter>
#include <QShowEvent>
#include <QTimer>
#include <QWidget>

#include "forms/ui/bridge_p.h"
#include "forms/ui/runtime_p.h"
#include "forms/ui/units.h"

namespace forms {

namespace detail {

// Shows the backing image inside the frame the runtime draws.
class owner_drawn_widget : public QWidget {
 public:
  explicit owner_drawn_widget(custom_visual* owner) : owner_(owner) {
    // Qt then does not clear the widget before paintEvent(), which avoids flicker under the image.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
  }
  // Called from the control's destructor, so that a later paint event does not reach a destroyed
  // owner.
  void detach() { owner_ = nullptr; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    if (!owner_) return;
    if (owner_->draws_frame()) {
      p.drawImage(0, 0, owner_->backing());
      return;
    }
    const int f = owner_->frame_width();
    draw_frame(p, f);
    p.drawImage(f, f, owner_->backing());
  }

 private:
  // The number of rings has to agree with frame_width(): two for styles 5 and 6, one for the
  // others. The image is drawn right inside them.
  void draw_frame(QPainter& p, int f) {
    if (f == 0) return;
    const QColor light(255, 255, 255), face(192, 192, 192), shadow(128, 128, 128), dark(64, 64, 64);
    const int style = owner_->borderstyle();
    // The second colour is drawn last and so takes the top-right and bottom-left corners.
    auto ring = [&](int inset, QColor topleft, QColor bottomright) {
      const int l = inset, t = inset, r = width() - 1 - inset, b = height() - 1 - inset;
      p.setPen(topleft);
      p.drawLine(l, t, r, t);
      p.drawLine(l, t, l, b);
      p.setPen(bottomright);
      p.drawLine(l, b, r, b);
      p.drawLine(r, t, r, b);
    };
    if (style == 5) {
      ring(0, shadow, light);
      ring(1, dark, face);
    } else if (style == 6) {
      ring(0, face, dark);
      ring(1, light, shadow);
    } else if (style == 2) {
      ring(0, shadow, light);
    } else if (style == 1) {
      ring(0, light, shadow);
    } else {
      ring(0, QColor(0, 0, 0), QColor(0, 0, 0));
    }
  }
  custom_visual* owner_;
};

}  // namespace detail

custom_visual::custom_visual() {
  auto* w = new detail::owner_drawn_widget(this);
  set_widget(w);
  set_border(true);
}

custom_visual::~custom_visual() {
  if (auto* w = dynamic_cast<detail::owner_drawn_widget*>(widget())) w->detach();
}

int custom_visual::frame_width() const {
  if (!border()) return 0;
  return borderstyle() == 5 || borderstyle() == 6 ? 2 : 1;
}

void custom_visual::set_draws_frame(bool on) {
  if (draws_frame_ == on) return;
  draws_frame_ = on;
  // The image's origin moves between the frame's inside and the widget's corner. Dropping the old
  // image keeps sync_backing() from copying its content to the wrong place.
  backing_ = QImage();
  sync_backing();
  if (QWidget* w = widget()) w->update();
}

// A 100 by 60 pixel control with a 2 pixel frame gets a 96 by 56 image, or 100 by 60 when it draws
// the frame itself. Old content is kept at the top left and new area gets the background colour. A
// control with no room left gets a null image.
void custom_visual::sync_backing() {
  const int f = draws_frame_ ? 0 : frame_width();
  const QSize want(std::max(0, unit_to_pixel_x(width()) - 2 * f), std::max(0, unit_to_pixel_y(height()) - 2 * f));
  if (backing_.size() == want && !backing_.isNull()) return;
  QImage next(want.isEmpty() ? QSize(0, 0) : want, QImage::Format_RGB32);
  if (!next.isNull()) {
    next.fill(to_qcolor(backcolor()));
    if (!backing_.isNull()) {
      QPainter p(&next);
      p.drawImage(0, 0, backing_);
    }
  }
  backing_ = next;
}

int custom_visual::resize(int width, int height) {
  control::resize(width, height);
  // Comes before the messages, so that their handlers draw into an image of the new size.
  sync_backing();
  ref<control> self(this);
  raise_message(native::wm_ncpaint, 1, 0, {});
  if (!self) return 1;
  erase_background();
  return 1;
}

// Without a bound and declared event the image is filled with the background colour and the result
// is 1; otherwise the script's return value is passed on.
long custom_visual::erase_background() {
  sync_backing();
  QWidget* w = widget();
  const std::string name = bound_event(native::wm_erasebkgnd);
  long result = 1;
  if (name.empty() || !declares_event(name)) {
    backing_.fill(to_qcolor(backcolor()));
  } else {
    const auto& hooks = native::current_dc_hooks();
    const native::handle h = handle();
    const std::uint32_t dc = hooks.get_dc ? hooks.get_dc(h) : 0;
    ref<control> self(this);
    result = static_cast<long>(
        raise_message(native::wm_erasebkgnd, dc, 0, {value(static_cast<long long>(dc))}).as_long());
    // Uses the handle saved before the event, so the dc is released even if the handler destroyed
    // the control.
    if (hooks.release_dc && dc) hooks.release_dc(h, dc);
    if (!self) return result;
  }
  if (w) w->update();
  return result;
}

// Null stands for the whole client area. Requests before the next paint are merged into one region
// with one timer, and a single request to erase holds for them all.
void custom_visual::invalidate(const QRect* r, bool erase) {
  const int o = 2 * client_offset();
  const QRect all(0, 0, std::max(0, backing_.width() - o), std::max(0, backing_.height() - o));
  pending_ += r ? *r : all;
  erase_pending_ = erase_pending_ || erase;
  if (scheduled_) return;
  scheduled_ = true;
  ref<control> self(this);
  QTimer::singleShot(0, bridge_of(), [self] {
    if (auto* cv = dynamic_cast<custom_visual*>(self.get())) cv->run_pending_paint();
  });
}

void custom_visual::run_pending_paint() {
  // The pending state is taken and cleared first, so an invalidate() made by the erase handler
  // schedules a new paint and is not lost.
  scheduled_ = false;
  const bool erase = erase_pending_;
  const QRegion region = pending_;
  erase_pending_ = false;
  pending_ = QRegion();
  if (erase) {
    ref<control> self(this);
    detail::enter([this, self] {
      if (self) erase_background();
    });
    if (!self) return;
  }
  if (QWidget* w = widget()) {
    const int f = frame_width();
    w->update(region.translated(f, f));
  }
}

void custom_visual::flush(const QRect& r) {
  if (QWidget* w = widget()) {
    // With a frame width of 2, a client_offset() of 0 moves the rectangle 2 pixels right and down;
    // an offset of 2 leaves it in place.
    const int d = frame_width() - client_offset();
    w->update(r.translated(d, d));
  }
}

void custom_visual::opened() {
  if (!shown_once_) {
    // Set before the message is raised, so that opening again does not repeat the first paint.
    shown_once_ = true;
    sync_backing();
    raise_message(native::wm_ncpaint, 1, 0, {});
    invalidate(nullptr, true);
  }
}

namespace native {
// Gives 0 for a handle whose owner is not a custom_visual.
int client_offset(handle h) {
  auto* cv = dynamic_cast<custom_visual*>(detail::owner_of(h));
  return cv ? cv->client_offset() : 0;
}
}  // namespace native

}  // namespace forms
