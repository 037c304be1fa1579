/*
 * Keeps the network module in one function-local static, so later calls reuse the same object.
 */
#include "forms/sys/net.h"

#include "forms/sys/shared_library.h"

namespace forms::net {

const calls* module(std::string* error) {
  static forms::module<calls> m("libforms_net.so", "forms_net_calls");
  const calls* c = m.calls();
  if (!c && error) *error = m.error();
  return c;
}

}  // namespace forms::net
