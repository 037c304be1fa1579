/*
 * Registers the twin frame under its own class name and replaces the title its base constructor
 * has set.
 */
#include "repairdesk/frame/w_main_navig.h"

FORMS_REGISTER(w_main_navig, window);

w_main_navig::w_main_navig() { set_title("睿岱川汽车维修管理系统V8.0"); }
