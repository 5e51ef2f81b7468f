// The whole run without a terminal, through the analyses: a small export in,
// the category vector, the batch file and the ranked years out; keys piped in
// before the run answer the year window.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "analysis/sc09_lines.h"
#include "import/import_fixture.h"
#include "import/main_lines.h"
#include "support/headless_run.h"
#include "support/temp_dir.h"
#include "support/trace_entry.h"

namespace zolm::test {
namespace {

const char* const kExport =
    "FN Clarivate Analytics Web of Science\n"
    "VR 1.0\n"
    "PT J\n"
    "AU Smith, J\n"
    "   Lee, K\n"
    "SO NATURE\n"
    "PY 1998\n"
    "VL 391\n"
    "BP 123\n"
    "WC Acoustics; Zoology\n"
    "CR Smith J, 1998, NATURE, V391, P123\n"
    "   Jones KL, 2003, P IEEE INT C ROB 2003, P45\n"
    "ER\n"
    "\n"
    "PT J\n"
    "SO PLANT CELL & ENVIRONMENT\n"
    "J9 PLANT CELL ENVIRON\n"
    "PY 2005\n"
    "VL 28\n"
    "BP 1\n"
    "WC Zoology\n"
    "CR Brown T, 2003, 5444864\n"
    "ER\n"
    "\n"
    "EF\n";

TEST(AnalysisRun, AWholeRunWritesTheAnalysesAndRanksTheWindow) {
  TempDir folder;
  write_file(folder.path() / "data.txt", kExport);
  const HeadlessRun run = run_headless(folder.path(), " 19982003");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");

  std::string vector = "\r\n*Vertices 224\r\n1";
  for (int i = 0; i < 222; ++i) vector += "\r\n0";
  EXPECT_EQ(read_file(folder.path() / "wc10.vec"), vector + "\r\n2\r\n\x1a");
  EXPECT_EQ(read_file(folder.path() / "batch.txt"),
            "\r\nnature|1998|391|123|smith j|n1|\r\nplant cell environ|2005|28|1||n2|\x1a");

  TestServices services;
  EXPECT_EQ(read_rows(services.services, (folder.path() / "zolm.dbf").string()).size(), 104u);
  std::map<std::int64_t, double> quantiles;
  for (const Row& row : read_rows(services.services, (folder.path() / "median.dbf").string())) {
    quantiles[row["RPY"].whole] = row["QUANTILE"].as_double();
  }
  EXPECT_EQ(quantiles, (std::map<std::int64_t, double>{
                           {1998, 66.75}, {1999, 50.08}, {2000, 33.42}, {2001, 16.75}, {2002, 0.08}, {2003, 83.42}}));
}

// Standard input ends while the year window waits: standard error names the
// field's prompt, then the cancel names SC09 at the form and MAIN at its call.
TEST(AnalysisRun, TheEndOfTheInputAtTheYearWindowNamesTheFieldAndCancelsThere) {
  const struct {
    const char* keys;
    const char* prompt;
  } cases[] = {
      {" ", "Initial year?"},       // nothing typed into the form
      {" 19", "Initial year?"},     // half a year typed
      {" 1950", "Last year?"},      // the first field filled, the second waits
      {" \r20", "Last year?"},      // Enter kept the first
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    TempDir folder;
    write_file(folder.path() / "data.txt", kExport);
    const HeadlessRun run = run_headless(folder.path(), c.keys);
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.err, std::string("\r\n") + c.prompt + "\r\nCancelled at: " + test::routine_entry("SC09", sc09_line::year_window::kLineReadModal) + "\r\n" + test::routine_entry("MAIN", main_line::kLineAnalyses) + "\r\n");
  }
}

}  // namespace
}  // namespace zolm::test
