#pragma once
// The one window that stands in for the work windows of the application's other libraries (the
// menus' and the function lists' targets that this system does not hold: base data, reports,
// finance ...). It is registered under each of their class names, reports that name as its class,
// is titled with the function's caption and says that the function is outside this system.
//
// The names are registered when the Qt application object is created, after every library's own
// classes: a real class of the same name, wherever it is built, always wins over the placeholder.
#include <string>
#include <string_view>
#include <vector>

#include "forms/ui/controls.h"
#include "forms/ui/window.h"

struct outside_window {
  std::string_view class_name;
  std::string_view caption;  // the caption of the menu item that opens it
};

// The work windows of other libraries that the menus and function lists open.
const std::vector<outside_window>& outside_windows();

class w_outside_placeholder : public forms::window {
 public:
  using super = forms::window;
  static constexpr const char* static_class_name() { return "w_outside_placeholder"; }
  // The class name it was opened by.
  std::string classname() const override { return class_name_; }

  explicit w_outside_placeholder(std::string class_name);

  forms::statictext* st_1 = nullptr;
  forms::statictext* st_2 = nullptr;
  forms::commandbutton* cb_1 = nullptr;

  // The caption shown (the function's name).
  const std::string& caption() const { return caption_; }

 private:
  std::string class_name_, caption_;
};

// Whether the object was made by the placeholder (an outside class that no library provides).
bool is_outside_placeholder(const forms::object* o);
// Registers the placeholder under every outside name that no class holds yet (done once, when the
// Qt application object is created; tests may call it again).
void register_outside_placeholders();
