#pragma once
// Modal message boxes. The result is the position of the chosen button, 1 for the first
// (OK = 1; Yes = 1, No = 2; Yes/No/Cancel = 1/2/3). A box closed without an answer counts as its
// last button (No / Cancel; OK for a single-button box).
#include <string_view>

namespace forms {

class transaction;

enum class icon { none, information, question, stop, exclamation };
// `none` shows the same box as information: the runtime's default box.
constexpr icon stop_sign = icon::stop;  // the one error icon of the system

enum class buttons { ok, ok_cancel, yes_no, yes_no_cancel, retry_cancel };

int messagebox(std::string_view title, std::string_view text, icon i = icon::information,
               buttons b = buttons::ok, int default_button = 1);

// The number of buttons of a button set.
int button_count(buttons b);

// The runtime's box for a database error of a DataWindow: titled with the application's
// DataWindow-error title, the database's error code and text, the stop icon.
int datawindow_error_box(long sqldbcode, std::string_view sqlerrtext);

// The system's box for a failed database step of a script: titled "错误", the database's text
// (sqlerrtext), the stop icon, OK. Read the text before a ROLLBACK on the bare transaction clears
// it (unit_of_work::rollback keeps it).
int sqlerror_box(std::string_view sqlerrtext);
int sqlerror_box(const transaction& t);
int sqlerror_box();  // sqlca's sqlerrtext

}  // namespace forms
