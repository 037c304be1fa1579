#pragma once
// Classes of the application's other libraries that the globals are typed with. Only u_engine is
// ever created (at start-up); the others exist so that the globals and fields of their type can be
// declared, and do nothing.
#include "forms/core/object.h"

class u_engine : public forms::object {
  FORMS_CLASS(u_engine, forms::object)
};

class nvo_bubblehelp : public forms::object {
  FORMS_CLASS(nvo_bubblehelp, forms::object)
};

class datawin_report : public forms::object {
  FORMS_CLASS(datawin_report, forms::object)
};

class n_cst_function : public forms::object {
  FORMS_CLASS(n_cst_function, forms::object)
};

class n_cst_appmanager : public forms::object {
  FORMS_CLASS(n_cst_appmanager, forms::object)
};

class n_cst_exfuction : public forms::object {
  FORMS_CLASS(n_cst_exfuction, forms::object)
};

class nu_tooltip : public forms::object {
  FORMS_CLASS(nu_tooltip, forms::object)
};

class n_dwfunction : public forms::object {
  FORMS_CLASS(n_dwfunction, forms::object)
};

class n_printer : public forms::object {
  FORMS_CLASS(n_printer, forms::object)
};

class nvo_public_function : public forms::object {
  FORMS_CLASS(nvo_public_function, forms::object)
};

class u_dw_base : public forms::object {
  FORMS_CLASS(u_dw_base, forms::object)
};
