#pragma once
// The system's network calls (TCP connections, HTTP GET) come from a module of their own,
// libforms_net.so, opened at the first call: Qt Network, and the libraries it needs, are loaded only
// by a program that goes on the network.
#include <string>

#include "forms/net/net_calls.h"

namespace forms::net {

// The module's calls; null when it cannot be opened (error, when given, then says why).
const calls* module(std::string* error = nullptr);

}  // namespace forms::net
