#pragma once
// 信息提醒: the reminders window under the name the main frame and the menu open; everything as
// w_xxtx_mr.
#include "repairdesk/frame/w_xxtx_mr.h"

class w_xxtx : public w_xxtx_mr {
  FORMS_CLASS(w_xxtx, w_xxtx_mr)
};
