// The abstracts file: one line per article with an abstract, its key, "| "
// and the abstract, written through the print file into "temp.txt" and then
// copied into "abstract.txt" without the line end that begins "temp.txt".
#pragma once

#include <string_view>

namespace zolm {

struct RunContext;

// Whether an abstract is written: its text without trailing blanks is not
// empty and its first character is above the blank.
bool abstract_present(std::string_view abstract);

// Closes every table (working variables stay), writes "temp.txt" from `core`
// (left open in area 1) and copies it into "abstract.txt" in 512-byte
// blocks, the first block without its first two bytes.
void write_abstracts_file(RunContext& ctx);

}  // namespace zolm
