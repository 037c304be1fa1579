#pragma once
// The SMS gateway client: sessions with a gateway over HTTP, sending texts and asking for the
// account's remaining volume. Every call blocks until the gateway has answered or failed.
#include <string>

namespace smsapi {

// Opens a session with the gateway at `server` for the account; a handle of 1 or more, below 1
// when the session could not be opened.
long wtsmsOpen(std::string server, std::string user, std::string pass);
// Sends `text` to the mobile numbers in `mobile`, separated by ";". 0 or more when sent, below 0
// when it failed (wtsmsGetErrorText tells why). `flag` is passed as 0.
long wtsmsSendEx(long h, std::string mobile, std::string text, long flag);
long wtsmsSend(long h, std::string mobile, std::string text, long flag);
// The remaining send volume of the account, 0 or more; below 0 when the query failed.
long wtsmsQueryAccount(long h);
// The text of the session's last error, to be shown as it is.
std::string wtsmsGetErrorText(long h);
// Ends the session; call it once per opened session.
long wtsmsClose(long h);

}  // namespace smsapi
