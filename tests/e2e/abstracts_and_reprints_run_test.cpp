// A whole headless run on each real export and on a generated one whose
// reprint lines name several corresponding authors: the abstracts come out as
// the export holds them, stored once each, and the reprint texts leave no
// author part in the address table. The export is read here on its own,
// straight from "data.txt"; the memo texts straight from the bytes of
// "core.dbt".
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/text.h"
#include "import/import_fixture.h"
#include "support/export_lines.h"
#include "support/generated_export.h"
#include "support/headless_run.h"
#include "support/real_exports.h"
#include "support/table_fixtures.h"
#include "support/temp_dir.h"

namespace zolm::test {
namespace {

namespace fs = std::filesystem;

// Per article of the export (each "PT " line starts one), its abstract: the
// lines of its last "AB " tag, each without its trailing blanks, joined by one
// blank; empty without one.
std::vector<std::string> abstracts_in(const std::string& bytes) {
  std::vector<std::string> abstracts;
  bool in_abstract = false;
  for (const auto& [tag, text] : export_lines(bytes)) {
    if (tag == "PT ") {
      abstracts.emplace_back();
      in_abstract = false;
    } else if (abstracts.empty()) {
      continue;
    } else if (tag == "AB ") {
      abstracts.back() = text;
      in_abstract = true;
    } else if (tag == "   " && in_abstract) {
      abstracts.back() += " " + text;
    } else {
      in_abstract = false;
    }
  }
  return abstracts;
}

// The text a memo field's block number leads to in the memo file's bytes: up
// to the first 0x1A.
std::string memo_text(const std::string& dbt, std::size_t block) {
  const std::size_t from = block * 512;
  if (from >= dbt.size()) return {};
  const std::size_t end = dbt.find('\x1a', from);
  return dbt.substr(from, (end == std::string::npos ? dbt.size() : end) - from);
}

// Runs the program in the folder, which is the working directory.
void check_run(const fs::path& folder) {
  const HeadlessRun run = run_headless(folder, " 00009999");
  ASSERT_EQ(run.exit_code, 0) << run.err;

  const std::vector<std::string> abstracts = abstracts_in(read_file("data.txt"));
  TestServices check;
  const auto core = read_raw_rows(check.services, "core.dbf");
  ASSERT_EQ(core.size(), abstracts.size());

  // Each memo text of `AB`, its trailing blanks cut, is the export's abstract;
  // the memo file holds each once: its size is the header block and the
  // blocks of the texts the records name, nothing more.
  const std::string dbt = read_file("core.dbt");
  ASSERT_GE(dbt.size(), 512u);
  std::size_t blocks = 1;
  std::size_t stored = 0;
  std::string expected_file;
  for (std::size_t k = 0; k < core.size(); ++k) {
    const std::string key = core[k].at("NR");
    const std::string field(trim_both(core[k].at("AB")));
    const std::string text = field.empty() ? "" : memo_text(dbt, std::stoul(field));
    if (!field.empty()) {
      ++stored;
      blocks += (text.size() + 2 + 511) / 512;
    }
    EXPECT_EQ(trim_right(text), abstracts[k]) << key;
    EXPECT_FALSE(contains(text, "|||")) << key;
    EXPECT_FALSE(contains(core[k].at("RP"), "|||")) << key << ": " << core[k].at("RP");
    if (!abstracts[k].empty() && static_cast<unsigned char>(abstracts[k][0]) > ' ') {
      expected_file += (expected_file.empty() ? "" : "\r\n") + key + "| " + abstracts[k];
    }
  }
  EXPECT_GT(stored, 0u);
  EXPECT_EQ(le32_at(dbt, 0), blocks);
  EXPECT_LE(dbt.size(), blocks * 512);
  EXPECT_GT(dbt.size(), (blocks - 1) * 512);

  const std::string abstract_file = read_file("abstract.txt");
  EXPECT_FALSE(contains(abstract_file, "|||"));
  EXPECT_EQ(abstract_file, expected_file);

  std::size_t reprints = 0;
  for (const auto& row : read_raw_rows(check.services, "cs.dbf")) {
    const std::string& cs = row.at("CS");
    EXPECT_FALSE(contains(cs, "(reprint author)") || contains(cs, "(corresponding author)"))
        << row.at("NR") << ": " << cs;
    if (trim_both(row.at("CSNR")) == "999") ++reprints;
  }
  EXPECT_GT(reprints, 0u);
}

class AbstractsAndReprints : public RealExportTest {};

TEST_P(AbstractsAndReprints, RealExport) { check_run(folder()); }

INSTANTIATE_TEST_SUITE_P(Exports, AbstractsAndReprints, real_exports(), real_export_test_name);

// Abstracts of up to 10,000 characters, broken by the normaliser into up to a
// hundred pieces; reprint lines of two to four entries, both phrasings.
TEST(AbstractsAndReprintsGenerated, GeneratedExport) {
  TempDir folder;
  write_file(folder.path() / "data.txt",
             generated_export({.records = 300, .seed = 11, .several_reprint_authors = true}));
  const std::string bytes = read_file(folder.path() / "data.txt");
  ASSERT_TRUE(contains(bytes, "(corresponding author), ")) << "the generator wrote no current reprint line";
  check_run(folder.path());
}

}  // namespace
}  // namespace zolm::test
