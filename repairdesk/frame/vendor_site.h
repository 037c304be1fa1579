#pragma once
// The pages of the software vendor's web site, [web] site of the installation's settings: the home
// sheet's links and logo, the reminders window's training-video link.
#include <string>
#include <string_view>

namespace repairdesk {

// The address of a page of the site: the site and the page joined by exactly one "/" ("" for the
// home page gives the site with one "/" at its end). "" when no site is set.
std::string vendor_page_address(std::string_view page);

// Opens a page of the site in the web browser, as the command line the system always ran for it
// (run_command_line). With no site set it shows the support sentence ([text] support_contact)
// under the title gs_appname instead, so that a click never does nothing.
void open_vendor_page(std::string_view page);

// The support sentence when no site is set, shown as above; false when a site is set.
bool explain_missing_vendor_site();

// Runs the command line of the system's web browser on an address (run_command_line: only web
// addresses open), as every link and the menu's web site do.
void run_browser(std::string_view address);

}  // namespace repairdesk
