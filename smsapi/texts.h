#pragma once
// The texts of the client's failures, one per failure, as README.md tables them. They name the
// address's host and port or the setting to change, never a password, a session token or a
// request body.
#include <string>
#include <string_view>

namespace smsapi::text {

std::string no_address();
std::string invalid_address();
std::string http_refused();
std::string ca_file_unreadable(std::string_view path);
std::string no_tls();
std::string cannot_connect(std::string_view host, int port);
std::string no_answer(int seconds);
std::string dropped();
std::string certificate(std::string_view host);
std::string http_status(int status);
std::string unreadable();
std::string oversized();
std::string unknown_session();
// The module of the client could not be opened; `reason` is the dynamic linker's.
std::string client_not_loaded(std::string_view reason);
// A refusal of the gateway by its error code and message.
std::string gateway_error(std::string_view code, std::string_view message);

// The gateway's own message as it may be shown: control characters removed, at most 200
// characters.
std::string shown_message(std::string_view message);

}  // namespace smsapi::text
