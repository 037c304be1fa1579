/*
 * Runs script events under a depth counter held in one shared state. dispatch raises the depth,
 * runs the call, ends the boundary of an outermost event, then runs the posted calls that came due
 * and, back at depth 0, frees deferred objects. Posted calls queue with the depth they came from
 * and their target's anchor, so they start after the posting event and are dropped once the target
 * is gone. The class registry and the last instances sit in the same state under lower-cased
 * names.
 */
#include "forms/core/object.h"

#include <algorithm>
#include <deque>
#include <map>
#include <exception>

#include "forms/core/text.h"

namespace forms {

namespace {

// Shares the target's anchor rather than pointing at the object, so a queued call can outlive its
// target and still notice that it is gone.
struct posted_item {
  std::shared_ptr<detail::anchor> target;
  std::function<void()> call;
  int depth;  // the dispatch depth of the event that posted it
};

// A loop that runs events while a script waits in it: its outermost events begin at `base`.
struct loop_level {
  int base = 0;
  std::string event;  // the event the running outermost event raised first
};

struct runtime_state {
  std::map<std::string, class_info> classes;
  std::map<std::string, ref<object>> last;
  std::deque<posted_item> posted;
  error_reporter reporter;
  error_reporter report_observer;
  event_boundary boundary;
  event_raiser raiser;
  std::function<void()> post_notifier;
  std::vector<std::string>* held_units = nullptr;  // reports of rolled-back units kept for one box
  int depth = 0;
  int no_drain = 0;
  // Depth at which a drain loop is running; -1 matches no real depth, so it means none.
  int draining_at = -1;
  int no_free = 0;
  // The first level, with base 0, is there from the start, so levels.back() has an entry even when
  // no loop is waiting.
  std::vector<loop_level> levels{loop_level{}};
  std::vector<std::unique_ptr<object>> graveyard;
};

runtime_state& state() {
  static runtime_state* s = new runtime_state();  // lives to the end; static objects register early
  return *s;
}

void collect_graveyard() {
  auto& s = state();
  // Freeing may close and defer further objects: take the list first, until it stays empty.
  while (s.depth == 0 && s.no_free == 0 && !s.graveyard.empty()) {
    std::vector<std::unique_ptr<object>> dead = std::move(s.graveyard);
    s.graveyard.clear();
    dead.clear();
  }
}

}  // namespace

// ---- errors ---------------------------------------------------------------------------------------

void throw_null_object(const std::string& what) { throw runtime_error(error_kind::null_object, what); }

void throw_index(long index, long upper, const std::string& what) {
  std::string text = "数组下标 " + std::to_string(index) + " 越界（上界 " + std::to_string(upper) + "）";
  if (!what.empty()) text += ": " + what;
  throw runtime_error(error_kind::index_out_of_bounds, text);
}

void throw_division_by_zero() { throw runtime_error(error_kind::division_by_zero, "除数为零"); }

// ---- object ---------------------------------------------------------------------------------------

object::object() : anchor_(std::make_shared<detail::anchor>()) { anchor_->self = this; }

// Holders of the anchor, queued calls among them, keep it alive past this point and read the null
// as "destroyed".
object::~object() { anchor_->self = nullptr; }

void object::on(std::string_view name, handler h) { events_[lower(name)] = std::move(h); }

bool object::declares_event(std::string_view name) const { return events_.count(lower(name)) != 0; }

value object::trigger_event(std::string_view name, const args& a) {
  auto it = events_.find(lower(name));
  if (it == events_.end()) return value(-1);
  auto& s = state();
  loop_level& level = s.levels.back();
  // Only the first event raised inside the outermost one names it for the boundary; later and
  // nested triggers find the name already filled. A trigger outside a dispatch leaves it empty.
  if (level.event.empty() && s.depth > level.base) level.event = qualified_name() + "." + std::string(name);
  handler h = it->second;  // the handler may replace itself while it runs
  return h(a);
}

void object::post_event(std::string_view name, args a) {
  std::string n(name);
  auto anchor = anchor_;
  post([anchor, n, a = std::move(a)] {
    // Looked up again here because the boundary's begin may run between the drain's own check and
    // this call.
    object* o = anchor->self;
    if (!o) return;
    if (state().raiser) {
      state().raiser(*o, n, a);
    } else {
      o->trigger_event(n, a);
    }
  });
}

void object::post(std::function<void()> call) {
  auto& s = state();
  // Work posted outside an event counts as depth 1, since a drain at depth 0 takes only items
  // deeper than itself.
  s.posted.push_back(posted_item{anchor_, std::move(call), std::max(s.depth, 1)});
  if (s.post_notifier) s.post_notifier();
}

const value& arg(const args& a, std::size_t i) {
  static const value none;
  return i < a.size() ? a[i] : none;
}

// An object already invalidated skips its destructor event but is still deleted. A runtime error
// from that event is reported here, so the delete below is still reached.
void destroy_object(object* o) {
  if (!o) return;
  if (o->alive()) {
    try {
      o->destructor();
    } catch (const runtime_error& e) {
      report_error(e);
    }
  }
  delete o;
}

// ---- classes --------------------------------------------------------------------------------------

void register_class(std::string_view name, class_kind kind, factory make) {
  auto& s = state();
  // The key is lower-cased while the stored name keeps its spelling; try_emplace leaves an earlier
  // registration untouched.
  s.classes.try_emplace(lower(name), class_info{std::string(name), kind, std::move(make)});
}

const class_info* find_class(std::string_view name) {
  auto& s = state();
  auto it = s.classes.find(lower(name));
  return it == s.classes.end() ? nullptr : &it->second;
}

std::optional<class_info> unregister_class(std::string_view name) {
  auto& s = state();
  auto it = s.classes.find(lower(name));
  if (it == s.classes.end()) return std::nullopt;
  class_info c = std::move(it->second);
  s.classes.erase(it);
  return c;
}

std::vector<std::string> registered_classes() {
  std::vector<std::string> r;
  for (auto& [k, v] : state().classes) r.push_back(v.name);
  return r;
}

owned<object> create_object(std::string_view name) {
  // The same as create<T>(), for a class known by its name.
  const class_info* c = find_class(name);
  if (!c) throw runtime_error(error_kind::not_found, "找不到类：" + std::string(name));
  // Moves the object under the deleter that runs the destructor event, which also applies if
  // constructor() throws below.
  owned<object> p(c->make().release());
  // Set before the constructor event, so scripts run by it already find the new object through
  // last_instance.
  set_last_instance(c->name, p.get());
  p->constructor();
  return p;
}

void set_last_instance(std::string_view class_name, object* o) { state().last[lower(class_name)] = ref<object>(o); }

ref<object> last_instance(std::string_view class_name) {
  auto& s = state();
  auto it = s.last.find(lower(class_name));
  return it == s.last.end() ? ref<object>() : it->second;
}

// ---- dispatch -------------------------------------------------------------------------------------

void set_error_reporter(error_reporter r) { state().reporter = std::move(r); }
void set_report_observer(error_reporter r) { state().report_observer = std::move(r); }

void report_error(const runtime_error& e) {
  auto& s = state();
  if (s.report_observer) s.report_observer(e);
  // While dispatch ends a failed event's boundary, unit-of-work reports are collected here instead
  // of reaching the reporter; the observer has heard them already.
  if (s.held_units && e.kind() == error_kind::unit_of_work) {
    s.held_units->push_back(e.what());
    return;
  }
  if (s.reporter) s.reporter(e);
}

void set_event_boundary(event_boundary b) { state().boundary = std::move(b); }
void set_event_raiser(event_raiser r) { state().raiser = std::move(r); }

event_loop_level::event_loop_level() {
  auto& s = state();
  // Taking the current depth as base makes the loop's own dispatches outermost: a box opened at
  // depth 1 gets base 1, so a timer event starting at depth 1 has its own begin and end.
  s.levels.push_back(loop_level{s.depth, {}});
}
event_loop_level::~event_loop_level() { state().levels.pop_back(); }

int dispatch_depth() { return state().depth; }

bool dispatch(const std::function<void()>& fn) {
  auto& s = state();
  // An index, not a reference: fn may open a loop level, and growing the vector would move its
  // elements.
  const std::size_t level = s.levels.size() - 1;
  const bool outermost = s.depth == s.levels[level].base;
  if (outermost) {
    s.levels[level].event.clear();
    if (s.boundary.begin) s.boundary.begin();
  }
  std::exception_ptr failure;  // kept whole: the reporter tells kinds of error apart by their class
  {
    // The depth falls back whatever leaves the event, also an exception we do not know.
    struct depth_guard {
      int& depth;
      explicit depth_guard(int& d) : depth(d) { ++depth; }
      ~depth_guard() { --depth; }
    } guard(s.depth);
    try {
      fn();
    } catch (const runtime_error&) {
      failure = std::current_exception();
    } catch (const std::exception& e) {
      failure = std::make_exception_ptr(runtime_error(error_kind::other, e.what()));
    }
  }
  const auto end_boundary = [&] {
    if (!outermost || !s.boundary.end) return;
    // The name is taken out and cleared before the callback, so events raised by the boundary
    // itself cannot alter it.
    const std::string event = std::move(s.levels[level].event);
    s.levels[level].event.clear();
    s.boundary.end(event);
  };
  if (failure) {
    // The failed event's unit is rolled back before the box: while a box is up other events run
    // (a timer, a posted call) and other workstations wait for our locks. One box tells both.
    std::vector<std::string> units;
    {
      // The previous collector is put back afterwards, as a boundary end can itself dispatch an
      // event that fails.
      std::vector<std::string>* const outer = s.held_units;
      s.held_units = &units;
      struct restore {
        std::vector<std::string>*& slot;
        std::vector<std::string>* was;
        ~restore() { slot = was; }
      } restore_held{s.held_units, outer};
      end_boundary();
    }
    try {
      std::rethrow_exception(failure);
    } catch (runtime_error& e) {
      for (const std::string& u : units) e.add_aftermath(u);
      report_error(e);
    }
  } else {
    end_boundary();
  }
  // When a drain at this depth launched this event, its loop picks up the newly due calls, so
  // starting another would only nest deeper with each posted call.
  if (s.draining_at != s.depth) drain_posted();
  collect_graveyard();
  return failure == nullptr;
}

no_drain::no_drain() { ++state().no_drain; }
no_drain::~no_drain() { --state().no_drain; }

void drain_posted() {
  auto& s = state();
  if (s.no_drain > 0) return;
  const int here = s.depth;
  const int outer = s.draining_at;
  s.draining_at = here;
  for (;;) {
    if (s.no_drain > 0) break;
    // Takes the oldest due call. After a nested event returns to depth 1, an item posted at depth
    // 2 is due, but one posted at depth 1 waits for the outer event to end and a drain at 0.
    auto it = std::find_if(s.posted.begin(), s.posted.end(), [here](const posted_item& p) { return p.depth > here; });
    if (it == s.posted.end()) break;
    // Taken off the queue before it runs, because the call may post, drain or discard, which would
    // invalidate the iterator; hence the fresh search each round.
    posted_item item = std::move(*it);
    s.posted.erase(it);
    if (!item.target->self) continue;  // its object is gone: the call is dropped
    dispatch(item.call);
  }
  // A nested event can drain at its own depth while an item runs here, so the enclosing drain's
  // mark has to come back.
  s.draining_at = outer;
  collect_graveyard();
}

std::size_t posted_count() { return state().posted.size(); }

void discard_posted() { state().posted.clear(); }

void set_post_notifier(std::function<void()> notify) { state().post_notifier = std::move(notify); }

// Uses a plain delete, so the destructor event is not run from here. Objects held back are freed
// by a later dispatch, drain or closing no_free_scope that finds both counters at zero.
void defer_delete(std::unique_ptr<object> o) {
  if (!o) return;
  auto& s = state();
  if (s.depth == 0 && s.no_free == 0) {
    o.reset();
    return;
  }
  s.graveyard.push_back(std::move(o));
}

no_free_scope::no_free_scope() { ++state().no_free; }
no_free_scope::~no_free_scope() {
  // Lowered first, since collect_graveyard frees nothing while the count is above zero; with
  // nested scopes only the last one to close frees.
  --state().no_free;
  collect_graveyard();
}

}  // namespace forms
