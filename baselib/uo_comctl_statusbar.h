#pragma once
// The frames' status bar (their control uo_statusbar): a bar of parts along the bottom edge of the
// frame's client area, each part a sunken field with one line of text.
//
// of_setparts takes the right edge of each part in pixels, increasing from left to right; -1 makes
// a part reach the right border (so the last part always stretches with the bar). of_settext writes
// the text of one part, parts counted from 0. resize(-1, -1) lays the bar out again along the
// bottom of its window's client area, at the window's width, keeping its own height.
#include <QPointer>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "forms/ui/user_object.h"

class QLabel;
class QObject;

class uo_comctl_statusbar : public forms::user_object {
  FORMS_CLASS(uo_comctl_statusbar, forms::user_object)

 public:
  // The bar's height in layout units (22 pixels).
  static constexpr int bar_height = 88;

  uo_comctl_statusbar();
  ~uo_comctl_statusbar() override;

  // 1; -1 when the edges are empty or not increasing (a -1 may stand only last).
  int of_setparts(const std::vector<long>& edges);
  // 1; -1 for a part that does not exist.
  int of_settext(int part, std::string_view text);

  // What the parts hold now (tests, screenshots).
  int part_count() const { return static_cast<int>(edges_.size()); }
  std::string part_text(int part) const;
  const std::vector<long>& part_edges() const { return edges_; }
  // A part's place in the bar's pixels: left and right edge.
  std::pair<int, int> part_span(int part) const;

  // resize(-1, -1): along the bottom of the window at its width; other sizes as for any control.
  int resize(int width, int height) override;

 private:
  void layout_parts();
  std::vector<long> edges_;
  std::vector<std::string> texts_;
  std::vector<QPointer<QLabel>> labels_;
  std::unique_ptr<QObject> relayout_;
};
