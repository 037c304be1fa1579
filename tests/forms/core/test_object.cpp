// Objects, events by name, posted calls and the dispatch boundary.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/core/object.h"

namespace {

using forms::args;
using forms::value;

// Filled by the probe's scripts and hooks and by the test bodies themselves, so one list shows the
// order between them. It outlives the single test, which is why SetUp has to clear it.
std::vector<std::string> g_trace;

class probe : public forms::object {
  FORMS_CLASS(probe, forms::object)
 public:
  probe() {
    on("ue_echo", [](const args& a) { return forms::arg(a, 0); });
    // The script captures this, so label is read when the event runs, not when it is declared, and
    // a probe must stay where it is while its scripts can still be called.
    on("ue_trace", [this](const args& a) {
      g_trace.push_back(label + ":" + forms::arg(a, 0).as_string());
      return value(1);
    });
  }
  // Runs for objects made by forms::create or create_object, not for a plain probe on the stack:
  // tests with such a probe expect traces without "p:constructor".
  void constructor() override { g_trace.push_back(label + ":constructor"); }
  void destructor() override { g_trace.push_back("destructor"); }
  void declare(const std::string& name, handler h) { on(name, std::move(h)); }
  std::string label = "p";
};
FORMS_REGISTER(probe, nonvisual);

// Hands the reporter a pointer to itself, so it has to stay in place for as long as it is
// installed. The destructor takes the reporter away again; otherwise an error in a later test
// would be written into a dead vector.
struct collected_errors {
  std::vector<std::string> texts;
  collected_errors() {
    forms::set_error_reporter([this](const forms::runtime_error& e) { texts.push_back(e.what()); });
  }
  ~collected_errors() { forms::set_error_reporter(nullptr); }
};

class ObjectTest : public ::testing::Test {
 protected:
  void SetUp() override { g_trace.clear(); }
};

TEST_F(ObjectTest, EventsAreFoundByNameWithoutRegardToCase) {
  probe p;
  for (const char* name : {"ue_echo", "UE_ECHO", "Ue_Echo"}) {
    EXPECT_EQ(p.trigger_event(name, {value(7)}).as_long(), 7) << name;
  }
  EXPECT_TRUE(p.declares_event("UE_TRACE"));
}

TEST_F(ObjectTest, UndeclaredEventDoesNothingAndReturnsMinusOne) {
  probe p;
  // The answer -1 lets a caller tell an undeclared event from one whose script returned 0 or 1;
  // posting the same name is just as silent when the queue is drained.
  EXPECT_EQ(p.trigger_event("ue_gettime").as_long(), -1);
  p.post_event("ue_gettime");
  forms::drain_posted();
  EXPECT_TRUE(g_trace.empty());
}

TEST_F(ObjectTest, ArgumentsNotPassedAreNull) {
  probe p;
  value v = p.trigger_event("ue_echo");
  EXPECT_TRUE(v.is_null());
}

TEST_F(ObjectTest, DeclaringAgainReplacesTheScript) {
  probe p;
  // The constructor's ue_echo would have returned the argument 1, so 42 shows that the second
  // script runs instead of the first, not after it.
  p.declare("ue_echo", [](const args&) { return value(42); });
  EXPECT_EQ(p.trigger_event("ue_echo", {value(1)}).as_long(), 42);
}

TEST_F(ObjectTest, PostedEventsRunInOrderAfterTheRunningEventHasEnded) {
  probe p;
  // dispatch runs the callable first and the queue afterwards, in posting order. That is why
  // "event end" stands before both posted texts although it was pushed last.
  forms::dispatch([&] {
    p.post_event("ue_trace", {value("first")});
    p.post_event("ue_trace", {value("second")});
    g_trace.push_back("event end");
  });
  EXPECT_EQ(g_trace, (std::vector<std::string>{"event end", "p:first", "p:second"}));
  EXPECT_EQ(forms::posted_count(), 0u);
}

TEST_F(ObjectTest, NestedDispatchRunsOnlyWhatItsOwnEventsPosted) {
  // A modal loop inside an event dispatches further events; what they post runs when they end,
  // while what the outer event posted waits for the outer event.
  probe p;
  forms::dispatch([&] {
    p.post_event("ue_trace", {value("outer")});
    // The inner dispatch drains before it returns, so "p:inner" is in the trace before the outer
    // event goes on. "outer" was queued earlier and is still left alone, as it belongs to the
    // event that has not ended.
    forms::dispatch([&] { p.post_event("ue_trace", {value("inner")}); });
    g_trace.push_back("outer continues");
  });
  EXPECT_EQ(g_trace, (std::vector<std::string>{"p:inner", "outer continues", "p:outer"}));
}

TEST_F(ObjectTest, NothingPostedRunsWhileAPopupMenuIsOpen) {
  probe p;
  forms::dispatch([&] {
    p.post_event("ue_trace", {value("queued before the menu")});
    {
      // Works by scope: queued calls are held back until the block closes, and then the outer
      // dispatch runs them in posting order, the one from before the menu first. Without it the
      // timer's dispatch would have run its own post at once.
      forms::no_drain menu_loop;
      // A timer firing inside the menu's loop is dispatched, but runs nothing queued.
      forms::dispatch([&] { p.post_event("ue_trace", {value("from the timer")}); });
      g_trace.push_back("menu closed");
    }
    g_trace.push_back("clicked ran");
  });
  EXPECT_EQ(g_trace, (std::vector<std::string>{"menu closed", "clicked ran", "p:queued before the menu",
                                               "p:from the timer"}));
}

TEST_F(ObjectTest, PostedCallsOfAPostedEventRunAfterIt) {
  probe p;
  // What a posted event posts goes to the end of the queue, behind "second", yet the same
  // drain_posted call still reaches it.
  p.declare("ue_chain", [&](const args&) {
    p.post_event("ue_trace", {value("posted by the posted")});
    g_trace.push_back("chain");
    return value(0);
  });
  p.post_event("ue_chain");
  p.post_event("ue_trace", {value("second")});
  forms::drain_posted();
  EXPECT_EQ(g_trace, (std::vector<std::string>{"chain", "p:second", "p:posted by the posted"}));
}

TEST_F(ObjectTest, RuntimeErrorEndsTheEventAndIsReportedTheProgramGoesOn) {
  collected_errors errors;
  probe p;
  // The return type is spelled out because the body has no return statement; the lambda would
  // otherwise return void and could not serve as a script.
  p.declare("ue_fail", [&](const args&) -> value {
    g_trace.push_back("before");
    forms::throw_division_by_zero();
  });
  // The error leaves ue_fail and the event that triggered it, so "never" is not pushed. dispatch
  // catches it, reports it once and returns false, and still runs what had been posted before the
  // failure.
  bool ok = forms::dispatch([&] {
    p.post_event("ue_trace", {value("still runs")});
    p.trigger_event("ue_fail");
    g_trace.push_back("never");
  });
  EXPECT_FALSE(ok);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"before", "p:still runs"}));
  ASSERT_EQ(errors.texts.size(), 1u);
  EXPECT_EQ(errors.texts[0], "除数为零");
}

TEST_F(ObjectTest, ReferencesTurnInvalidWhenTheObjectIsDestroyed) {
  collected_errors errors;
  forms::ref<probe> r;
  {
    auto p = forms::create<probe>();
    // The reference does not own the object: p does, and the end of the block destroys it.
    r = p.get();
    EXPECT_TRUE(forms::isvalid(r));
    EXPECT_EQ(r->label, "p");
  }
  EXPECT_FALSE(forms::isvalid(r));
  EXPECT_EQ(r.get(), nullptr);
  // Going through an invalid reference raises a runtime error, which dispatch turns into a report
  // and a false result like that of any other failing event.
  bool ok = forms::dispatch([&] { r->label = "x"; });
  EXPECT_FALSE(ok);
  ASSERT_EQ(errors.texts.size(), 1u);
  EXPECT_EQ(errors.texts[0], "空对象引用");
  EXPECT_EQ(g_trace, (std::vector<std::string>{"p:constructor", "destructor"}));
}

TEST_F(ObjectTest, PostedCallsToADestroyedObjectAreDropped) {
  auto p = forms::create<probe>();
  p->post_event("ue_trace", {value("lost")});
  // Destroyed between posting and draining: the queued call must notice that its target is gone,
  // so no "p:lost" appears.
  p.reset();
  forms::drain_posted();
  EXPECT_EQ(g_trace, (std::vector<std::string>{"p:constructor", "destructor"}));
}

TEST_F(ObjectTest, ClassesAreCreatedByName) {
  auto o = forms::create_object("PROBE");
  ASSERT_TRUE(o);
  EXPECT_EQ(o->classname(), "probe");
  EXPECT_EQ(forms::last_instance<probe>().get(), o.get());
  EXPECT_EQ(g_trace, (std::vector<std::string>{"p:constructor"}));
  EXPECT_NE(forms::find_class("probe"), nullptr);
  // create<T>() is the same as creation by the class's name.
  auto typed = forms::create<probe>();
  EXPECT_EQ(forms::last_instance<probe>().get(), typed.get());
  typed.reset();
  // o, an older probe, is still alive here, so last_instance does not fall back to an earlier
  // object once the newest is gone.
  EXPECT_FALSE(forms::last_instance<probe>()) << "invalid once it is destroyed";
}

TEST_F(ObjectTest, UnknownClassNameIsTheRuntimeError) {
  try {
    forms::create_object("w_nowhere");
    // Without this line the test would pass when nothing is thrown at all.
    FAIL() << "no error";
  } catch (const forms::runtime_error& e) {
    EXPECT_EQ(e.kind(), forms::error_kind::not_found);
    EXPECT_NE(std::string(e.what()).find("w_nowhere"), std::string::npos);
  }
}

TEST_F(ObjectTest, CastToAnotherClassIsInvalidWhenTheClassDiffers) {
  probe p;
  forms::ref<forms::object> r(&p);
  EXPECT_TRUE(r.cast<probe>().valid());
  // Derives from the same base as probe, so the cast has to look at the object's actual class and
  // not just at the common base.
  struct other : forms::object {};
  EXPECT_FALSE(r.cast<other>().valid());
}

TEST_F(ObjectTest, DeferredDeletionWaitsForTheEventThatClosedIt) {
  forms::ref<probe> r;
  forms::dispatch([&] {
    auto p = std::make_unique<probe>();
    r = p.get();
    // Ownership passes to the deferred list, and r only watches. The object lives until the
    // outermost dispatch has ended.
    forms::defer_delete(std::move(p));
    EXPECT_TRUE(r.valid());  // still usable while its own event runs
    forms::dispatch([] {});  // a nested event ending does not free it
    EXPECT_TRUE(r.valid());
  });
  EXPECT_FALSE(r.valid());
  // With no event running, a no-free scope keeps it until the scope ends.
  {
    forms::no_free_scope keep;
    auto p = std::make_unique<probe>();
    r = p.get();
    forms::defer_delete(std::move(p));
    // This dispatch is the outermost one and would free the object at its end if keep were not in
    // scope.
    forms::dispatch([] {});
    EXPECT_TRUE(r.valid());
  }
  EXPECT_FALSE(r.valid());
}

}  // namespace
