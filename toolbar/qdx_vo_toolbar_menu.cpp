// The toolbar control: items built from a menu, and buttons bound to menu items.
#include <cstdint>

#include "forms/core/value.h"
#include "forms/ui/menu.h"
#include "toolbar/qdx_vo_toolbar.h"

long qdx_vo_toolbar::of_getmenuitemlist(forms::menu* amenu, std::vector<forms::menu*>& alist) {
  if (!amenu) return -1;
  const long listcount = long(alist.size());
  const long itemcount = amenu->upper_bound();
  // A drop-down without a picture of its own stands for its items, at any depth.
  if (itemcount > 0 && amenu->toolbaritemname().empty()) {
    for (long i = 1; i <= itemcount; ++i) of_getmenuitemlist(amenu->item(int(i)), alist);
    return 0;
  }
  if (amenu->toolbaritemname().empty()) return -3;
  // In front of the first entry of a greater order: equal orders keep the order of the walk.
  const std::int16_t order = std::int16_t(amenu->toolbaritemorder());
  long pos = 0;
  for (long i = 1; i <= listcount; ++i) {
    if (std::int16_t(alist[size_t(i - 1)]->toolbaritemorder()) > order) {
      pos = i;
      break;
    }
  }
  if (pos != 0) {
    alist.insert(alist.begin() + (pos - 1), amenu);
  } else {
    alist.push_back(amenu);
  }
  return 0;
}

long qdx_vo_toolbar::of_readmenu(forms::menu* amenu) {
  if (!amenu) return -1;
  std::vector<forms::menu*> list;
  of_getmenuitemlist(amenu, list);
  for (forms::menu* m : list) {
    if (std::int16_t(m->toolbaritemspace()) != 0) of_add();
    const std::string& picture = m->toolbaritemname();
    const bool numbered = !picture.empty() && forms::is_number(picture);
    const long bmpindex = numbered ? long(forms::to_long(picture)) : 0;
    if (m->upper_bound() == 0) {
      // A button with no event name of its own, bound to the menu item.
      if (numbered) {
        of_add(bmpindex, m->tag(), std::string(), m->toolbaritemtext());
      } else {
        of_add(picture, m->tag(), std::string(), m->toolbaritemtext());
      }
      of_setmenuitem(of_getbuttonindex(hl_max), m);
    } else if (numbered) {
      of_add(bmpindex, m->tag(), m->toolbaritemtext(), m);
    } else {
      of_add(picture, m->tag(), m->toolbaritemtext(), m);
    }
  }
  return hl_max;
}

long qdx_vo_toolbar::of_setmenuitem(long abutton, forms::menu* amenuitem) {
  abutton = of_getindex(abutton);
  if (abutton == 0) return -1;
  item(abutton).of_setmenuitem(amenuitem);
  return 0;
}
