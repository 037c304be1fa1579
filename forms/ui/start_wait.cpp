/*
 * Shows a small window under the hourglass while the caller is busy. The constructor builds it,
 * changes the pointer and handles events until the window is on screen, then paints it once more;
 * end(), called directly or by the destructor, takes the window away and gives the pointer back.
 */
#include "forms/ui/start_wait.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <string>

#include "forms/ui/automation.h"
#include "forms/ui/runtime_p.h"
#include "forms/ui/system.h"

namespace forms {

struct start_wait::impl {
  // Null once end() has run, which makes a second call return at once.
  std::unique_ptr<QFrame> box;
  std::string old_pointer;
};

start_wait::start_wait(std::string_view text) : d_(std::make_unique<impl>()) {
  detail::ensure_runtime();
  const QString caption = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  d_->box = std::make_unique<QFrame>(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  d_->box->setFrameStyle(QFrame::Panel | QFrame::Raised);  // it stands out on any desktop
  d_->box->setObjectName("start_wait");
  d_->box->setWindowTitle(QApplication::applicationDisplayName());
  d_->box->setAutoFillBackground(true);
  auto* row = new QHBoxLayout(d_->box.get());
  row->setContentsMargins(24, 18, 24, 18);
  row->setSpacing(14);
  const QIcon icon = QApplication::windowIcon();
  if (!icon.isNull()) {
    auto* picture = new QLabel(d_->box.get());
    picture->setPixmap(icon.pixmap(48, 48));
    row->addWidget(picture);
  }
  auto* label = new QLabel(caption, d_->box.get());
  label->setObjectName("start_wait_text");
  row->addWidget(label);
  d_->box->adjustSize();
  if (QScreen* screen = QGuiApplication::primaryScreen())
    d_->box->move(screen->availableGeometry().center() - d_->box->rect().center());
  d_->old_pointer = set_pointer(pointer::hourglass);
  d_->box->show();
  // Painted now: the caller blocks until it is taken away. Input waits for the first window.
  QElapsedTimer waited;
  waited.start();
  do {
    // The loop ends when the window is exposed, when it has no native handle, or after about 300
    // ms, so a platform that never reports exposure cannot hold up the start.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
  } while (d_->box->windowHandle() && !d_->box->windowHandle()->isExposed() && waited.elapsed() < 300);
  d_->box->repaint();
  automation::log_line({"wait", text});
}

start_wait::~start_wait() { end(); }

void start_wait::end() {
  if (!d_->box) return;
  d_->box->hide();
  d_->box.reset();
  // An empty name means no earlier shape was recorded, so the arrow is used.
  set_pointer(d_->old_pointer.empty() ? std::string_view(pointer::arrow) : std::string_view(d_->old_pointer));
}

}  // namespace forms
