#pragma once
// The home sheet's module list and picture pages, built from the tables: sys_module holds the
// modules (the first character of module_id is the module code; "EXIT" is the exit entry) and
// sys_module_function the functions each module code offers (joined to the catalogue
// sys_purview_list for their names). A module or function added to the tables shows the next
// time the list or the page is set.
//
// d_sys_module_mr: the layout of d_sys_module_mr_base with one row of its own per module (module_id,
// name, its picture), in the order of seq. The sheet never retrieves it.
// d_sys_module_<code>: the layout of d_sys_module_page_base, its title the module's name, and per
// function a picture b_<permission code> whose tag is the function's name and a text
// t_<permission code> that shows it; the functions are those the function list d_sys_function_report
// lists for the same code, in the same order. A code without functions gets a page without them.
#include <string>
#include <string_view>

namespace forms {
class transaction;
}

namespace repairdesk {

// The module code of a module_id: its first character (a whole character, also when it is not
// ASCII); "" for "".
std::string module_code_of(std::string_view module_id);

// Registers d_sys_module_mr with the modules read through `t`. A failed read gives no modules.
void register_module_list(forms::transaction& t);
// Registers "d_sys_module_" + code with the functions of that code read through `t`; the page's
// name. A failed read gives a page without functions.
std::string register_module_page(forms::transaction& t, std::string_view code);

}  // namespace repairdesk
