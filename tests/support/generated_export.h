// The bytes of a made-up export (bench/export_generator.h), for the tests
// that run the program on one.
#pragma once

#include <sstream>
#include <string>

#include "bench/export_generator.h"

namespace zolm::test {

inline std::string generated_export(const bench::ExportOptions& options) {
  std::ostringstream out;
  bench::write_export(out, options);
  return out.str();
}

}  // namespace zolm::test
