#pragma once
// DataStores: the DataWindow engine without a window, made from a named object or at run time
// from a SELECT.
#include <string>
#include <string_view>

#include "forms/dw/engine.h"

namespace forms {

class transaction;

class datastore : public dw_engine {
  FORMS_CLASS(datastore, dw_engine)

 public:
  datastore() = default;
  // Create(syntax, err): makes the object from a definition text (what syntax_from_sql gives, or a
  // definition's JSON). 1; -1 with err set (never empty) when the text is not a definition.
  int create(std::string_view syntax, std::string& err);
};

// SyntaxFromSQL: a definition text for the SELECT in the given presentation ("style(type=grid)",
// "style(type=freeform)", "style(type=tabular)"); the SELECT's ":name" host variables become its
// string retrieval arguments in the order of their first use. The columns and their types come
// from the database. On failure the result is "" and err the reason (never empty).
std::string syntax_from_sql(transaction& t, std::string_view sql, std::string_view presentation, std::string& err);

}  // namespace forms
