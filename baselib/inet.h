#pragma once
// The runtime's Internet context service ("Internet"): HTTP requests and opening web pages.
//
// geturl is a GET of an http:// or https:// address that blocks until the reply is in (no window
// message is processed meanwhile) or the wait ends: after [update] timeout seconds of the
// installation's settings (default 10) without progress. Only replies with a 2xx status count; the
// body, at most 1 MiB, is taken as UTF-8, or as GBK when it is not valid UTF-8. Nothing received is
// ever run or stored by the service.
#include <string>
#include <string_view>

#include "forms/core/object.h"

class nvo_inetresult;

class inet : public forms::object {
  FORMS_CLASS(inet, forms::object)

 public:
  // GetURL: 1 with the reply text in result.is_result; -1 (is_result untouched) for an address that
  // is not http or https, a failed or timed-out request, or a status other than 2xx.
  int geturl(std::string_view url, nvo_inetresult& result);
  // HyperlinkToURL: opens the page with the desktop's URL handler (http and https only); 1 or -1.
  int hyperlinktourl(std::string_view url);

  // The wait of geturl in milliseconds, from the settings.
  static int timeout_ms();
};

// GetContextService(name, service): "Internet" (letter case ignored) creates the service: 1;
// any other name: -1 and service left as it was.
int getcontextservice(std::string_view name, forms::owned<inet>& service);
