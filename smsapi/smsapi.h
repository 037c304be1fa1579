#pragma once
// The SMS gateway client: sessions with a gateway over HTTP(S), sending texts and asking for the
// account's remaining volume (protocol v1, README.md). Every call blocks until the gateway has
// answered or failed; it runs on a thread of the session's own, so no event of the caller runs
// meanwhile. Settings, read at each open from the installation's repairdesk.ini: [sms]
// connect_timeout (seconds, default 5), timeout (seconds per call, default 20), ca_file
// (certificates trusted instead of the system's).
//
// Handles are 1, 2, … and never reused. A result below 0 is a failure, and wtsmsGetErrorText
// tells why: -1 no such session, -2 the address or a setting (or the client's module missing from
// the installation), -3 the gateway not reached or not answering in time, -4 a reply that is not
// the protocol's, -5 a refusal of the gateway.
// No text the client gives carries the password, the session token or a request body.
#include <string>

namespace smsapi {

// Opens a session with the gateway at `server` for the account; a handle of 1 or more, below 1
// when the session could not be opened. Plain http is taken only for a loopback host.
long wtsmsOpen(std::string server, std::string user, std::string pass);
// Sends `text` to the mobile numbers in `mobile`, separated by ";", both exactly as given. The
// number of messages the gateway accepted (0 or more), below 0 when it failed (wtsmsGetErrorText
// tells why). `flag` goes to the gateway as the context value `ctx`.
long wtsmsSendEx(long h, std::string mobile, std::string text, long flag);
// The same as wtsmsSendEx.
long wtsmsSend(long h, std::string mobile, std::string text, long flag);
// The remaining send volume of the account, 0 or more; below 0 when the query failed.
long wtsmsQueryAccount(long h);
// The text of the session's last error, to be shown as it is; for a handle below 1 the text of
// the last open that failed.
std::string wtsmsGetErrorText(long h);
// Ends the session: the handle is freed whatever the gateway answers (0); -1 for no such session.
long wtsmsClose(long h);

}  // namespace smsapi
