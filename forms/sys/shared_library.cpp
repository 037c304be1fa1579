#include "forms/sys/shared_library.h"

#include <dlfcn.h>

namespace forms {

void* shared_library::find(const char* name) {
  std::lock_guard g(lock_);
  if (!tried_) {
    tried_ = true;
    // Kept open for the rest of the run: its functions are held by their callers.
    handle_ = ::dlopen(soname_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
      const char* e = ::dlerror();
      error_ = e ? e : soname_ + ": cannot be opened";
    }
  }
  if (!handle_) return nullptr;
  ::dlerror();
  void* f = ::dlsym(handle_, name);
  if (!f) {
    const char* e = ::dlerror();
    error_ = e ? e : std::string(name) + ": not found";
  }
  return f;
}

}  // namespace forms
