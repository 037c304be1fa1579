#pragma once
// kernel32: text conversion.
#include "win32/types.h"

namespace win32 {

// Converts count bytes (−1: up to and including the NUL) of code page cp to UTF-16. cp 0, 1, 3 and
// 936 are GBK (the ANSI code page), 65001 UTF-8. With out_count 0 the result is the number of UTF-16
// units needed and nothing is written; otherwise the units written, or 0 when out is too small.
// A byte that starts no valid character gives U+FFFD (0 with MB_ERR_INVALID_CHARS). count 0, a null
// text or an unknown code page: 0.
int MultiByteToWideChar(UINT cp, DWORD flags, const char* text, int count, char16_t* out,
                        int out_count);

}  // namespace win32
