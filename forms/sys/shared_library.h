#pragma once
// A shared library of the system opened at its first use: the print system's and the spreadsheet
// writer's are needed by a few actions only, and each one linked into the program would be loaded,
// with the libraries it needs, at every start.
#include <mutex>
#include <string>

// Marks the one function a module of our own exports (see forms::module).
#define FORMS_MODULE_ENTRY extern "C" __attribute__((visibility("default")))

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

// Where the module `soname` lies: in the folder of our libraries, which is that of the library
// holding this code or lib/ beside the program's folder (a program holding our code in itself).
// The name as it is when it lies in neither.
std::string module_file(const std::string& soname);

// A module of our own (cmake: rd_module), opened at its first use: code that needs a large library
// of the platform (Qt Network, Qt Print Support) lives in one, so that a start does not load that
// library and the ones it needs. The module links nothing of ours; its one exported function
// `entry` (FORMS_MODULE_ENTRY) returns its table of calls.
template <class Calls>
class module {
 public:
  module(const std::string& soname, const char* entry) : lib_(module_file(soname)), entry_(entry) {}

  // The module's calls, the module opened on the first call; null when it cannot be opened, and
  // error() says why.
  const Calls* calls() {
    std::call_once(once_, [this] {
      const Calls* (*entry)() = nullptr;
      if (lib_.bind(entry, entry_)) calls_ = entry();
    });
    return calls_;
  }
  const std::string& error() const { return lib_.error(); }

 private:
  shared_library lib_;
  const char* entry_;
  std::once_flag once_;
  const Calls* calls_ = nullptr;
};

}  // namespace forms
