#pragma once
// The runtime's message object: carries the parameter of a window opened with one and the value
// handed back by a window closed with a return value.
#include <string>

#include "forms/core/value.h"

namespace forms {

struct message_object {
  std::string stringparm;
  value powerobjectparm;  // an object reference or a structure
  double doubleparm = 0;
  long long longparm = 0;  // also the default result of an event that sets none (reset before each)

  // Both parameters are cleared before every open.
  void clear_parms() {
    stringparm.clear();
    powerobjectparm = value();
    doubleparm = 0;
  }
};

message_object& message();

}  // namespace forms
