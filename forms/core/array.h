#pragma once
// forms::array<T>: the scripts' unbounded arrays. Indexes start at 1; upper_bound() is the highest
// index in use (0 for an empty array, which the scripts read as "nothing"). Assigning to element
// upper_bound() + 1 adds it, starting from its type's initial value ("" / 0 / false / an empty
// structure), so `a[a.upper_bound() + 1] = x` and `a[n + 1].field = x` grow the array by one.
// Any other index outside 1 … upper_bound() is the runtime's index error
// (forms::runtime_error, error_kind::index_out_of_bounds), which ends the running event and
// leaves the array as it was.
//
// Through a non-const array, operator[] at upper_bound() + 1 adds the element whether it is then
// written or read; read through a const array (or get()) where that must be the index error.
#include <cstddef>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "forms/core/error.h"

namespace forms {

template <class T>
class array {
 public:
  using value_type = T;
  using iterator = typename std::vector<T>::iterator;
  using const_iterator = typename std::vector<T>::const_iterator;

  array() = default;
  array(std::initializer_list<T> init) : items_(init) {}

  long lower_bound() const { return 1; }
  long upper_bound() const { return static_cast<long>(items_.size()); }
  bool empty() const { return items_.empty(); }

  T& operator[](long i) {
    if (i == upper_bound() + 1) {
      items_.emplace_back();
      return items_.back();
    }
    check(i);
    return items_[static_cast<std::size_t>(i - 1)];
  }
  const T& operator[](long i) const {
    check(i);
    return items_[static_cast<std::size_t>(i - 1)];
  }
  const T& get(long i) const { return (*this)[i]; }

  // a[a.upper_bound() + 1] = v.
  void append(T v) { items_.push_back(std::move(v)); }
  void clear() { items_.clear(); }

  iterator begin() { return items_.begin(); }
  iterator end() { return items_.end(); }
  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }
  const std::vector<T>& items() const { return items_; }

  friend bool operator==(const array& a, const array& b) { return a.items_ == b.items_; }

 private:
  void check(long i) const {
    if (i < 1 || i > upper_bound()) throw_index(i, upper_bound());
  }
  std::vector<T> items_;
};

// UpperBound(a).
template <class T>
long upperbound(const array<T>& a) {
  return a.upper_bound();
}

}  // namespace forms
