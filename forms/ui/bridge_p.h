#pragma once
// Internal: the Qt side of a control: the filter of its widget's events and the context of its
// signal connections. It outlives the control a little (deleted later), so it checks its owner.
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace forms {
class control;
}

namespace forms::detail {

class control_bridge : public QObject {
 public:
  explicit control_bridge(control* owner) : owner_(owner) {}
  control* owner() const { return owner_; }
  void detach() { owner_ = nullptr; }
  bool eventFilter(QObject* target, QEvent* e) override;

 private:
  control* owner_;
};

}  // namespace forms::detail
