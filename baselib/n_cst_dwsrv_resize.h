#pragma once
// The column-resize service of a grid: registered column objects share the change of the grid's
// size. Each registration gives, in per cent of the change, how far the object moves (horizontal,
// vertical) and how much it grows (width, height). In a grid presentation the objects to the right
// of a growing column move with its right edge, and the heading and summary objects that stand
// exactly over a registered column follow it.
#include <string>
#include <string_view>
#include <vector>

#include "forms/core/object.h"

namespace forms {
class datawindow;
}

class n_cst_dwsrv_resize : public forms::object {
  FORMS_CLASS(n_cst_dwsrv_resize, forms::object)

 public:
  // The grid's size when the service starts is what changes are measured from.
  explicit n_cst_dwsrv_resize(forms::datawindow* dw = nullptr);

  // 1, or -1 for an object the DataWindow object does not have or a share outside 0 to 100.
  // Registering an object again replaces its shares.
  int of_register(std::string_view object, long hmove, long vmove, long widthshare, long heightshare);
  // Lays the objects out for the grid's new size (layout units).
  void sf_resize(int newwidth, int newheight);

  struct entry {
    std::string name;
    long hmove = 0, vmove = 0, wshare = 0, hshare = 0;
  };
  const std::vector<entry>& registered() const { return entries_; }

 private:
  struct geometry {
    std::string name;
    std::string type;  // "column", "compute", "text" ...
    int x = 0, y = 0, width = 0, height = 0;
    int x2 = 0;        // lines
  };
  void take_original_layout();

  forms::datawindow* dw_;
  int base_w_ = 0, base_h_ = 0;
  std::string dataobject_;
  std::vector<geometry> original_;
  std::vector<entry> entries_;
};
