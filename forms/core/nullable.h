#pragma once
// forms::nullable<T>: a number of the scripts that may be null (a null column, SetNull, an argument
// nobody passed), with the runtime's arithmetic:
//
//   - a sum, difference, product or quotient with a null operand is null (a null stays null after
//     ±1); a null operand makes a division by zero null too, no error;
//   - decimals are exact; whole numbers stay whole under +, − and ×; a quotient is an exact decimal
//     (7 / 2 = 3.5), never cut;
//   - a comparison with a null operand is null, and a null condition is not true: `if (a > b)`
//     takes the else branch, and so does `if (!(a > b))`; and/or follow the three-valued rule
//     (false and null = false, true or null = true, otherwise null);
//   - truncate<I>(x) is what storing a result into a whole-number variable does: the whole
//     expression first, then truncated toward zero and kept in I's width (a 16-bit integer keeps
//     the low 16 bits, as the runtime's integers wrap).
//
//     forms::nullable<forms::decimal> je = dw->get_item_decimal(r, "dj");
//     forms::nullable<forms::decimal> total = je * dw->get_item_decimal(r, "sl");   // null if either is
//     std::int16_t half = forms::truncate<std::int16_t>(lx + (a - b) / 2).value_or(0);
#include <compare>
#include <concepts>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <utility>

#include "forms/core/decimal.h"
#include "forms/core/error.h"
#include "forms/core/value.h"

namespace forms {

template <class T>
class nullable;

namespace detail {
template <class T>
concept whole_number = std::is_integral_v<T> && !std::is_same_v<T, bool>;
template <class T>
concept script_number = whole_number<T> || std::is_same_v<T, decimal>;

template <class T>
struct is_nullable : std::false_type {};
template <class T>
struct is_nullable<nullable<T>> : std::true_type {};

// What an operand stands for: nullable<T> → T, std::optional<T> → T, a number → itself.
template <class X>
struct number_of {
  using type = std::decay_t<X>;
};
template <class T>
struct number_of<nullable<T>> {
  using type = T;
};
template <class T>
struct number_of<std::optional<T>> {
  using type = T;
};
template <class X>
using number_of_t = typename number_of<std::decay_t<X>>::type;

// +, −, ×: decimal when either is; otherwise a whole number of 64 bits.
template <class A, class B>
using sum_t = std::conditional_t<std::is_same_v<A, decimal> || std::is_same_v<B, decimal>, decimal, long long>;
}  // namespace detail

template <class T>
class nullable {
 public:
  using value_type = T;
  nullable() = default;  // null
  nullable(std::nullopt_t) {}
  nullable(T v) : v_(std::move(v)) {}
  template <class U>
    requires(!std::is_same_v<U, T> && std::is_convertible_v<U, T> && !detail::is_nullable<U>::value)
  nullable(U v) : v_(T(std::move(v))) {}
  nullable(std::optional<T> v) : v_(std::move(v)) {}
  template <class U>
    requires(!std::is_same_v<U, T> && std::is_convertible_v<U, T>)
  nullable(const std::optional<U>& v) {
    if (v) v_ = T(*v);
  }
  template <class U>
    requires(!std::is_same_v<U, T> && std::is_convertible_v<U, T>)
  nullable(const nullable<U>& v) {
    if (!v.is_null()) v_ = T(*v);
  }

  bool is_null() const { return !v_.has_value(); }
  // The value; using a null one this way is the runtime's conversion error.
  const T& operator*() const {
    if (!v_) throw runtime_error(error_kind::conversion, "空值被当作数值使用");
    return *v_;
  }
  T value_or(T fallback) const { return v_ ? *v_ : std::move(fallback); }
  const std::optional<T>& get() const { return v_; }
  operator std::optional<T>() const { return v_; }

  // A null or false condition is not true.
  explicit operator bool() const
    requires std::is_same_v<T, bool>
  {
    return v_.has_value() && *v_;
  }

  // As the runtime's value (a typed null when null).
  value to_value() const {
    if constexpr (std::is_same_v<T, bool>) {
      return v_ ? value(*v_) : value::null(forms::value_type::boolean);
    } else if constexpr (std::is_same_v<T, decimal>) {
      return v_ ? value(*v_) : value::null(forms::value_type::decimal);
    } else if constexpr (std::is_same_v<T, std::int16_t>) {
      return v_ ? value::integer(*v_) : value::null(forms::value_type::integer);
    } else if constexpr (sizeof(T) <= 4) {
      return v_ ? value::long_(static_cast<std::int32_t>(*v_)) : value::null(forms::value_type::long_);
    } else {
      return v_ ? value(static_cast<long long>(*v_)) : value::null(forms::value_type::longlong);
    }
  }

  template <class X>
  nullable& operator+=(const X& x) { return *this = *this + x; }
  template <class X>
  nullable& operator-=(const X& x) { return *this = *this - x; }
  template <class X>
  nullable& operator*=(const X& x) { return *this = *this * x; }
  template <class X>
    requires std::is_same_v<T, decimal>
  nullable& operator/=(const X& x) { return *this = *this / x; }

 private:
  std::optional<T> v_;
};

template <class T>
nullable(std::optional<T>) -> nullable<T>;

namespace detail {
// An operand as an optional of its number type.
template <class X>
std::optional<number_of_t<X>> operand(const X& x) {
  using D = std::decay_t<X>;
  if constexpr (is_nullable<D>::value) {
    return x.get();
  } else if constexpr (std::is_same_v<D, std::optional<number_of_t<X>>>) {
    return x;
  } else {
    return x;
  }
}
template <class X>
decimal as_decimal(const X& x) {
  if constexpr (std::is_same_v<X, decimal>) {
    return x;
  } else {
    return decimal(static_cast<long long>(x));
  }
}
// A pair of operands of which at least one is a nullable and both are numbers.
template <class A, class B>
concept nullable_operands =
    (is_nullable<std::decay_t<A>>::value || is_nullable<std::decay_t<B>>::value) &&
    script_number<number_of_t<A>> && script_number<number_of_t<B>>;
}  // namespace detail

#define FORMS_NULLABLE_ARITHMETIC(op)                                                            \
  template <class A, class B>                                                                    \
    requires detail::nullable_operands<A, B>                                                     \
  nullable<detail::sum_t<detail::number_of_t<A>, detail::number_of_t<B>>> operator op(const A& a, \
                                                                                    const B& b) { \
    using R = detail::sum_t<detail::number_of_t<A>, detail::number_of_t<B>>;                     \
    auto x = detail::operand(a);                                                                 \
    auto y = detail::operand(b);                                                                 \
    if (!x || !y) return {};                                                                     \
    if constexpr (std::is_same_v<R, decimal>) {                                                  \
      return detail::as_decimal(*x) op detail::as_decimal(*y);                                   \
    } else {                                                                                     \
      return static_cast<long long>(*x) op static_cast<long long>(*y);                           \
    }                                                                                            \
  }
FORMS_NULLABLE_ARITHMETIC(+)
FORMS_NULLABLE_ARITHMETIC(-)
FORMS_NULLABLE_ARITHMETIC(*)
#undef FORMS_NULLABLE_ARITHMETIC

// Exact: always a decimal. Division by zero (with no null operand) is the runtime's error.
template <class A, class B>
  requires detail::nullable_operands<A, B>
nullable<decimal> operator/(const A& a, const B& b) {
  auto x = detail::operand(a);
  auto y = detail::operand(b);
  if (!x || !y) return {};
  return detail::as_decimal(*x) / detail::as_decimal(*y);
}

template <class T>
  requires detail::script_number<T>
nullable<T> operator-(const nullable<T>& a) {
  if (a.is_null()) return {};
  return -*a;
}

#define FORMS_NULLABLE_COMPARISON(op)                                                   \
  template <class A, class B>                                                           \
    requires detail::nullable_operands<A, B>                                            \
  nullable<bool> operator op(const A& a, const B& b) {                                  \
    auto x = detail::operand(a);                                                        \
    auto y = detail::operand(b);                                                        \
    if (!x || !y) return {};                                                            \
    using C = detail::sum_t<detail::number_of_t<A>, detail::number_of_t<B>>;            \
    if constexpr (std::is_same_v<C, decimal>) {                                         \
      return detail::as_decimal(*x) op detail::as_decimal(*y);                          \
    } else {                                                                            \
      return static_cast<long long>(*x) op static_cast<long long>(*y);                  \
    }                                                                                   \
  }
FORMS_NULLABLE_COMPARISON(==)
FORMS_NULLABLE_COMPARISON(!=)
FORMS_NULLABLE_COMPARISON(<)
FORMS_NULLABLE_COMPARISON(<=)
FORMS_NULLABLE_COMPARISON(>)
FORMS_NULLABLE_COMPARISON(>=)
#undef FORMS_NULLABLE_COMPARISON

// NOT, AND, OR of conditions that may be null.
inline nullable<bool> operator!(const nullable<bool>& a) {
  if (a.is_null()) return {};
  return !*a;
}
inline nullable<bool> operator&&(const nullable<bool>& a, const nullable<bool>& b) {
  if ((!a.is_null() && !*a) || (!b.is_null() && !*b)) return false;
  if (a.is_null() || b.is_null()) return {};
  return true;
}
inline nullable<bool> operator||(const nullable<bool>& a, const nullable<bool>& b) {
  if ((!a.is_null() && *a) || (!b.is_null() && *b)) return true;
  if (a.is_null() || b.is_null()) return {};
  return false;
}

// Storing into a whole-number variable of type I: truncated toward zero, kept in I's width.
template <detail::whole_number I>
I truncate(const decimal& d) {
  __int128 m = d.mantissa();
  for (int s = d.scale(); s > 0; --s) m /= 10;  // toward zero
  return static_cast<I>(static_cast<std::make_unsigned_t<I>>(static_cast<unsigned __int128>(m)));
}
template <detail::whole_number I, detail::whole_number W>
I truncate(W w) {
  return static_cast<I>(static_cast<std::make_unsigned_t<I>>(static_cast<unsigned long long>(w)));
}
template <detail::whole_number I, class T>
  requires detail::script_number<T>
nullable<I> truncate(const nullable<T>& x) {
  if (x.is_null()) return {};
  return truncate<I>(*x);
}

}  // namespace forms
