/*
 * Measures, cuts, searches and converts UTF-8 text by the bytes it takes in GBK. units_of splits a
 * string into characters, each with its UTF-8 offset and GBK code; the length, cut, search and
 * fill functions add up the GBK widths but take their result from the UTF-8 bytes, so nothing is
 * converted on the way. to_gbk writes out the codes of the same list, while decode_gbk runs the
 * other way and hands code points to from_gbk and the UTF-16 functions. Both directions share one
 * set of tables, built at first use and only read afterwards. Trimming and case changes work
 * directly on the bytes.
 */
#include "forms/core/text.h"

#include <iconv.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace forms {

namespace {

// Code page 936 tables, built once through iconv: Unicode (BMP) → GBK code (0 = not in GBK; below
// 0x100 a one-byte character) and GBK double-byte code → Unicode.
struct gbk_tables {
  std::vector<std::uint16_t> to_gbk;      // indexed by code point 0..0xFFFF
  // 126 leads by 191 trails; the bytes B0 A1 land at 47 · 191 + 97 = 9074. A slot of 0 means no
  // character.
  std::vector<std::uint16_t> from_double;  // indexed by (lead − 0x81) · 191 + (trail − 0x40)
  std::uint16_t from_0x80 = 0;              // the one high single byte GBK defines (the euro sign)

  // Each direction tries the name CP936 first and then GBK. If neither opens, that table keeps its
  // zeros, so non-ASCII text becomes "?" one way or U+FFFD the other, without an error.
  gbk_tables() : to_gbk(0x10000, 0), from_double(126 * 191, 0) {
    iconv_t enc = iconv_open("CP936", "UTF-32LE");
    if (enc == reinterpret_cast<iconv_t>(-1)) enc = iconv_open("GBK", "UTF-32LE");
    iconv_t dec = iconv_open("UTF-32LE", "CP936");
    if (dec == reinterpret_cast<iconv_t>(-1)) dec = iconv_open("UTF-32LE", "GBK");
    if (enc != reinterpret_cast<iconv_t>(-1)) {
      for (std::uint32_t cp = 0x80; cp < 0x10000; ++cp) {
        // Surrogate halves are not characters, so they keep the code 0.
        if (cp >= 0xD800 && cp < 0xE000) continue;
        char in[4] = {static_cast<char>(cp & 0xFF), static_cast<char>((cp >> 8) & 0xFF), 0, 0};
        char out[8];
        char* ip = in;
        char* op = out;
        std::size_t il = 4, ol = sizeof out;
        // Puts the converter back in its initial state, so that a failed character cannot affect
        // the next one.
        iconv(enc, nullptr, nullptr, nullptr, nullptr);
        if (iconv(enc, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1)) continue;
        const std::size_t n = sizeof out - ol;
        if (n == 1) {
          to_gbk[cp] = static_cast<unsigned char>(out[0]);
        } else if (n == 2) {
          // The lead byte goes in the high half, which makes a two-byte code greater than 0xFF;
          // unit::bytes relies on that.
          to_gbk[cp] = static_cast<std::uint16_t>((static_cast<unsigned char>(out[0]) << 8) |
                                                  static_cast<unsigned char>(out[1]));
        }
      }
      iconv_close(enc);
    }
    // ASCII is filled in without iconv and so works even when no converter opened. Code point 0
    // gets code 0, the same as "not in GBK", which to_gbk has to tell apart.
    for (std::uint32_t c = 0; c < 128; ++c) to_gbk[c] = static_cast<std::uint16_t>(c);
    if (dec != reinterpret_cast<iconv_t>(-1)) {
      // Decodes one GBK character to a code point. It gives 0 on failure and also when the result
      // is not exactly one UTF-32 unit (4 bytes).
      auto decode = [&](const char* in, std::size_t il) -> std::uint32_t {
        char buf[3];
        buf[0] = in[0];
        buf[1] = il > 1 ? in[1] : 0;
        char* ip = buf;
        unsigned char out[8];
        char* op = reinterpret_cast<char*>(out);
        std::size_t ol = sizeof out;
        iconv(dec, nullptr, nullptr, nullptr, nullptr);
        if (iconv(dec, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1) || sizeof out - ol != 4) return 0;
        return out[0] | (out[1] << 8) | (out[2] << 16) | (static_cast<std::uint32_t>(out[3]) << 24);
      };
      const char e[1] = {static_cast<char>(0x80)};
      std::uint32_t u = decode(e, 1);
      if (u != 0 && u < 0x10000) from_0x80 = static_cast<std::uint16_t>(u);
      for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
          if (trail == 0x7F) continue;
          const char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
          u = decode(in, 2);
          if (u != 0 && u < 0x10000) from_double[(lead - 0x81) * 191 + (trail - 0x40)] = static_cast<std::uint16_t>(u);
        }
      }
      iconv_close(dec);
    }
  }
};

// The static local is built on the first call, and C++ makes concurrent first callers wait until
// it is complete.
const gbk_tables& tables() {
  static const gbk_tables t;
  return t;
}

// One character of a UTF-8 string: where it is, and its GBK code (0 = written as "?").
struct unit {
  std::size_t offset;
  std::size_t size;       // UTF-8 bytes
  std::uint16_t gbk;      // GBK code, 0 when GBK cannot hold it
  // A code of 0 also counts as one byte, because to_gbk writes a single "?" for it.
  int bytes() const { return gbk > 0xFF ? 2 : 1; }
};

// Decodes one UTF-8 character at s[i]; an invalid byte is a character of its own (code point -1).
long decode_utf8(std::string_view s, std::size_t i, std::size_t& size) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    size = 1;
    return b0;
  }
  int n;
  long cp;
  // C0 and C1 are left out since they could only start overlong forms; this is why the overlong
  // test below covers just three and four bytes.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3;
    cp = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4;
    cp = b0 & 0x07;
  } else {
    size = 1;
    return -1;
  }
  // A sequence cut short by the end of the string gives up only its first byte; the bytes after it
  // are then looked at one by one.
  if (i + static_cast<std::size_t>(n) > s.size()) {
    size = 1;
    return -1;
  }
  for (int k = 1; k < n; ++k) {
    const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
    // Only the lead byte is used up, so a good character right after a broken one survives: E6 41
    // reads as one invalid byte and then "A".
    if ((b & 0xC0) != 0x80) {
      size = 1;
      return -1;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  const bool overlong = (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000);
  if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) {
    size = 1;
    return -1;
  }
  size = static_cast<std::size_t>(n);
  return cp;
}

// The units cover s without gaps, in order, and each has a size of at least 1, so the loop ends.
// Invalid bytes and code points above 0xFFFF get the code 0.
std::vector<unit> units_of(std::string_view s) {
  std::vector<unit> out;
  out.reserve(s.size());
  const auto& t = tables();
  for (std::size_t i = 0; i < s.size();) {
    std::size_t size = 1;
    const long cp = decode_utf8(s, i, size);
    std::uint16_t code = 0;
    if (cp >= 0 && cp < 0x10000) code = t.to_gbk[static_cast<std::size_t>(cp)];
    out.push_back({i, size, code});
    i += size;
  }
  return out;
}

// Writes at most three bytes, so cp must be below 0x10000; the callers pass only values from the
// 16-bit tables, ASCII or U+FFFD.
void append_utf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Decodes GBK bytes into BMP code points (U+FFFD for bytes that start no character).
template <class F>
void decode_gbk(std::string_view g, F&& emit) {
  const auto& t = tables();
  for (std::size_t i = 0; i < g.size();) {
    const auto b = static_cast<unsigned char>(g[i]);
    if (b < 0x80) {
      emit(b);
      ++i;
    } else if (b == 0x80) {
      emit(t.from_0x80 ? t.from_0x80 : 0xFFFDu);
      ++i;
    } else if (b <= 0xFE && i + 1 < g.size()) {
      const auto trail = static_cast<unsigned char>(g[i + 1]);
      std::uint16_t u = 0;
      if (trail >= 0x40 && trail <= 0xFE && trail != 0x7F) u = t.from_double[(b - 0x81) * 191 + (trail - 0x40)];
      if (u != 0) {
        emit(u);
        i += 2;
      } else {
        // Only the lead is dropped and the next byte is read afresh: 81 20 gives U+FFFD and then a
        // blank, not one lost pair.
        emit(0xFFFDu);
        ++i;
      }
    } else {
      emit(0xFFFDu);
      ++i;
    }
  }
}

// Turns the half-open unit range [first, last) into a slice of the original bytes. The empty range
// must return first, because u may have no element to index.
std::string cut(std::string_view s, const std::vector<unit>& u, std::size_t first, std::size_t last) {
  if (first >= last) return {};
  const std::size_t b = u[first].offset;
  const std::size_t e = u[last - 1].offset + u[last - 1].size;
  return std::string(s.substr(b, e - b));
}

}  // namespace

long len(std::string_view s) {
  long n = 0;
  for (const unit& u : units_of(s)) n += u.bytes();
  return n;
}

// Stops at the first character that does not fit, even if a later one would: left("a汽b", 2) takes
// "a" (1 byte), sees that "汽" would make 3, and returns "a".
std::string left(std::string_view s, long n) {
  if (n <= 0) return {};
  const auto u = units_of(s);
  long bytes = 0;
  std::size_t k = 0;
  while (k < u.size() && bytes + u[k].bytes() <= n) bytes += u[k++].bytes();
  return cut(s, u, 0, k);
}

// Mirror of left: k moves down from the end and finishes as the index of the first character kept.
std::string right(std::string_view s, long n) {
  if (n <= 0) return {};
  const auto u = units_of(s);
  long bytes = 0;
  std::size_t k = u.size();
  while (k > 0 && bytes + u[k - 1].bytes() <= n) bytes += u[--k].bytes();
  return cut(s, u, k, u.size());
}

std::string mid(std::string_view s, long start, long n) {
  if (start < 1 || n <= 0) return {};
  const auto u = units_of(s);
  // Capped because start + n - 1 could overflow; the two-argument mid passes the largest long as
  // n.
  const long last_byte = n > std::numeric_limits<long>::max() - start ? std::numeric_limits<long>::max() : start + n - 1;
  long p = 1;  // byte position of the current character
  std::size_t first = u.size(), end = u.size();
  for (std::size_t k = 0; k < u.size(); ++k) {
    const long b = u[k].bytes();
    // first == u.size() stands for "start not reached yet". A start inside a double-byte character
    // moves on to the next one, but last_byte stays put: mid("汽车", 2, 2) ends at byte 3, "车" takes
    // bytes 3 and 4, and the result is "".
    if (first == u.size()) {
      if (p >= start) first = k;
    }
    if (first != u.size() && p + b - 1 > last_byte) {
      end = k;
      break;
    }
    p += b;
  }
  if (first == u.size()) return {};
  return cut(s, u, first, end);
}

std::string mid(std::string_view s, long start) { return mid(s, start, std::numeric_limits<long>::max()); }

// Compares UTF-8 bytes but counts in GBK bytes: in pos("a汽b", "b") the characters stand at 1, 2
// and 4, so the result is 4.
long pos(std::string_view s, std::string_view sub, long start) {
  if (sub.empty()) return 0;
  if (start < 1) start = 1;
  const auto u = units_of(s);
  long p = 1;
  for (const unit& c : u) {
    if (p >= start && s.substr(c.offset).starts_with(sub)) return p;
    p += c.bytes();
  }
  return 0;
}

// The test for empty s also keeps the modulo below from dividing by zero. fill("a汽", 5) grows to
// 1, 3 and 4 bytes, stops before 6, and gives "a汽a".
std::string fill(std::string_view s, long n) {
  if (n <= 0 || s.empty()) return {};
  const auto u = units_of(s);
  std::string out;
  long bytes = 0;
  for (std::size_t k = 0;; k = (k + 1) % u.size()) {
    if (bytes + u[k].bytes() > n) break;
    out.append(s.substr(u[k].offset, u[k].size));
    bytes += u[k].bytes();
  }
  return out;
}

std::string space(long n) { return n > 0 ? std::string(static_cast<std::size_t>(n), ' ') : std::string(); }

std::string ltrim(std::string_view s) {
  const std::size_t b = s.find_first_not_of(' ');
  return b == std::string_view::npos ? std::string() : std::string(s.substr(b));
}

std::string rtrim(std::string_view s) {
  const std::size_t e = s.find_last_not_of(' ');
  return e == std::string_view::npos ? std::string() : std::string(s.substr(0, e + 1));
}

std::string trim(std::string_view s) { return ltrim(rtrim(s)); }

// Working byte by byte cannot damage other characters, as the bytes of a multi-byte UTF-8
// character are all 0x80 or above.
std::string upper(std::string_view s) {
  std::string r(s);
  for (char& c : r) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return r;
}

std::string lower(std::string_view s) {
  std::string r(s);
  for (char& c : r) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return r;
}

namespace {
char fold_ascii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (fold_ascii(a[i]) != fold_ascii(b[i])) return false;
  }
  return true;
}

bool starts_with_ignoring_case(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && equals_ignoring_case(s.substr(0, prefix.size()), prefix);
}

// Codes above 0x80 give "" because in GBK they are at best the first half of a double-byte
// character.
std::string char_of(int code) {
  if (code >= 1 && code < 0x80) return std::string(1, static_cast<char>(code));
  if (code == 0x80 && tables().from_0x80 != 0) {
    std::string out;
    append_utf8(out, tables().from_0x80);
    return out;
  }
  return {};
}

int asc(std::string_view s) {
  if (s.empty()) return 0;
  // No GBK character is wider than two bytes, so left(s, 2) is sure to contain the first one
  // whole.
  const std::string g = to_gbk(left(s, 2));
  return g.empty() ? 0 : static_cast<unsigned char>(g[0]);
}

std::string to_gbk(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (const unit& u : units_of(utf8)) {
    // Code 0 means either "not in GBK" or a real NUL character; only the source byte tells them
    // apart, and a NUL is kept as it is.
    if (u.gbk == 0 && !(u.size == 1 && utf8[u.offset] == '\0')) {
      out += '?';
    } else if (u.gbk > 0xFF) {
      out += static_cast<char>(u.gbk >> 8);
      out += static_cast<char>(u.gbk & 0xFF);
    } else {
      out += static_cast<char>(u.gbk);
    }
  }
  return out;
}

std::string from_gbk(std::string_view gbk) {
  std::string out;
  out.reserve(gbk.size() * 3 / 2);
  decode_gbk(gbk, [&](std::uint32_t cp) { append_utf8(out, cp); });
  return out;
}

std::u16string utf16_from_gbk(std::string_view gbk) {
  std::u16string out;
  out.reserve(gbk.size());
  // One unit per character is enough, since decode_gbk emits nothing above 0xFFFF and so no
  // surrogate pairs arise.
  decode_gbk(gbk, [&](std::uint32_t cp) { out += static_cast<char16_t>(cp); });
  return out;
}

long utf16_count_gbk(std::string_view gbk) {
  long n = 0;
  decode_gbk(gbk, [&](std::uint32_t) { ++n; });  // GBK holds only characters of the BMP
  return n;
}

int gbk_compare(std::string_view a, std::string_view b) {
  const std::string ga = to_gbk(a), gb = to_gbk(b);
  const std::size_t n = ga.size() < gb.size() ? ga.size() : gb.size();
  for (std::size_t i = 0; i < n; ++i) {
    // Read as signed, bytes from 0x80 up are negative: the lead byte C6 of "汽" is -58 and sorts
    // before a blank, 32.
    const auto x = static_cast<signed char>(ga[i]), y = static_cast<signed char>(gb[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (ga.size() != gb.size()) return ga.size() < gb.size() ? -1 : 1;
  // Two different emoji are both "?" in GBK; this step keeps them distinct, so 0 is returned only
  // for identical UTF-8 text.
  const int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool gbk_less(std::string_view a, std::string_view b) { return gbk_compare(a, b) < 0; }

}  // namespace forms
