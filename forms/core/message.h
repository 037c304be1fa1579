#pragma once
// The runtime's message object: carries the parameter of a window opened with one and the value
// handed back by a window closed with a return value.
#include <any>
#include <string>
#include <type_traits>

#include "forms/core/object.h"
#include "forms/core/value.h"

namespace forms {

struct message_object {
  // The three parameters: every open clears them before the opener's value is set, and a window
  // closed with a return value clears them before setting exactly one (see forms/ui/window.h).
  std::string stringparm;
  value powerobjectparm;  // an object reference or a structure
  double doubleparm = 0;
  long long longparm = 0;  // also the default result of an event that sets none (reset before each)

  void clear_parms() {
    stringparm.clear();
    powerobjectparm = value();
    doubleparm = 0;
  }

  // The object parameter as a T: a structure of type T (const T*), or an object of class T or a
  // descendant (T*); nullptr when it holds nothing of that type (nothing came back, a null
  // structure, a structure of another type, a destroyed object).
  template <class T>
  auto parm_as() const {
    if constexpr (std::is_base_of_v<object, T>) {
      if (powerobjectparm.type() != value_type::object) return static_cast<T*>(nullptr);
      return dynamic_cast<T*>(powerobjectparm.get_object().get());
    } else {
      const std::any* a = powerobjectparm.structure();
      return a ? std::any_cast<T>(a) : static_cast<const T*>(nullptr);
    }
  }
};

message_object& message();

}  // namespace forms
