/*
 * Registers the menu class m_main, which takes its behaviour from m_main_mr.
 */
#include "repairdesk/menu/m_main.h"

FORMS_REGISTER(m_main, menu);
