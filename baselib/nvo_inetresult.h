#pragma once
// The result object of an Internet request (inet::geturl): the reply text lands in is_result.
#include <string>

#include "forms/core/object.h"

class nvo_inetresult : public forms::object {
  FORMS_CLASS(nvo_inetresult, forms::object)

 public:
  std::string is_result;
};
