/*
 * Checks that the in-memory normaliser keeps every CR LF line within 202 characters and that the
 * file normaliser writes identical bytes.
 */
#include <cstdlib>

#include "fuzz/targets/fuzz_support.h"
#include "fuzz/targets/fuzz_targets.h"
#include "import/normaliser.h"

namespace zolm::fuzz {

void normaliser(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = bytes_of(data, size);
  const std::string copy = normalise_bytes(input);

  // Every line, without its CR LF, holds at most 202 characters.
  std::size_t start = 0;
  for (std::size_t lf = copy.find('\n'); lf != std::string::npos; lf = copy.find('\n', start)) {
    // Each LF must follow a CR; the length, from the line's start up to that CR, excludes both.
    if (lf == 0 || copy[lf - 1] != '\r' || lf - 1 - start > 202) std::abort();
    start = lf + 1;
  }
  // The unterminated tail obeys the same limit.
  if (copy.size() - start > 202) std::abort();

  FuzzServices s;
  put_file("data.txt", input);
  try {
    normalise_file(s.services, "data.txt", "data2.txt");
  } catch (const RunStop&) {
    std::abort();  // nothing here may fail
  }
  if (file_bytes("data2.txt") != copy) std::abort();
}

}  // namespace zolm::fuzz
