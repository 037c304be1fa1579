#pragma once
// Objects whose events are scripts: the base of the application object, windows, controls and
// menus.
//
// Class scripts: a class declares its user events with FORMS_EVENT (below), which names each once,
// or with event(name, handler) in its constructor (a lambda, or an event declared under another name
// than its member); the standard events of the runtime's classes are virtual functions named
// on_<event> (on_open, on_clicked ...) already declared, so a descendant overrides the virtual and
// calls super::on_open() first to extend it.
//
// Instance scripts: script(name, fn) gives one object its own script for an event: it runs after
// the class's script (extending it), or instead of it with script_mode::replace; an object has one
// script per event, so giving it another replaces the first. A name the class does not declare
// becomes a user event of that object. This is how a window scripts its controls:
//
//     cb_ok->script("clicked", [this] { sign_in(); });
//     ddlb_1->script("selectionchanged", [this](int index) { show_name(); });
//
// Handlers are plain callables. Their parameters are converted from the event's arguments (an
// argument not passed is null: 0, "" or false for a plain C++ type, a null forms::value for a
// `forms::value` parameter); a handler may also take `const forms::args&` whole, or one record of the
// event's arguments that has a static from_args (the grid events' records, forms/dwui/dw_events.h).
// What it returns is the event's result; a handler returning void leaves the runtime's default
// result, the long value of `message` (reset to 0 before every event the runtime raises).
#include <cstdint>
#include <climits>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "forms/core/decimal.h"
#include "forms/core/message.h"
#include "forms/core/object.h"
#include "forms/core/value.h"

namespace forms {

enum class script_mode { extend, replace };

namespace detail {

using event_handler = std::function<value(const args&)>;

template <class T>
std::decay_t<T> arg_as(const value& v) {
  using U = std::decay_t<T>;
  if constexpr (std::is_same_v<U, value>) {
    return v;
  } else if constexpr (std::is_same_v<U, bool>) {
    return v.as_bool();
  } else if constexpr (std::is_same_v<U, std::string>) {
    return v.as_string();
  } else if constexpr (std::is_same_v<U, decimal>) {
    return v.as_decimal();
  } else if constexpr (std::is_floating_point_v<U>) {
    return static_cast<U>(v.get_double().value_or(0));
  } else if constexpr (std::is_integral_v<U>) {
    return static_cast<U>(v.as_long());
  } else if constexpr (std::is_same_v<U, ref<object>>) {
    return v.get_object();
  } else {
    static_assert(sizeof(U) == 0, "an event parameter must be a value, a number, a string, a decimal or bool");
  }
}

template <class R>
value to_value(R&& r) {
  using U = std::decay_t<R>;
  if constexpr (std::is_same_v<U, value>) {
    return std::forward<R>(r);
  } else if constexpr (std::is_same_v<U, bool> || std::is_same_v<U, std::string> ||
                       std::is_same_v<U, decimal> || std::is_same_v<U, double>) {
    return value(std::forward<R>(r));
  } else if constexpr (std::is_same_v<U, std::int16_t>) {
    return value::integer(r);
  } else if constexpr (std::is_integral_v<U>) {
    const long long x = static_cast<long long>(r);
    if (x >= INT32_MIN && x <= INT32_MAX) return value::long_(static_cast<std::int32_t>(x));
    return value(x);
  } else {
    static_assert(sizeof(U) == 0, "an event result must be a value, a number, a string, a decimal or bool");
  }
}

// The result of an event whose script sets none.
value default_result();

template <class R, class... A, std::size_t... I>
event_handler make_handler(std::function<R(A...)> f, std::index_sequence<I...>) {
  return [f = std::move(f)](const args& a) -> value {
    if constexpr (std::is_void_v<R>) {
      f(arg_as<A>(arg(a, I))...);
      return default_result();
    } else {
      return to_value(f(arg_as<A>(arg(a, I))...));
    }
  };
}

// A record of an event's arguments that a handler may take whole (forms/dwui/dw_events.h).
template <class E>
concept event_arguments = requires(const args& a) {
  { std::decay_t<E>::from_args(a) } -> std::same_as<std::decay_t<E>>;
};

template <class R, class... A>
event_handler make_handler(std::function<R(A...)> f) {
  if constexpr (sizeof...(A) == 1 && (event_arguments<A> && ...)) {
    return [f = std::move(f)](const args& a) -> value {
      if constexpr (std::is_void_v<R>) {
        f(std::decay_t<A>::from_args(a)...);
        return default_result();
      } else {
        return to_value(f(std::decay_t<A>::from_args(a)...));
      }
    };
  } else if constexpr (sizeof...(A) == 1 && (std::is_same_v<std::decay_t<A>, args> && ...)) {
    return [f = std::move(f)](const args& a) -> value {
      if constexpr (std::is_void_v<R>) {
        f(a);
        return default_result();
      } else {
        return to_value(f(a));
      }
    };
  } else {
    return make_handler(std::move(f), std::index_sequence_for<A...>{});
  }
}

template <class F>
event_handler to_handler(F f) {
  return make_handler(std::function{std::move(f)});
}

// A member function of `self` as an event handler.
template <class C, class R, class... A>
event_handler member_handler(C* self, R (C::*member)(A...)) {
  return make_handler(
      std::function<R(A...)>([self, member](A... a) -> R { return (self->*member)(std::forward<A>(a)...); }));
}

class event_binder;
}  // namespace detail

// Declares a user event of a class, naming it once: the member function `name` with the result and
// parameters given, registered as the class script of the event "name" when an object is made (after
// the ancestors' events, before the class's constructor body):
//
//     class w_order : public w_public_window {
//       FORMS_CLASS(w_order, w_public_window)
//      public:
//       FORMS_EVENT(long, ue_save, forms::value abswitch);   // long ue_save(forms::value abswitch)
//       FORMS_EVENT(virtual void, ue_sum) {}                  // a body may follow
//     };
//     long w_order::ue_save(forms::value abswitch) { ... }
//
// `virtual` in the result lets descendants override the member instead (the event then runs the
// descendant's override); a descendant that declares the same name again replaces the ancestor's
// script. Events of the runtime's own classes (open, clicked …) are the on_<event> virtuals.
#define FORMS_EVENT(result, name, ...)                                                                  \
  [[no_unique_address]] ::forms::detail::event_binder forms_event_##name##_{this, #name, &this_class::name}; \
  result name(__VA_ARGS__)

class scripted_object : public object {
  FORMS_CLASS(scripted_object, object)

 public:
  scripted_object();
  ~scripted_object() override;

  // Gives this object its own script for the event `name` (see above).
  template <class F>
  void script(std::string_view name, F fn, script_mode mode = script_mode::extend) {
    set_instance_script(name, detail::to_handler(std::move(fn)), mode);
  }
  void set_instance_script(std::string_view name, detail::event_handler h, script_mode mode = script_mode::extend);


 protected:
  // Declares the class's script of an event; declaring a name again replaces it (a descendant that
  // replaces an ancestor's script).
  template <class F>
  void event(std::string_view name, F fn) {
    set_class_script(name, detail::to_handler(std::move(fn)));
  }
  template <class C, class R, class... A>
  void event(std::string_view name, R (C::*member)(A...)) {
    set_class_script(name, detail::member_handler(static_cast<C*>(this), member));
  }
  void set_class_script(std::string_view name, detail::event_handler h);

 private:
  friend class detail::event_binder;
  struct slot {
    detail::event_handler class_script;
    detail::event_handler instance_script;
    script_mode mode = script_mode::extend;
  };
  slot& slot_for(std::string_view name);
  std::unordered_map<std::string, slot> slots_;
};

namespace detail {
// What FORMS_EVENT leaves in the class: registers the member as the event's class script.
class event_binder {
 public:
  template <class C, class R, class... A>
  event_binder(C* self, const char* name, R (C::*member)(A...)) {
    static_cast<scripted_object*>(self)->set_class_script(name, member_handler(self, member));
  }
};
}  // namespace detail

}  // namespace forms
