// User events declared once with FORMS_EVENT, overridden and replaced by descendants, and handlers
// that take an event's arguments as one record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/testing/ui_testing.h"
#include "forms/ui/ui.h"

namespace {

// The order in which the event scripts ran. The classes below share it, so a test that compares it
// clears it first.
std::vector<std::string> g_trace;

// Declares events in three ways: a virtual one with its body in place, a plain one, and one with
// typed arguments, the last two defined outside the class.
class w_order_base : public forms::window {
  FORMS_CLASS(w_order_base, forms::window)
 public:
  FORMS_EVENT(virtual long, ue_save, forms::value abswitch) {
    // Null is tested first so that an argument nobody passed shows in the trace as "null".
    g_trace.push_back("base save " + (abswitch.is_null() ? std::string("null") : abswitch.as_string()));
    return 1;
  }
  FORMS_EVENT(void, ue_sum);
  FORMS_EVENT(long, ue_check, long row, std::string code);
};
void w_order_base::ue_sum() { g_trace.push_back("base sum"); }
// Mixes both arguments into the result, so a lost or swapped one shows: row 3 and "AB" give 3 * 10
// + 2 = 32.
long w_order_base::ue_check(long row, std::string code) { return row * 10 + static_cast<long>(code.size()); }

class w_order : public w_order_base {
  FORMS_CLASS(w_order, w_order_base)
 public:
  // Overrides the member: the ancestor's registration runs it.
  long ue_save(forms::value abswitch) override {
    // Runs the ancestor's body first and drops its 1; the caller gets the 2 below.
    super::ue_save(abswitch);
    g_trace.push_back("order save");
    return 2;
  }
  // Declared again: replaces the ancestor's script of that name.
  FORMS_EVENT(void, ue_sum) { g_trace.push_back("order sum"); }
};

// The arguments of ue_pick as one record. from_args fills it by position, and with no arguments it
// yields 0 and an empty string.
struct pick_args {
  long row;
  std::string code;
  static pick_args from_args(const forms::args& a) { return {forms::arg(a, 0).as_long(), forms::arg(a, 1).as_string()}; }
};

TEST(UserEvents, AreDeclaredOnceAndReachedByNameOverriddenOrReplaced) {
  g_trace.clear();
  w_order w;
  // Event names match in any case, and the override's 2 comes back through the ancestor's
  // registration.
  EXPECT_EQ(w.trigger_event("UE_SAVE", {forms::value("1")}).as_long(), 2);
  EXPECT_EQ(w.trigger_event("ue_save").as_long(), 2) << "an argument nobody passed is null";
  w.trigger_event("ue_sum");
  EXPECT_EQ(w.trigger_event("ue_check", {forms::value(3), forms::value("AB")}).as_long(), 32);
  // A name without a script gives -1.
  EXPECT_EQ(w.trigger_event("ue_nothing").as_long(), -1);
  // Each ue_save leaves two entries, base before order, while ue_sum leaves only the descendant's.
  EXPECT_EQ(g_trace, (std::vector<std::string>{"base save 1", "order save", "base save null", "order save", "order sum"}));

  g_trace.clear();
  w_order_base b;
  // The descendant's replacement of ue_sum does not reach an object of the base class.
  b.trigger_event("ue_sum");
  EXPECT_EQ(b.trigger_event("ue_save", {forms::value("0")}).as_long(), 1);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"base sum", "base save 0"}));
}

TEST(UserEvents, AHandlerMayTakeTheArgumentsAsOneRecord) {
  w_order w;
  std::string seen;
  w.script("ue_pick", [&](const pick_args& e) -> long {
    seen = e.code;
    return e.row;
  });
  EXPECT_EQ(w.trigger_event("ue_pick", {forms::value(7), forms::value("C0042")}).as_long(), 7);
  EXPECT_EQ(seen, "C0042");
  EXPECT_EQ(w.trigger_event("ue_pick").as_long(), 0) << "arguments not passed read as their empty values";
}

class w_poster : public forms::window {
  FORMS_CLASS(w_poster, forms::window)
 public:
  forms::commandbutton* cb_1;
  // Starts at -1 so that a handler that never ran differs from one that saw the reset value 0.
  long long longparm_seen = -1;
  forms::ref<forms::window> opened;
  w_poster() {
    resize(1500, 900);
    cb_1 = add<forms::commandbutton>("cb_1", 100, 100, 400, 92);
  }
  FORMS_EVENT(void, ue_later) {
    longparm_seen = forms::message().longparm;
    opened = forms::open("w_order_base");
  }
};
FORMS_REGISTER(w_poster, window);
// Registered because ue_later opens this class by its name as a string.
FORMS_REGISTER(w_order_base, window);

TEST(UserEvents, APostedEventIsRaisedAsEveryOtherEvent) {
  auto a = forms::open<w_poster>();
  auto b = forms::open("w_poster").cast<w_poster>();
  ASSERT_TRUE(a && b);
  // A's button posts B's event and leaves a long value in message.
  a->cb_1->script("clicked", [b] {
    b->post_event("ue_later");
    forms::message().longparm = 5;
  });
  forms::testing::click(*a->cb_1);
  // Lets the posted event run before its effects are checked.
  forms::testing::pump();
  EXPECT_EQ(b->longparm_seen, 0) << "the long value is reset before the posted event";
  ASSERT_TRUE(b->opened);
  // The parent is b although a's button posted the event.
  EXPECT_EQ(b->opened->parentwindow().get(), b.get()) << "it runs as an event of its own window";
  forms::testing::close_all_windows();
}

}  // namespace
