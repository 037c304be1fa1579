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
  // How reports name this object ("w_login_mr", "w_login_mr.cb_1").
  virtual std::string qualified_name() const { return classname(); }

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

void set_last_instance(std::string_view class_name, object* o);

// create <class>: constructs it, makes it the object its class's global reference holds (as
// create_object does), and runs its constructor event.
template <class T, class... A>
owned<T> create(A&&... a) {
  owned<T> p(new T(std::forward<A>(a)...));
  set_last_instance(p->classname(), p.get());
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

// Reports a runtime error that ended an event (the UI layer shows its error box). The observer, when
// set, hears every report first (the tests turn some into failures).
using error_reporter = std::function<void(const runtime_error&)>;
void set_error_reporter(error_reporter r);
void set_report_observer(error_reporter r);
void report_error(const runtime_error& e);

// Runs fn as an event that enters the scripts from outside (a window message, a timer, a posted
// item). A runtime error ends it and is reported; when it ends, the posted calls that became due
// run. Returns false when a runtime error ended it.
bool dispatch(const std::function<void()>& fn);
int dispatch_depth();

// The outermost events. A dispatch that begins when no event runs — or, inside a loop that runs
// events while a script waits in it (a response window, a message box, yield), when no event of that
// loop runs — is an outermost event: nothing of it may outlive it. The boundary hears each one
// begin and end (also when a runtime error or a halt ended it), with the name of the event it ran
// ("w_order.cb_save.clicked"; empty when it raised none).
struct event_boundary {
  std::function<void()> begin;
  std::function<void(const std::string& event)> end;
};
void set_event_boundary(event_boundary b);
// Held by a loop that runs events while a script waits in it.
class event_loop_level {
 public:
  event_loop_level();
  ~event_loop_level();
  event_loop_level(const event_loop_level&) = delete;
  event_loop_level& operator=(const event_loop_level&) = delete;
};

// How a posted event is raised: the UI layer raises it as every other event (its per-event resets);
// without one, trigger_event.
using event_raiser = std::function<void(object& target, const std::string& name, const args& a)>;
void set_event_raiser(event_raiser r);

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
// Drops every posted call that has not run yet (a fresh start of the runtime, forms/testing).
void discard_posted();
// Called when a posted call has been queued, so the UI layer can wake its event loop.
void set_post_notifier(std::function<void()> notify);

// Frees an object once no event at all runs and no no_free_scope is held: a window closed from
// inside its own event, or from a nested one while an outer event of it still runs (one waiting in
// a message box), is freed only then. Its references are already invalid. The one rule by which the
// runtime frees what it closes.
void defer_delete(std::unique_ptr<object> o);
// While one lives, nothing deferred is freed, also at depth 0: held across the runtime's own
// operations that raise events on objects they go on using (opening and closing windows).
class no_free_scope {
 public:
  no_free_scope();
  ~no_free_scope();
  no_free_scope(const no_free_scope&) = delete;
  no_free_scope& operator=(const no_free_scope&) = delete;
};

}  // namespace forms
