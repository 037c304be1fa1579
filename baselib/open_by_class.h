#pragma once
// Opening a class by its name as the scripts do with the class's global reference: Open(w_x) and
// OpenSheet(w_x, frame, position, arrangement). A window of the class that is still open is
// brought to the top instead of opening a second one. An unknown name is the runtime's error.
#include <string_view>

namespace forms {
class window;
}

void open_class(std::string_view class_name);
void open_class_sheet(std::string_view class_name, forms::window& frame, int position, int arrangement);
