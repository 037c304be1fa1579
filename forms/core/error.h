#pragma once
// Runtime errors end the running event at the dispatch boundary; the program goes on.
#include <stdexcept>
#include <string>

namespace forms {

enum class error_kind {
  null_object,       // a null or destroyed object reference was used
  index_out_of_bounds,
  division_by_zero,
  not_found,         // a class, window or control that does not exist
  conversion,        // a value of the wrong type
  external,          // an external function could not be called
  unit_of_work,      // an event ended with a unit of work of its own still open (rolled back)
  other,
};

class runtime_error : public std::runtime_error {
 public:
  runtime_error(error_kind kind, const std::string& text) : std::runtime_error(text), kind_(kind) {}
  error_kind kind() const noexcept { return kind_; }
  // What the runtime did about the failed event before it was reported (its unit rolled back).
  const std::string& aftermath() const noexcept { return aftermath_; }
  void add_aftermath(const std::string& text) {
    if (!aftermath_.empty()) aftermath_ += '\n';
    aftermath_ += text;
  }

 private:
  error_kind kind_;
  std::string aftermath_;
};

[[noreturn]] void throw_null_object(const std::string& what);
[[noreturn]] void throw_index(long index, long upper, const std::string& what = {});
[[noreturn]] void throw_division_by_zero();

}  // namespace forms
