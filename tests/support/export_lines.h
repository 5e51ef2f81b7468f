// An export's lines read here on their own, not by the program's reader, for
// the tests that check what a run made of them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/text.h"

namespace zolm::test {

// One line: its tag (its first three characters, blanks added to a shorter
// line) and its text after the tag without trailing blanks.
struct ExportLine {
  std::string tag;
  std::string text;
};

// The lines of an export as saved: LF or CR LF line ends; the bytes the
// normaliser drops (0xFF, 0xFE) removed first.
inline std::vector<ExportLine> export_lines(std::string bytes) {
  std::erase_if(bytes, [](char c) { return c == '\xFF' || c == '\xFE'; });
  std::vector<ExportLine> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string_view line(bytes.data() + start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string tag(line.substr(0, 3));
    tag.resize(3, ' ');
    lines.push_back({std::move(tag), std::string(trim_right(line.size() > 3 ? line.substr(3) : ""))});
  }
  return lines;
}

}  // namespace zolm::test
