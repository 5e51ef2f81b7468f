/*
 * Writes bytes to a named file in binary, replacing its contents, and reads a file's bytes back.
 */
#include "fuzz/targets/fuzz_support.h"

#include <fstream>
#include <iterator>

namespace zolm::fuzz {

void put_file(const std::string& name, std::string_view bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string file_bytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  // An unopenable file reads as empty.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace zolm::fuzz
