// kernel32: code-page conversion.
#include "win32/kernel.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "win32/gbk.h"

namespace win32 {

int MultiByteToWideChar(UINT cp, DWORD flags, const char* text, int count, char16_t* out, int out_count) {
  if (!text || count == 0 || count < -1 || out_count < 0 || (out_count > 0 && !out)) return 0;
  // With -1 the terminating NUL is converted and counted too, so "ab" gives 3.
  const size_t n = count == -1 ? std::strlen(text) + 1 : size_t(count);
  const std::string_view bytes(text, n);
  bool invalid = false;
  std::u16string wide;
  switch (cp) {
    case CP_ACP:
    case CP_OEMCP:
    case CP_THREAD_ACP:
    case CP_GBK:
      wide = detail::utf16_from_gbk(bytes, &invalid);
      break;
    case CP_UTF8:
      wide = detail::utf16_from_utf8(bytes, &invalid);
      break;
    default:
      return 0;
  }
  // This precedes the size query, so under the strict flag bad input fails there as well.
  if (invalid && (flags & MB_ERR_INVALID_CHARS)) return 0;
  if (out_count == 0) return int(wide.size());
  // The length is checked before copying, so a buffer that is too small is left untouched instead
  // of being partly filled.
  if (wide.size() > size_t(out_count)) return 0;
  std::copy(wide.begin(), wide.end(), out);
  return int(wide.size());
}

}  // namespace win32
