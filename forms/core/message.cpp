/*
 * Gives all callers one shared message object, built on first use.
 */
#include "forms/core/message.h"

namespace forms {

message_object& message() {
  static message_object m;
  return m;
}

}  // namespace forms
