#pragma once
// The [sms] settings of a test's installation: repairdesk.ini written into the installation folder
// and read again.
#include <fstream>
#include <string>

#include "forms/sys/settings.h"
#include "forms/testing/testing.h"

namespace sms_test {

// `lines` are "key = value" lines of the [sms] section.
inline void write_sms_settings(const std::string& lines) {
  std::ofstream(forms::testing::install_dir() / "repairdesk.ini", std::ios::binary | std::ios::trunc)
      << "[sms]\n"
      << lines << "\n";
  forms::settings().reload();
}

}  // namespace sms_test
