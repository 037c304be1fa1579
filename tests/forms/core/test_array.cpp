// forms::array: 1-based, growing by one at upper_bound() + 1, the index error elsewhere.
#include <gtest/gtest.h>

#include <string>

#include "forms/core/array.h"
#include "forms/core/error.h"

namespace {

// The initializer on qty gives a newly made element a known value, which the growth test reads
// back as 0.
struct str_pick {
  std::string code;
  long qty = 0;
};

TEST(array, indexes_from_one_and_grows_only_at_the_next_index) {
  struct case_ {
    long index;
    bool through_const;
    bool ok;
    long upper_after;
  };
  // On {"A", "B", "C"}.
  const case_ cases[] = {
      {1, false, true, 3}, {3, false, true, 3}, {3, true, true, 3},
      {4, false, true, 4},                        // the next index adds an element
      {4, true, false, 3},                        // ... but not when only read through const
      {5, false, false, 3}, {0, false, false, 3}, {-1, false, false, 3}, {0, true, false, 3},
  };
  for (const case_& c : cases) {
    SCOPED_TRACE("index " + std::to_string(c.index) + (c.through_const ? " (const)" : ""));
    // Built anew for every row, because reading index 4 through the non-const operator changes the
    // array.
    forms::array<std::string> a{"A", "B", "C"};
    try {
      // The cast selects the const operator[], which must throw at index 4, where the non-const
      // one appends.
      const std::string got = c.through_const ? static_cast<const forms::array<std::string>&>(a)[c.index] : a[c.index];
      EXPECT_TRUE(c.ok);
      // Index 3 gives 'A' + 3 - 1 = 'C'; index 4 is the element just added, an empty string.
      EXPECT_EQ(got, c.index == 4 ? "" : std::string(1, static_cast<char>('A' + c.index - 1)));
    } catch (const forms::runtime_error& e) {
      EXPECT_FALSE(c.ok);
      EXPECT_EQ(e.kind(), forms::error_kind::index_out_of_bounds);
    }
    EXPECT_EQ(a.upper_bound(), c.upper_after) << "a failed access leaves the array as it was";
  }
}

TEST(array, grows_from_empty_one_element_at_a_time) {
  forms::array<str_pick> picks;
  EXPECT_EQ(forms::upperbound(picks), 0) << "an empty array: nothing picked";
  EXPECT_TRUE(picks.empty());
  for (long i = 1; i <= 3; ++i) {
    // Indexing one past the end creates the element, and the assignment then fills it, so
    // upper_bound() equals i after each pass.
    picks[picks.upper_bound() + 1].code = "P" + std::to_string(i);
    EXPECT_EQ(picks[i].qty, 0) << "a new element starts from its type's initial value";
  }
  picks.append({"P4", 2});
  EXPECT_EQ(picks.upper_bound(), 4);
  std::string codes;
  for (const str_pick& p : picks) codes += p.code;
  EXPECT_EQ(codes, "P1P2P3P4");
  // With four elements only index 5 could grow the array; 6 would leave a gap, so it throws.
  EXPECT_THROW(picks[6].code = "P6", forms::runtime_error);
  picks.clear();
  EXPECT_EQ(picks.upper_bound(), 0);
}

}  // namespace
