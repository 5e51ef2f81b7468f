// Writes a generated export to standard output.
//
// Usage: generate_export RECORDS [SEED] [LAST_YEAR]  (seed 1, last year the
// current one by default). The same arguments always give the same bytes.
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "bench/export_generator.h"
#include "platform/clock.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 4) {
    std::fprintf(stderr, "usage: %s RECORDS [SEED] [LAST_YEAR] > data.txt\n", argv[0]);
    return 2;
  }
  zolm::bench::ExportOptions options;
  options.records = std::atol(argv[1]);
  if (argc > 2) options.seed = std::strtoull(argv[2], nullptr, 10);
  options.last_year = argc > 3 ? std::atoi(argv[3]) : zolm::platform::today().year;
  std::ios::sync_with_stdio(false);
  zolm::bench::write_export(std::cout, options);
  std::cout.flush();
  return std::cout ? 0 : 1;
}
