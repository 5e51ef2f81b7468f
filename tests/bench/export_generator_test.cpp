// The generated exports the benchmarks and the whole-run checksum test use:
// the same options give the same bytes, and the records hold every shape the
// import has to handle.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "bench/export_generator.h"

namespace zolm::test {
namespace {

// Builds an export in memory where only the record count and seed vary; last_year is fixed at
// 2025, the largest PY year RecordsHoldEveryShape expects.
std::string generated(long records, std::uint64_t seed) {
  bench::ExportOptions options;
  options.records = records;
  options.seed = seed;
  options.last_year = 2025;
  std::ostringstream out;
  bench::write_export(out, options);
  return out.str();
}

// getline drops each newline, so a trailing newline adds no empty line, and a last line without
// one is still kept.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// Two runs with one seed must match byte for byte, and a seed one higher must change the output.
TEST(ExportGenerator, SameSeedSameBytesOtherSeedOtherBytes) {
  EXPECT_EQ(generated(30, 7), generated(30, 7));
  EXPECT_NE(generated(30, 7), generated(30, 8));
}

TEST(ExportGenerator, WritesTheRequestedNumberOfRecordsInTheSavedFileFrame) {
  const std::string text = generated(40, 1);
  const std::vector<std::string> lines = lines_of(text);
  ASSERT_GE(lines.size(), 3u);
  // rfind(prefix, 0) == 0 is the starts-with test, since it only tries position 0.
  EXPECT_EQ(lines.front().rfind("\xEF\xBB\xBF" "FN ", 0), 0u);
  EXPECT_EQ(lines.back(), "EF");
  int starts = 0, ends = 0;
  for (const std::string& l : lines) {
    // Lines beginning "PT " count as record starts and lines exactly "ER" as ends; equal counts
    // check the frame, not that each start has its own end.
    starts += l.rfind("PT ", 0) == 0;
    ends += l == "ER";
  }
  EXPECT_EQ(starts, 40);
  EXPECT_EQ(ends, 40);
  // No carriage return anywhere, so every line ends in a bare line feed.
  EXPECT_EQ(text.find('\r'), std::string::npos);
}

// Walks a large export once and checks that each shape occurs.
TEST(ExportGenerator, RecordsHoldEveryShape) {
  // 3000 records with seed 1 are taken as enough for each rare shape to appear at least once.
  const std::vector<std::string> lines = lines_of(generated(3000, 1));
  std::string tag;
  int authors = 0, max_authors = 0, records_without_year = 0;
  bool has_year = true, in_record = false;
  std::size_t longest_abstract = 0, longest_reference = 0;
  int doi = 0, year_first = 0, patent = 0, no_comma = 0, single_bracket = 0, many_bracket = 0,
      plain_address = 0, keywords_continued = 0, non_ascii = 0, min_year = 9999, max_year = 0;
  for (const std::string& l : lines) {
    // A line of three or more bytes not starting with a blank opens a new two-letter tag;
    // blank-led continuation lines keep the previous tag, so each AU line counts as an author.
    if (l.size() >= 3 && l[0] != ' ') tag = l.substr(0, 2);
    const std::string text = l.size() > 3 ? l.substr(3) : "";
    if (l.rfind("PT ", 0) == 0) {
      in_record = true;
      // Reset per record so records_without_year counts records that end with no PY line at all.
      has_year = false;
      authors = 0;
    }
    if (l == "ER") {
      records_without_year += !has_year;
      in_record = false;
    }
    // The header, the EF line and the ER line itself (in_record was just cleared) are skipped.
    if (!in_record) continue;
    for (unsigned char c : l) non_ascii += c >= 0x80;
    if (tag == "AU") max_authors = std::max(max_authors, ++authors);
    if (tag == "PY") {
      has_year = true;
      min_year = std::min(min_year, std::stoi(text));
      max_year = std::max(max_year, std::stoi(text));
    }
    if (tag == "AB") longest_abstract = std::max(longest_abstract, text.size());
    // Keyword continuation lines begin with three blanks.
    if ((tag == "DE" || tag == "ID") && l.rfind("   ", 0) == 0) ++keywords_continued;
    if (tag == "C1") {
      if (text.rfind("[", 0) != 0) {
        ++plain_address;
      } else if (text.find(';') < text.find(']')) {
        ++many_bracket;
      } else {
        ++single_bracket;
      }
    }
    if (tag == "CR") {
      longest_reference = std::max(longest_reference, text.size());
      doi += text.find(", DOI ") != std::string::npos;
      year_first += text.rfind("19", 0) == 0 || text.rfind("20", 0) == 0;
      no_comma += text.find(',') == std::string::npos;
      // A reference counts as a patent when everything after its last ", " is digits, e.g. "X,
      // 1234567".
      const std::size_t last = text.rfind(", ");
      patent += last != std::string::npos &&
                text.find_first_not_of("0123456789", last + 2) == std::string::npos;
    }
  }
  EXPECT_GE(max_authors, 150);
  EXPECT_GT(records_without_year, 0);
  EXPECT_GT(longest_abstract, 9000u);
  EXPECT_LE(longest_abstract, 10000u);
  EXPECT_GT(longest_reference, 300u);  // the normaliser breaks it into three pieces
  EXPECT_GT(keywords_continued, 0);
  EXPECT_GT(doi, 0);
  EXPECT_GT(year_first, 0);
  EXPECT_GT(patent, 0);
  EXPECT_GT(no_comma, 0);
  EXPECT_GT(single_bracket, many_bracket / 2);
  EXPECT_GT(many_bracket, 0);
  EXPECT_GT(plain_address, 0);
  EXPECT_GT(non_ascii, 0);
  EXPECT_EQ(min_year, 1900);
  EXPECT_EQ(max_year, 2025);
}

// The corner of the author-address links: every record names its first
// author "Wang, XM" (full name "Wang, Xiaoming") first in every bracketed
// address list, beside another name, so that the list is linked name by name.
TEST(ExportGenerator, ShortNameInEveryAddress) {
  bench::ExportOptions options;
  options.records = 300;
  options.short_name_in_every_address = true;
  std::ostringstream out;
  bench::write_export(out, options);
  const std::vector<std::string> lines = lines_of(out.str());
  std::string tag;
  int records = 0, first_au = 0, first_af = 0, with_list = 0;
  bool listed = false;
  for (const std::string& l : lines) {
    if (l.size() >= 3 && l[0] != ' ') tag = l.substr(0, 2);
    if (l.rfind("PT ", 0) == 0) {
      ++records;
      listed = false;
    }
    // With 300 records, 300 of each means one matching line per record on average.
    first_au += l == "AU Wang, XM";
    first_af += l == "AF Wang, Xiaoming";
    if (tag == "C1") {
      const std::string text = l.substr(3);
      EXPECT_EQ(text.rfind("[Wang, XM; ", 0), 0u) << l;
      // listed lets with_list count at most once per record, so 300 also shows each record has a
      // C1 line.
      if (!listed && text.rfind("[Wang, XM; ", 0) == 0) ++with_list;
      listed = true;
    }
  }
  EXPECT_EQ(records, 300);
  EXPECT_EQ(first_au, 300);
  EXPECT_EQ(first_af, 300);
  EXPECT_EQ(with_list, 300);
}

}  // namespace
}  // namespace zolm::test
