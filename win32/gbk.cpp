/*
 * Decodes GBK and UTF-8 bytes into UTF-16. Malformed input does not stop a conversion: U+FFFD
 * takes its place, and an optional flag tells the caller. Two-byte GBK characters come from a
 * table that iconv fills on first use, and the lead and trail tests decide which pairs are looked
 * up there. The same tests give the character length for stepping through GBK text.
 */
#include "win32/gbk.h"

#include <iconv.h>

#include <vector>

namespace win32::detail {

namespace {

constexpr char16_t replacement = 0xFFFD;

bool is_lead(unsigned char b) { return b >= 0x81 && b <= 0xFE; }
bool is_trail(unsigned char b) { return b >= 0x40 && b <= 0xFE && b != 0x7F; }

// Every double-byte character of the code page, converted once: index (lead − 0x81) × 191 +
// (trail − 0x40); 0 where the pair is not assigned.
const std::vector<char16_t>& double_bytes() {
  static const std::vector<char16_t> table = [] {
    // 126 lead values by 191 trail values; the pair C9 F3 lands at 72 × 191 + 179 = 13931.
    std::vector<char16_t> t(126 * 191, 0);
    iconv_t cd = iconv_open("UTF-16LE", "GBK");
    // Without a converter the table stays all zero, so each pair decodes to U+FFFD and counts as
    // invalid.
    if (cd == iconv_t(-1)) return t;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
      for (int trail = 0x40; trail <= 0xFE; ++trail) {
        if (trail == 0x7F) continue;
        char in[2] = {char(lead), char(trail)};
        unsigned char out[8] = {};
        char* pin = in;
        char* pout = reinterpret_cast<char*>(out);
        size_t nin = 2, nout = sizeof out;
        // Resets the converter, so that a pair that failed cannot affect the next.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &pin, &nin, &pout, &nout) != size_t(-1) && nin == 0 && sizeof out - nout == 2)
          t[(lead - 0x81) * 191 + (trail - 0x40)] = char16_t(out[0] | (out[1] << 8));
      }
    }
    iconv_close(cd);
    return t;
  }();
  return table;
}

}  // namespace

std::u16string utf16_from_gbk(std::string_view gbk, bool* invalid) {
  std::u16string out;
  out.reserve(gbk.size());
  bool bad = false;
  for (size_t i = 0; i < gbk.size();) {
    const auto b = static_cast<unsigned char>(gbk[i]);
    if (b < 0x80) {
      out.push_back(b);
      ++i;
    } else if (b == 0x80) {  // the euro sign of code page 936
      out.push_back(0x20AC);
      ++i;
    } else if (is_lead(b) && i + 1 < gbk.size() && is_trail(static_cast<unsigned char>(gbk[i + 1]))) {
      const auto t = static_cast<unsigned char>(gbk[i + 1]);
      const char16_t c = double_bytes()[(b - 0x81) * 191 + (t - 0x40)];
      if (c == 0) bad = true;
      // An unassigned pair is consumed whole and gives one U+FFFD.
      out.push_back(c ? c : replacement);
      i += 2;
    } else {
      // A lead byte without a valid trail is skipped alone, so the byte after it is still decoded
      // in its own right.
      bad = true;
      out.push_back(replacement);
      ++i;
    }
  }
  if (invalid) *invalid = bad;
  return out;
}

// Each rejected byte gives its own U+FFFD and decoding resumes at the next one, so a three-byte
// character cut after two bytes yields two.
std::u16string utf16_from_utf8(std::string_view s, bool* invalid) {
  std::u16string out;
  out.reserve(s.size());
  bool bad = false;
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    int len = 0;
    char32_t cp = 0;
    if (b < 0x80) {
      len = 1;
      cp = b;
    } else if ((b & 0xE0) == 0xC0) {
      len = 2;
      cp = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
      len = 3;
      cp = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
      len = 4;
      cp = b & 0x07;
    }
    bool ok = len > 0 && i + len <= s.size();
    for (int k = 1; ok && k < len; ++k) {
      const auto c = static_cast<unsigned char>(s[i + k]);
      if ((c & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (c & 0x3F);
    }
    // The smallest code point allowed for each length, which rejects overlong forms: C0 80 decodes
    // to 0, below 0x80.
    static constexpr char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (ok && (cp < least[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
    if (!ok) {
      bad = true;
      out.push_back(replacement);
      ++i;
      continue;
    }
    // Beyond 16 bits a surrogate pair is written: 0x1F600 leaves 0xF600, giving D83D and DE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(char16_t(0xD800 + (cp >> 10)));
      out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(char16_t(cp));
    }
    i += len;
  }
  if (invalid) *invalid = bad;
  return out;
}

// i must be inside the text and at the start of a character, since a trail byte can look like a
// lead. A broken pair counts as 1, as in utf16_from_gbk.
size_t gbk_char_length(std::string_view gbk, size_t i) {
  const auto b = static_cast<unsigned char>(gbk[i]);
  return is_lead(b) && i + 1 < gbk.size() && is_trail(static_cast<unsigned char>(gbk[i + 1])) ? 2 : 1;
}

QString qstring_from_gbk(std::string_view gbk) {
  const std::u16string u = utf16_from_gbk(gbk);
  return QString::fromUtf16(u.data(), qsizetype(u.size()));
}

}  // namespace win32::detail
