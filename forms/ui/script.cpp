/*
 * Keeps a class script and an instance script per event name, lowercased, in slots_. The first use
 * of a name registers one handler, which looks the slot up at each run, so the setters only fill
 * slots.
 */
#include "forms/ui/script.h"

#include <exception>

#include "forms/core/text.h"
#include "forms/ui/runtime_p.h"

namespace forms {

namespace {

// Notes the innermost event that a runtime error leaves, for the error report.
class event_scope {
 public:
  event_scope(const scripted_object* o, const std::string& name)
      : object_(o), name_(name), uncaught_(std::uncaught_exceptions()) {}
  ~event_scope() {
    // Comparing with the count at construction ignores an exception already unwinding when the
    // event began.
    if (std::uncaught_exceptions() > uncaught_) detail::note_error_context(object_->qualified_name(), name_);
  }

 private:
  const scripted_object* object_;
  const std::string& name_;
  int uncaught_;
};

}  // namespace

namespace detail {
value default_result() {
  const long long v = message().longparm;
  // A value outside 32 bits, such as 2147483648, stays a long long so the cast loses nothing.
  if (v >= INT32_MIN && v <= INT32_MAX) return value::long_(static_cast<std::int32_t>(v));
  return value(v);
}
}  // namespace detail

scripted_object::scripted_object() = default;
scripted_object::~scripted_object() = default;

scripted_object::slot& scripted_object::slot_for(std::string_view name) {
  const std::string key = lower(name);
  auto it = slots_.find(key);
  if (it != slots_.end()) return it->second;
  // The reference outlives later insertions, since unordered_map rehashing does not move its
  // elements.
  slot& s = slots_[key];
  on(key, [this, key](const args& a) -> value {
    event_scope scope(this, key);
    auto found = slots_.find(key);
    if (found == slots_.end()) return value(-1);
    // Copies: a script may give the event a new script while it runs.
    const detail::event_handler class_script = found->second.class_script;
    const detail::event_handler instance_script = found->second.instance_script;
    const bool replace = found->second.mode == script_mode::replace;
    value result = detail::default_result();
    // Replace mode without an instance script still runs the class script. When both run, the
    // instance result wins: class 1, instance 0 gives 0.
    if (class_script && !(instance_script && replace)) result = class_script(a);
    if (instance_script) result = instance_script(a);
    return result;
  });
  return s;
}

void scripted_object::set_class_script(std::string_view name, detail::event_handler h) {
  slot_for(name).class_script = std::move(h);
}

void scripted_object::set_instance_script(std::string_view name, detail::event_handler h, script_mode mode) {
  slot& s = slot_for(name);
  s.instance_script = std::move(h);
  s.mode = mode;
}

}  // namespace forms
