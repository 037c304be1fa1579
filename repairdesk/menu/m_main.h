#pragma once
// The menu bar of the main frames w_main_navig_mr and w_main_navig: the main menu m_main_mr as it
// stands. The frames keep their own permission walk policy.
#include "repairdesk/menu/m_main_mr.h"

class m_main : public m_main_mr {
  FORMS_CLASS(m_main, m_main_mr)
};
