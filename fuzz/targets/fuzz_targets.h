// The bodies of the fuzz targets: each takes one input and runs a part of the
// program on it in the current directory. A crash, a sanitizer report, an
// endless loop or a broken promise (checked with abort()) is a finding. The
// fuzzers in fuzz/ call them, and the tests run them over every input that
// ever was a finding (fuzz/regressions/<target>/).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zolm::fuzz {

// The normaliser: block by block in memory and as the file copy, which must
// agree, and no line of the copy longer than 202 characters.
void normaliser(const std::uint8_t* data, std::size_t size);

// The whole run on a "data.txt" made of the input; every table left must
// count exactly its whole records.
void whole_run(const std::uint8_t* data, std::size_t size);

// The key decoder: every byte is taken, and a sequence that is complete
// always gives progress.
void key_decoder(const std::uint8_t* data, std::size_t size);

// A table file and its memo file made of the input: opened, every record and
// field read, a record appended, the table packed and closed.
void table_files(const std::uint8_t* data, std::size_t size);

// An order built over keys from the input, its pages then overwritten with
// the input, and walked, sought, inserted into and removed from.
void order_file(const std::uint8_t* data, std::size_t size);

struct Target {
  std::string name;  // also the folder of its regression inputs and seeds
  void (*run)(const std::uint8_t*, std::size_t);
};
const std::vector<Target>& targets();

}  // namespace zolm::fuzz
