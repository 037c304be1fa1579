/*
 * Turns text into pinyin initials by walking its GBK bytes. ASCII bytes are copied, while a byte
 * pair becomes a zone-position code that is looked up in a boundary table for level 1 or in a
 * table with one entry per character for level 2. f_get_py only converts to GBK and hands over to
 * f_get_py_bytes.
 */
#include "appcore/globals/f_get_py.h"

#include "forms/core/text.h"

namespace {

// Zone-position code at which each initial starts in the level-1 block (ordered by reading).
struct boundary {
  int code;
  char letter;
};
// Must stay in ascending order of code, since the search runs from the end and stops at the first
// start not above the code.
constexpr boundary lc_firstletter[] = {
    {1601, 'A'}, {1637, 'B'}, {1833, 'C'}, {2078, 'D'}, {2274, 'E'}, {2302, 'F'}, {2433, 'G'}, {2594, 'H'},
    {2787, 'J'}, {3106, 'K'}, {3212, 'L'}, {3472, 'M'}, {3635, 'N'}, {3722, 'O'}, {3730, 'P'}, {3858, 'Q'},
    {4027, 'R'}, {4086, 'S'}, {4390, 'T'}, {4558, 'W'}, {4684, 'X'}, {4925, 'Y'}, {5249, 'Z'},
};

constexpr int level1_first = 1601;
constexpr int level1_last = 5589;

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string f_get_py_bytes(std::string_view gbk) {
  std::string ls_returnstr;
  const std::size_t n = gbk.size();
  std::size_t i = 0;
  while (i < n) {
    const int b1 = static_cast<unsigned char>(gbk[i]);
    if (b1 < 128) {
      ls_returnstr += static_cast<char>(b1);
      i += 1;
      continue;
    }
    // A lead byte at the very end stands for both bytes; otherwise the next byte is taken
    // whatever it is, even an ASCII one.
    const int b2 = (i + 1 < n) ? static_cast<unsigned char>(gbk[i + 1]) : b1;
    const int li_sectorcode = b1 - 160;
    const int li_positioncode = b2 - 160;
    // Bytes 176 and 161 give zone 16, position 1, so 1601, the first level-1 code.
    const int li_secposcode = li_sectorcode * 100 + li_positioncode;
    if (li_secposcode >= level1_first && li_secposcode <= level1_last) {
      for (auto it = std::rbegin(lc_firstletter); it != std::rend(lc_firstletter); ++it) {
        if (it->code <= li_secposcode) {
          ls_returnstr += it->letter;
          break;
        }
      }
    } else {
      // Zone 56, position 1 gives offset 0; zone 87, position 94 gives 31 * 94 + 93 = 3007, the
      // last entry. A pair whose offset falls outside the table adds nothing.
      const int li_offset = (li_sectorcode - 56) * 94 + (li_positioncode - 1);
      if (li_offset >= 0 && li_offset < appcore_pinyin::level2_size) {
        ls_returnstr += appcore_pinyin::level2_initials[li_offset];
      }
    }
    i += 2;
  }
  for (char& c : ls_returnstr) c = ascii_lower(c);
  return ls_returnstr;
}

std::string f_get_py(const std::optional<std::string>& as_inputstring) {
  if (!as_inputstring) return std::string();
  return f_get_py_bytes(forms::to_gbk(*as_inputstring));
}
