#pragma once
// Text functions of the runtime. Strings are UTF-8 inside the program; the functions below that
// count, cut or search in bytes count the bytes the text takes in GBK (code page 936), as the
// system always did: an ASCII character is 1 byte, a Chinese character 2.
//
// Cutting rule: a cut never splits a character. A cut that would fall inside a double-byte
// character leaves that character out (left("汽车", 3) is "汽", mid("汽车", 2) is "车").
//
// Characters that GBK cannot hold (most emoji, rare scripts) and bytes that are not valid UTF-8
// count as one byte each: to_gbk writes them as "?", so len(s) == to_gbk(s).size() always. Cuts
// keep such characters as they are.
#include <string>
#include <string_view>

namespace forms {

// Byte length in GBK: Len().
long len(std::string_view s);
// Left(s, n), Right(s, n): at most n bytes from the start or the end. n ≤ 0 gives "".
std::string left(std::string_view s, long n);
std::string right(std::string_view s, long n);
// Mid(s, start, n): n bytes from byte position start (1-based); to the end when n is left out.
// A start below 1 or past the end, or n ≤ 0, gives "".
std::string mid(std::string_view s, long start, long n);
std::string mid(std::string_view s, long start);
// Pos(s, sub, start): byte position (1-based) of the first sub at or after byte position start,
// 0 when there is none or sub is empty. Matches start at character boundaries only; a start below
// 1 counts as 1.
long pos(std::string_view s, std::string_view sub, long start = 1);
// Fill(s, n): s repeated to n bytes (a last character that does not fit is left out).
std::string fill(std::string_view s, long n);
// Space(n): n blanks.
std::string space(long n);
// Trim, LeftTrim, RightTrim: blanks (U+0020) only; tabs, line breaks and other white space count
// as text.
std::string trim(std::string_view s);
std::string ltrim(std::string_view s);
std::string rtrim(std::string_view s);
// Upper, Lower: the ASCII letters only.
std::string upper(std::string_view s);
std::string lower(std::string_view s);
// Names of the runtime (events, classes, keys, sections) compare without regard to ASCII case.
bool equals_ignoring_case(std::string_view a, std::string_view b);
bool starts_with_ignoring_case(std::string_view s, std::string_view prefix);
// Char(code): the one-byte character of that code (Char(10) is a line feed); "" for 0 and for
// codes that are not a one-byte GBK character.
std::string char_of(int code);
// Asc(s): the first GBK byte of s, 0 to 255 (0 for "").
int asc(std::string_view s);

// UTF-8 → GBK bytes; characters GBK cannot hold become "?".
std::string to_gbk(std::string_view utf8);
// GBK bytes → UTF-8; a byte that does not start a valid GBK character becomes U+FFFD.
std::string from_gbk(std::string_view gbk);
// GBK bytes → UTF-16 (what MultiByteToWideChar with the ANSI code page gives), and the number of
// UTF-16 units only: ASCII 1, a Chinese character 1, CR LF 2, "" 0.
std::u16string utf16_from_gbk(std::string_view gbk);
long utf16_count_gbk(std::string_view gbk);

// Ordering of texts as the runtime's "<": on the GBK bytes read as signed, so a text whose first
// character is double-byte sorts before one that starts with a blank. Texts with the same GBK bytes
// (which differ only in characters GBK cannot hold) are ordered by their UTF-8 bytes.
int gbk_compare(std::string_view a, std::string_view b);  // < 0, 0, > 0
bool gbk_less(std::string_view a, std::string_view b);

}  // namespace forms
