/*
 * Wraps one call to the gateway in opening and closing its session, with a message box for each
 * outcome: not opened, failed or done.
 */
#include "baselib/sms_session.h"

#include "appcore/globals/externals.h"
#include "forms/ui/messagebox.h"
#include "forms/ui/system.h"

long run_sms_session_click(const sms_session_click& click) {
  const long h = wtsmsopen(click.address, click.user, click.password ? *click.password : std::string());
  if (h < 1) {
    forms::messagebox("不能创建短信接口", click.open_failure_text.empty() ? wtsmsgeterrortext(h) : click.open_failure_text);
    return -1;
  }
  forms::set_pointer(forms::pointer::hourglass);
  const long result = click.call(h);
  forms::set_pointer(forms::pointer::arrow);
  if (result < 0) {
    // The error text is read through the handle, so this comes before the close.
    forms::messagebox("错误", wtsmsgeterrortext(h));
    wtsmsclose(h);
    return result;
  }
  wtsmsclose(h);
  forms::messagebox(click.done_title, click.done_text(result));
  return result;
}
