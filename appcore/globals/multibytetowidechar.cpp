/*
 * Counts, and on request converts, a text by its GBK form: the UTF-8 input becomes GBK bytes, is
 * cut to the requested length and is measured in UTF-16 units.
 */
#include <string>

#include "appcore/globals/externals.h"
#include "forms/core/text.h"

namespace {

// The ANSI code pages of the system, which are all GBK here.
bool is_gbk_code_page(std::uint32_t codepage) {
  return codepage == 0 /* CP_ACP */ || codepage == 1 /* CP_OEMCP */ || codepage == 3 /* CP_THREAD_ACP */ ||
         codepage == 936;
}

constexpr std::uint32_t whole_text = 0xFFFFFFFFu;

}  // namespace

std::uint32_t multibytetowidechar(std::uint32_t codepage, std::uint32_t dwflags, std::string_view lpmultibytestr,
                                  std::uint32_t cchmultibyte, std::string& lpwidecharstr, std::uint32_t cchwidechar) {
  if (!is_gbk_code_page(codepage)) return 0;
  std::string bytes = forms::to_gbk(lpmultibytestr);
  if (cchmultibyte == whole_text) {
    // The terminator counts as a unit, so "ab" gives 3 here.
    bytes.push_back('\0');
  } else if (cchmultibyte < bytes.size()) {
    // The cut counts bytes, not characters, so it can split a two-byte character.
    bytes.resize(cchmultibyte);
  }
  if (bytes.empty()) return 0;

  const auto units = static_cast<std::uint32_t>(forms::utf16_from_gbk(bytes).size());
  if (cchwidechar == 0) return units;
  if (cchwidechar < units) return 0;
  std::string text = forms::from_gbk(bytes);
  // The terminator is dropped from the stored text, though units still counts it.
  if (!text.empty() && text.back() == '\0') text.pop_back();
  lpwidecharstr = std::move(text);
  return units;
}
