/*
 * Builds vendor page addresses from the configured site and opens them in the browser.
 * open_vendor_page first asks explain_missing_vendor_site, and only with a site set goes on to
 * run_browser.
 */
#include "repairdesk/frame/vendor_site.h"

#include "appcore/globals/globals.h"
#include "forms/core/text.h"
#include "forms/sys/env.h"
#include "forms/sys/settings.h"
#include "forms/ui/messagebox.h"

namespace repairdesk {

// The slashes at the joint are stripped from both sides before one is put back: "site//" and
// "/product.asp" give "site/product.asp".
std::string vendor_page_address(std::string_view page) {
  std::string site = forms::trim(forms::settings().web_site());
  if (site.empty()) return {};
  while (!site.empty() && site.back() == '/') site.pop_back();
  while (!page.empty() && page.front() == '/') page.remove_prefix(1);
  return site + "/" + std::string(page);
}

bool explain_missing_vendor_site() {
  if (!forms::trim(forms::settings().web_site()).empty()) return false;
  const std::string sentence = forms::settings().support_contact();
  // An empty support sentence shows no box, but the result is still true, so the caller stops
  // either way.
  if (!sentence.empty()) forms::messagebox(gs_appname, sentence);
  return true;
}

void open_vendor_page(std::string_view page) {
  if (explain_missing_vendor_site()) return;
  run_browser(vendor_page_address(page));
}

void run_browser(std::string_view address) {
  forms::run_command_line("C:\\Program Files\\Internet Explorer\\IEXPLORE.EXE " + std::string(address));
}

}  // namespace repairdesk
