#pragma once
// A shared library of the system opened at its first use: the print system's and the spreadsheet
// writer's are needed by a few actions only, and each one linked into the program would be loaded,
// with the libraries it needs, at every start.
#include <mutex>
#include <string>

namespace forms {

class shared_library {
 public:
  // `soname` as the dynamic linker looks it up ("libcups.so.2").
  explicit shared_library(std::string soname) : soname_(std::move(soname)) {}
  shared_library(const shared_library&) = delete;
  shared_library& operator=(const shared_library&) = delete;

  // Sets `fn` to the library's function `name` (the library opened on the first call); false, with
  // `fn` null, when the library or the function is not there.
  template <class F>
  bool bind(F*& fn, const char* name) {
    fn = reinterpret_cast<F*>(find(name));
    return fn != nullptr;
  }
  // What went wrong when a bind failed, in the dynamic linker's words.
  const std::string& error() const { return error_; }
  const std::string& soname() const { return soname_; }

 private:
  void* find(const char* name);

  std::string soname_, error_;
  std::mutex lock_;
  void* handle_ = nullptr;
  bool tried_ = false;
};

}  // namespace forms
