// Libraries opened at their first use: a function found is the library's own; a library or a
// function that is not there binds nothing and says why.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>

#include "forms/sys/shared_library.h"

namespace {

TEST(shared_library, binds_a_function_of_a_library_of_the_system) {
  forms::shared_library lib("libz.so.1");
  const char* (*version)() = nullptr;
  ASSERT_TRUE(lib.bind(version, "zlibVersion")) << lib.error();
  ASSERT_NE(version, nullptr);
  EXPECT_EQ(std::strncmp(version(), "1.", 2), 0) << version();
}

TEST(shared_library, what_is_not_there_binds_nothing_and_says_why) {
  struct row {
    const char* soname;
    const char* function;
  };
  const row rows[] = {
      {"libnot-installed-here.so.9", "anything"},  // no such library
      {"libz.so.1", "no_such_function_in_zlib"},   // the library without the function
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.soname);
    forms::shared_library lib(r.soname);
    void (*fn)() = +[] {};  // set before: a failed bind clears it
    EXPECT_FALSE(lib.bind(fn, r.function));
    EXPECT_EQ(fn, nullptr);
    EXPECT_FALSE(lib.error().empty());
    // Asked again: the same answer, the library not tried twice.
    EXPECT_FALSE(lib.bind(fn, r.function));
  }
}

}  // namespace

// A module of our own is found beside our libraries and gives its table of calls once; a module
// that is not there, or has no such entry, gives none and says why.
TEST(module, our_own_is_found_beside_our_libraries_and_a_missing_one_says_why) {
  struct calls;
  forms::module<calls> net("libforms_net.so", "forms_net_calls");
  const calls* first = net.calls();
  ASSERT_NE(first, nullptr) << net.error();
  EXPECT_EQ(net.calls(), first);

  for (const auto& [soname, entry] : {std::pair{"libforms_not_built.so", "forms_net_calls"},
                                      std::pair{"libforms_net.so", "forms_no_such_entry"}}) {
    SCOPED_TRACE(entry);
    forms::module<calls> m(soname, entry);
    EXPECT_EQ(m.calls(), nullptr);
    EXPECT_FALSE(m.error().empty());
  }
}
