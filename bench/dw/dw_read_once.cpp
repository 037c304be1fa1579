// Reads the benchmark table once in one of three ways, for an instruction count under callgrind:
//   dw_read_once sqlite3|odbc|odbc_bound|engine <database file>
// Only the measured read is counted (callgrind --toggle-collect=dw_measure_*): connecting and a
// first read that warms the caches are not.
#include <cstdio>
#include <cstring>

#include "bench_db.h"

extern "C" {
__attribute__((noinline)) std::size_t dw_measure_sqlite3(const dwbench::sqlite3_reader& r) {
  dwbench::plain p;
  r.read(p);
  return p.size();
}
__attribute__((noinline)) std::size_t dw_measure_odbc(const dwbench::odbc_reader& r) {
  dwbench::plain p;
  r.read(p);
  return p.size();
}
__attribute__((noinline)) std::size_t dw_measure_odbc_bound(const dwbench::odbc_reader& r) {
  dwbench::plain p;
  dwbench::read_bound(r, p);
  return p.size();
}
__attribute__((noinline)) std::size_t dw_measure_engine(dwbench::engine_reader& r) {
  return static_cast<std::size_t>(r.read());
}
}

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s sqlite3|odbc|odbc_bound|engine <database file>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path file = argv[2];
  std::size_t n = 0;
  try {
    if (std::strcmp(argv[1], "sqlite3") == 0) {
      dwbench::sqlite3_reader r(file);
      dwbench::plain warm;
      r.read(warm);
      n = dw_measure_sqlite3(r);
    } else if (std::strcmp(argv[1], "odbc") == 0) {
      dwbench::odbc_reader r(file);
      dwbench::plain warm;
      r.read(warm);
      n = dw_measure_odbc(r);
    } else if (std::strcmp(argv[1], "odbc_bound") == 0) {
      dwbench::odbc_reader r(file);
      dwbench::plain warm;
      dwbench::read_bound(r, warm);
      n = dw_measure_odbc_bound(r);
    } else if (std::strcmp(argv[1], "engine") == 0) {
      dwbench::engine_reader r(file);
      r.read();
      n = dw_measure_engine(r);
    } else {
      std::fprintf(stderr, "unknown read %s\n", argv[1]);
      return 2;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  std::printf("%zu\n", n);
  return n == static_cast<std::size_t>(dwbench::rows) ? 0 : 1;
}
