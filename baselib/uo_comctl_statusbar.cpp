/*
 * Shows the parts of a status bar as sunken labels and keeps them in step with the bar's size.
 * of_setparts fills three parallel vectors of equal length, edges, texts and labels, and the index
 * checks elsewhere rely on that. layout_parts places the labels from part_span, both after new
 * parts are set and, through an event filter, when the widget is resized.
 */
#include "baselib/uo_comctl_statusbar.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QObject>
#include <functional>

#include "forms/ui/window.h"

FORMS_REGISTER(uo_comctl_statusbar, user_object);

namespace {

// Lays the parts out again whenever the bar's widget changes size.
class relayout_filter : public QObject {
 public:
  explicit relayout_filter(std::function<void()> f) : f_(std::move(f)) {}
  // The resize is only observed; the base class's result lets the widget handle it as usual.
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Resize) f_();
    return QObject::eventFilter(o, e);
  }

 private:
  std::function<void()> f_;
};

}  // namespace

uo_comctl_statusbar::uo_comctl_statusbar() {
  set_height(bar_height);
  relayout_ = std::make_unique<relayout_filter>([this] { layout_parts(); });
  widget()->installEventFilter(relayout_.get());
}

uo_comctl_statusbar::~uo_comctl_statusbar() {
  // Detached while the members that layout_parts reads still exist.
  if (QWidget* w = widget()) w->removeEventFilter(relayout_.get());
}

int uo_comctl_statusbar::of_setparts(const std::vector<long>& edges) {
  if (edges.empty()) return -1;
  // All edges are checked before anything changes, so a refused call keeps the old parts. {200,
  // 500, -1} passes; {200, 200} and {-1, 500} do not.
  for (std::size_t i = 0; i < edges.size(); ++i) {
    const bool last = i + 1 == edges.size();
    if (edges[i] == -1 && !last) return -1;
    if (edges[i] != -1 && edges[i] < 0) return -1;
    if (i > 0 && edges[i] != -1 && edges[i] <= edges[i - 1]) return -1;
  }
  for (auto& l : labels_)
    if (l) delete l.data();
  labels_.clear();
  edges_ = edges;
  // New parts start empty; the old texts are not carried over.
  texts_.assign(edges.size(), std::string());
  for (std::size_t i = 0; i < edges.size(); ++i) {
    auto* label = new QLabel(widget());
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setLineWidth(1);
    label->setIndent(3);
    // Markup in a text is shown literally.
    label->setTextFormat(Qt::PlainText);
    label->show();
    labels_.emplace_back(label);
  }
  layout_parts();
  return 1;
}

int uo_comctl_statusbar::of_settext(int part, std::string_view text) {
  if (part < 0 || part >= part_count()) return -1;
  texts_[static_cast<std::size_t>(part)] = std::string(text);
  if (QLabel* l = labels_[static_cast<std::size_t>(part)]) l->setText(QString::fromStdString(texts_[part]));
  return 1;
}

std::string uo_comctl_statusbar::part_text(int part) const {
  if (part < 0 || part >= part_count()) return {};
  return texts_[static_cast<std::size_t>(part)];
}

std::pair<int, int> uo_comctl_statusbar::part_span(int part) const {
  if (part < 0 || part >= part_count()) return {0, 0};
  const int width = widget() ? widget()->width() : 0;
  // The previous edge is never -1, since that may stand only last. With edges {200, 500, -1}, part
  // 2 spans 500 to 800 in a bar 800 wide; at width 400 it shrinks to {400, 400}.
  const int left = part == 0 ? 0 : static_cast<int>(edges_[static_cast<std::size_t>(part) - 1]);
  const long edge = edges_[static_cast<std::size_t>(part)];
  const int right = edge == -1 ? width : static_cast<int>(edge);
  return {std::min(left, width), std::min(right, width)};
}

void uo_comctl_statusbar::layout_parts() {
  if (!widget()) return;
  const int h = widget()->height();
  for (int i = 0; i < part_count(); ++i) {
    QLabel* l = labels_[static_cast<std::size_t>(i)];
    if (!l) continue;
    const auto [left, right] = part_span(i);
    // Two pixels between parts, as the common controls leave them.
    l->setGeometry(left, 2, std::max(0, right - left - 2), std::max(0, h - 2));
  }
}

int uo_comctl_statusbar::resize(int width, int height) {
  // Only both values at -1 ask for the docking below; a single -1 goes to the ancestor.
  if (width != -1 || height != -1) return super::resize(width, height);
  forms::window* w = parent_window();
  if (!w) return -1;
  const int h = this->height() > 0 ? this->height() : bar_height;
  move(0, std::max(0, w->workspaceheight() - h));
  super::resize(w->workspacewidth(), h);
  // Raised so that sibling controls in the window do not cover the bar.
  if (QWidget* bar = widget()) bar->raise();
  return 1;
}
