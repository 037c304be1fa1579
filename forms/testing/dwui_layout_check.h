#pragma once
// A check of what a window shows, as its user sees it at the program's fonts: every visible control
// and every shown object of its DataWindows (columns in the rows on screen, headings, texts, computed
// fields) is measured, and what cannot be read whole is reported:
//   - a text wider than its control or object (a label that wraps into lines its height cuts off, a
//     button whose caption touches its edge, a cell whose value is cut);
//   - two controls that overlap where neither is a frame (group box, tab, tab page) nor a container
//     of the other; a control over a DataWindow overlaps it only where it covers one of the
//     DataWindow's shown objects (a button beside a cell is fine, a button over a cell is not).
// Each finding is one line: "<window class>: <what>".
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace forms {
class window;
}

namespace forms::testing {

struct layout_rules {
  // Controls meant to lie over others (a stamp over the order it marks): their overlaps are not
  // reported; their own text is.
  std::set<std::string> over_others;
  // Pairs of controls placed over each other on purpose, by name.
  std::set<std::pair<std::string, std::string>> overlapping_pairs;
};

std::vector<std::string> check_layout(forms::window& w, const layout_rules& rules = {});

}  // namespace forms::testing
