#pragma once
// The object model of the runtime: objects with events raised by name (triggered or posted),
// references that turn invalid on destruction, creation by class name, and the dispatch boundary
// at which runtime errors end the running event and posted calls run.
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "forms/core/error.h"
#include "forms/core/ref.h"
#include "forms/core/value.h"

namespace forms {

// Declares the class's own name (ClassName()), its ancestor as `super` and itself as `this_class`.
#define FORMS_CLASS(name, base)                                  \
 public:                                                         \
  using super = base;                                            \
  using this_class = name;                                       \
  static constexpr const char* static_class_name() { return #name; } \
  std::string classname() const override { return #name; }       \
                                                                 \
 private:

enum class class_kind { nonvisual, window, menu, user_object, control };

class object {
 public:
  object();
  object(const object&) = delete;
  object& operator=(const object&) = delete;
  virtual ~object();

  virtual std::string classname() const { return "object"; }
  virtual class_kind kind() const { return class_kind::nonvisual; }

  // Events by name, case-insensitive. trigger_event runs the event now and returns its result, or
  // -1 when this object does not declare it. post_event queues it behind the running event.
  value trigger_event(std::string_view name, const args& a = {});
  void post_event(std::string_view name, args a = {});
  bool declares_event(std::string_view name) const;
  // A posted function call: runs after the running event has ended, when this object still lives.
  void post(std::function<void()> call);

  // Lifecycle events of every object; a descendant extends them by calling super first.
  virtual void constructor() {}
  virtual void destructor() {}

  std::shared_ptr<detail::anchor> anchor_ptr() const { return anchor_; }
  bool alive() const { return anchor_->self != nullptr; }

 protected:
  using handler = std::function<value(const args&)>;
  // Declares an event under a name; declaring a name again replaces the handler (a descendant that
  // replaces an ancestor's script). Extending is done in C++: the handler calls the ancestor first.
  void on(std::string_view name, handler h);
  // Invalidates every reference to this object ahead of its destruction (used by close).
  void invalidate() { anchor_->self = nullptr; }

 private:
  std::shared_ptr<detail::anchor> anchor_;
  std::unordered_map<std::string, handler> events_;
};

// Argument helpers for event handlers: an argument that was not passed is null.
const value& arg(const args& a, std::size_t i);

// ---- Creation and destruction -------------------------------------------------------------------

// Destroys an object as the runtime does: its destructor event runs first, then it is freed.
void destroy_object(object* o);
struct destroyer {
  void operator()(object* o) const { destroy_object(o); }
};
template <class T>
using owned = std::unique_ptr<T, destroyer>;

// create <class>: constructs it and runs its constructor event.
template <class T, class... A>
owned<T> create(A&&... a) {
  owned<T> p(new T(std::forward<A>(a)...));
  p->constructor();
  return p;
}

// ---- Classes by name ----------------------------------------------------------------------------

using factory = std::function<std::unique_ptr<object>()>;
struct class_info {
  std::string name;
  class_kind kind;
  factory make;
};

// Registers a class under its name (case-insensitive). Registering a name twice keeps the first.
void register_class(std::string_view name, class_kind kind, factory make);
const class_info* find_class(std::string_view name);
// Takes a class out of the registry and gives back what it was registered with (nullopt when the
// name was not registered). For tests that need a name the build does not hold.
std::optional<class_info> unregister_class(std::string_view name);
std::vector<std::string> registered_classes();
// create by class name: the runtime's "not found" error for an unknown name.
owned<object> create_object(std::string_view name);

template <class T>
struct class_registrar {
  explicit class_registrar(class_kind kind) {
    register_class(T::static_class_name(), kind, [] { return std::unique_ptr<object>(new T()); });
  }
};

// In the class's source file: registers it so that it can be opened or created by name.
#define FORMS_REGISTER(cls, kind) \
  static const ::forms::class_registrar<cls> forms_registrar_##cls(::forms::class_kind::kind)

// The global reference that a class name stands for: the last opened or created instance.
void set_last_instance(std::string_view class_name, object* o);
ref<object> last_instance(std::string_view class_name);
template <class T>
ref<T> last_instance() {
  return last_instance(T::static_class_name()).template cast<T>();
}

// ---- Dispatch boundary and posted calls ---------------------------------------------------------

// Reports a runtime error that ended an event (the UI layer shows its error box).
using error_reporter = std::function<void(const runtime_error&)>;
void set_error_reporter(error_reporter r);
void report_error(const runtime_error& e);

// Runs fn as an event that enters the scripts from outside (a window message, a timer, a posted
// item). A runtime error ends it and is reported; when it ends, the posted calls that became due
// run. Returns false when a runtime error ended it.
bool dispatch(const std::function<void()>& fn);
int dispatch_depth();

// While a no_drain guard lives (a pop-up menu's loop), no posted call runs.
class no_drain {
 public:
  no_drain();
  ~no_drain();
  no_drain(const no_drain&) = delete;
  no_drain& operator=(const no_drain&) = delete;
};

// Runs every posted call that is due at the current depth (tests call it at depth 0 to pump).
void drain_posted();
std::size_t posted_count();
// Called when a posted call has been queued, so the UI layer can wake its event loop.
void set_post_notifier(std::function<void()> notify);

// Frees an object once no event that might still use it is running (a window closed from inside
// its own event). Its references are already invalid.
void defer_delete(std::unique_ptr<object> o);

}  // namespace forms
