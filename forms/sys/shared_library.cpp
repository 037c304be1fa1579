/*
 * Finds and opens shared libraries at run time. module_file() turns a name into a full path when
 * the file lies in one of our library folders, and shared_library::find() opens its library once
 * and looks up functions in it under a lock.
 */
#include "forms/sys/shared_library.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace forms {

std::string module_file(const std::string& soname) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path here;
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(&module_file), &info) != 0 && info.dli_fname && *info.dli_fname)
    here = fs::weakly_canonical(info.dli_fname, ec);
  const fs::path program = fs::read_symlink("/proc/self/exe", ec);
  // A program at /opt/app/bin/prog gives /opt/app/lib as the second folder.
  for (const fs::path& folder : {here.parent_path(), program.parent_path().parent_path() / "lib"}) {
    if (folder.empty()) continue;
    const fs::path file = folder / soname;
    if (fs::is_regular_file(file, ec)) return file.string();
  }
  return soname;
}

void* shared_library::find(const char* name) {
  std::lock_guard g(lock_);
  if (!tried_) {
    // Set before the open, so a failed open is not tried again: later calls return null and error_
    // keeps the first message.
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
