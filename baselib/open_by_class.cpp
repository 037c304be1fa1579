/*
 * Both functions first try to bring back an open window of the class and create one only when that
 * finds none; the sheet form passes frame, position and arrangement either way.
 */
#include "baselib/open_by_class.h"

#include "forms/ui/window.h"

void open_class(std::string_view class_name) {
  forms::detail::open_request r;
  if (forms::detail::reopen_existing(class_name, r)) return;
  forms::open(class_name);
}

void open_class_sheet(std::string_view class_name, forms::window& frame, int position, int arrangement) {
  const auto a = static_cast<forms::arrange_open>(arrangement);
  forms::detail::open_request r{forms::value(), false, &frame, position, a};
  if (forms::detail::reopen_existing(class_name, r)) return;
  forms::open_sheet(class_name, frame, position, a);
}
