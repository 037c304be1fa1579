#pragma once
// References to runtime objects. A reference turns invalid when its object is destroyed, so a
// script can test it (isvalid) and using an invalid one is the runtime's null-object error.
#include <memory>
#include <string>

namespace forms {

class object;
[[noreturn]] void throw_null_object(const std::string& what);

namespace detail {
struct anchor {
  object* self = nullptr;
};
}  // namespace detail

template <class T = object>
class ref {
 public:
  ref() = default;
  ref(std::nullptr_t) {}
  ref(T* p) {  // NOLINT: implicit, as a script assigns an object to a reference
    if (p) {
      anchor_ = p->anchor_ptr();
      ptr_ = p;
    }
  }
  template <class U>
  ref(const ref<U>& other) : anchor_(other.anchor_), ptr_(other.get()) {}  // upcast

  bool valid() const { return anchor_ && anchor_->self != nullptr; }
  explicit operator bool() const { return valid(); }
  T* get() const { return valid() ? ptr_ : nullptr; }
  T* operator->() const {
    if (!valid()) throw_null_object("空对象引用");
    return ptr_;
  }
  T& operator*() const { return *operator->(); }

  // A reference of another class to the same object; invalid when the object is not of that class.
  template <class U>
  ref<U> cast() const {
    ref<U> r;
    if (valid()) {
      if (U* p = dynamic_cast<U*>(static_cast<object*>(ptr_))) {
        r.anchor_ = anchor_;
        r.ptr_ = p;
      }
    }
    return r;
  }

  void reset() {
    anchor_.reset();
    ptr_ = nullptr;
  }
  friend bool operator==(const ref& a, const ref& b) { return a.get() == b.get(); }

 private:
  template <class U>
  friend class ref;
  std::shared_ptr<detail::anchor> anchor_;
  T* ptr_ = nullptr;
};

template <class T>
bool isvalid(const ref<T>& r) {
  return r.valid();
}

}  // namespace forms
