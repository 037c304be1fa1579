#include "appcore/app/w_splash_mr.h"

#include <QEvent>
#include <QMouseEvent>
#include <QObject>
#include <QWidget>

#include "forms/core/object.h"

FORMS_REGISTER(w_splash_mr, window);

namespace {

// Left clicks on the window's own client area (not on its controls) raise its clicked event.
class click_filter : public QObject {
 public:
  explicit click_filter(w_splash_mr* w) : w_(w) {}
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::MouseButtonPress) return QObject::eventFilter(o, e);
    auto* m = static_cast<QMouseEvent*>(e);
    // A press that a control let pass on to the window is the control's.
    if (m->button() != Qt::LeftButton || static_cast<QWidget*>(o)->childAt(m->position().toPoint()))
      return QObject::eventFilter(o, e);
    forms::ref<forms::window> self(w_);
    if (self && w_->is_open() && !w_->is_closing()) forms::dispatch([this] { w_->trigger_event("clicked"); });
    return true;
  }

 private:
  w_splash_mr* w_;
};

}  // namespace

w_splash_mr::w_splash_mr() {
  set_windowtype(forms::window_type::popup);
  set_titlebar(false);
  set_controlmenu(false);
  set_minbox(false);
  set_maxbox(false);
  set_resizable(false);
  set_center(true);
  resize(2743, 1600);

  // A narrow margin of the window's own around the picture.
  p_face = add<forms::picture>("p_face", 46, 40, 2651, 1520);
  p_face->set_picturename("resvnpic\\win\\splash_mr.jpg");
  p_face->script("clicked", [this] { to_login(); });

  event("clicked", &w_splash_mr::on_clicked);
  click_filter_ = std::make_unique<click_filter>(this);
  client_widget()->installEventFilter(click_filter_.get());
}

w_splash_mr::~w_splash_mr() {
  if (QWidget* c = client_widget()) c->removeEventFilter(click_filter_.get());
}

void w_splash_mr::on_open() {
  super::on_open();
  timer(2);
}

void w_splash_mr::on_timer() {
  super::on_timer();
  to_login();
}

void w_splash_mr::on_clicked() { forms::close(this); }

void w_splash_mr::to_login() {
  forms::close(this);
  forms::open("w_login_mr");
}
