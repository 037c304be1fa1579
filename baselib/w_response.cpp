/*
 * Makes each window derived from it modal by setting the response type at construction.
 */
#include "baselib/w_response.h"

w_response::w_response() { set_windowtype(forms::window_type::response); }

FORMS_REGISTER(w_response, window);
