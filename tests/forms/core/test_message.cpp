// The message object's typed read of its object parameter.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "forms/core/message.h"
#include "forms/core/object.h"

namespace {

struct str_select {
  std::string ls_code;
};
// Has the same member as str_select, so only the type can tell the two apart.
struct st_other {
  std::string ls_code;
};

class n_holder : public forms::object {
  FORMS_CLASS(n_holder, forms::object)
};
// A derived class, so that the read can be tried both through the base and through the object's
// own class.
class n_special : public n_holder {
  FORMS_CLASS(n_special, n_holder)
};

TEST(message, parm_as_gives_what_came_back_only_when_it_is_of_that_type) {
  auto holder = forms::create<n_special>();
  auto gone = forms::create<n_holder>();
  // Taken while the object is alive and kept after reset(), so the parameter refers to an object
  // that no longer exists.
  const forms::ref<n_holder> gone_ref(gone.get());
  gone.reset();
  struct case_ {
    const char* name;
    forms::value parm;
    std::string structure_code;  // "" when parm_as<str_select> must be null
    forms::object* object;       // what parm_as<n_holder> must give
  };
  const case_ cases[] = {
      {"nothing", forms::value(), "", nullptr},
      {"a structure", forms::value::structure_of(str_select{"R0001"}), "R0001", nullptr},
      {"a null structure", forms::value::null(forms::value_type::structure), "", nullptr},
      {"a structure of another type", forms::value::structure_of(st_other{"R0001"}), "", nullptr},
      {"an object", forms::value(forms::ref<n_special>(holder.get())), "", holder.get()},
      {"a destroyed object", forms::value(gone_ref), "", nullptr},
  };
  for (const case_& c : cases) {
    SCOPED_TRACE(c.name);
    // Every call to message() reaches the same object, so it is cleared before each row and again
    // at the end, leaving nothing behind for other tests.
    forms::message().clear_parms();
    forms::message().powerobjectparm = c.parm;
    const str_select* s = forms::message().parm_as<str_select>();
    if (c.structure_code.empty()) {
      EXPECT_EQ(s, nullptr);
    } else {
      // Must stop the test here, because s is dereferenced next.
      ASSERT_NE(s, nullptr);
      EXPECT_EQ(s->ls_code, c.structure_code);
    }
    EXPECT_EQ(forms::message().parm_as<n_holder>(), c.object);
  }
  // The reference is typed as the base, yet the derived read succeeds: the object's actual class
  // decides, not the type of the reference.
  forms::message().powerobjectparm = forms::value(forms::ref<n_holder>(holder.get()));
  EXPECT_EQ(forms::message().parm_as<n_special>(), holder.get()) << "the object's own class";
  forms::message().clear_parms();
}

}  // namespace
