// The batch citation file: one line per article with source, year, volume,
// first page, first author and key, and the order nr over au.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/batch_file.h"
#include "analysis_fixture.h"
#include "support/order_checker.h"

namespace zolm {
namespace {

using test::Record;
using test::text;
using test::whole;

// An au row: the article's NR, the author text and its position within the article (AUNR).
Record author(const std::string& nr, const std::string& au, int position) {
  return {{"NR", text(nr)}, {"AU", text(au)}, {"AUNR", whole(position)}};
}

// The file begins with CR LF, puts CR LF between lines and ends with byte 0x1a without a final
// line end. The source is lower-cased, J9 is used for n2, whose SO holds "&", and "Smith, J"
// becomes "smith j".
TEST(BatchFile, TwoArticlesGiveTheirLinesBetweenCrLfAndTheEndByte) {
  test::AnalysisRun run;
  test::write_table("core.dbf", test::core_fields(),
                    {{{"NR", text("n1")}, {"SO", text("NATURE")}, {"PY", text("1998")}, {"VL", text("391")},
                      {"BP", text("123")}},
                     {{"NR", text("n2")}, {"SO", text("PLANT CELL & ENVIRONMENT")}, {"J9", text("PLANT CELL ENVIRON")},
                      {"PY", text("2005")}, {"VL", text("28")}, {"BP", text("1")}}});
  // n2 has no au rows, so its author field is empty.
  test::write_table("au", test::au_fields(), {author("n1", "Smith, J", 1), author("n1", "Lee, K", 2)});
  write_batch_file(*run.ctx);

  EXPECT_EQ(test::read_file("batch.txt"),
            "\r\nnature|1998|391|123|smith j|n1|\r\nplant cell environ|2005|28|1||n2|\x1a");
  EXPECT_TRUE(run.errors.raised.empty());
  // Areas 1 and 2 and the echo channel are expected to be closed again after the step.
  EXPECT_FALSE(run.ctx->areas.area(1).in_use());
  EXPECT_FALSE(run.ctx->areas.area(2).in_use());
  EXPECT_FALSE(run.ctx->channels.echo_open());
}

TEST(BatchFile, AnEmptyArticleTableGivesTheEndByteAlone) {
  test::AnalysisRun run;
  test::write_table("core.dbf", test::core_fields(), {});
  test::write_table("au", test::au_fields(), {author("n1", "Smith, J", 1)});
  write_batch_file(*run.ctx);
  // With no articles even the leading CR LF is absent.
  EXPECT_EQ(test::read_file("batch.txt"), "\x1a");
}

// One article per case, each checked on its own line.
TEST(BatchFile, LineCases) {
  struct Case {
    Record article;
    const char* line;
  };
  // n2 shows that "&" with a blank J9 leaves the source empty, while n3, which has no "&", uses SO
  // rather than J9. n4 keeps its leading blanks and pipes, and in n5 a byte above 127 passes
  // unchanged while the letters are lower-cased.
  const std::vector<Case> cases = {
      {{{"NR", text("n1")}}, "|||||n1|"},                                   // no values, no author
      {{{"NR", text("n2")}, {"SO", text("A & B")}}, "|||||n2|"},            // "&" with a blank J9
      {{{"NR", text("n3")}, {"SO", text("J. Chem. Phys.")}, {"J9", text("J CHEM PHYS")}}, "j. chem. phys.|||||n3|"},
      {{{"NR", text("n4")}, {"SO", text("  PHYS REV||| B")}, {"PY", text(" 2001")}}, "  phys rev||| b| 2001||||n4|"},
      {{{"NR", text("n5")}, {"SO", text("\x8eRZTE")}, {"BP", text("e1234")}}, "\x8erzte|||e1234||n5|"},
      {{{"NR", text("n10")}, {"VL", text("V1")}}, "||V1||mann jr a b|n10|"},
      {{{"NR", text("n11")}}, "||||brown t|n11|"},
  };
  test::AnalysisRun run;
  std::vector<Record> articles;
  for (const Case& c : cases) articles.push_back(c.article);
  test::write_table("core.dbf", test::core_fields(), articles);
  // Author rows out of article order: each article's first row is the one
  // appended first; n1 has none although n10 and n11 begin with its key.
  test::write_table("au", test::au_fields(),
                    {author("n11", "Brown, T", 1), author("n10", "Mann, Jr, A, B", 1), author("n11", "Black, U", 2),
                     author("n10", "Zorn, C", 2)});
  write_batch_file(*run.ctx);

  std::string expected = "\r\n";
  // Each line is preceded by CR LF, the same layout as in the first test.
  for (std::size_t i = 0; i < cases.size(); ++i) expected += std::string(i ? "\r\n" : "") + cases[i].line;
  EXPECT_EQ(test::read_file("batch.txt"), expected + "\x1a");
}

TEST(BatchFile, TheOrderNrOverAuReplacesAnEarlierFile) {
  test::AnalysisRun run;
  // A 4096-byte file of junk already stands at nr.ntx; the step must replace it rather than open
  // it.
  test::write_file("nr.ntx", std::string(4096, 'x'));
  test::write_table("core.dbf", test::core_fields(), {{{"NR", text("n1")}}});
  test::write_table("au", test::au_fields(), {author("n2", "B", 1), author("n1", "A", 1), author("n1", "C", 2)});
  write_batch_file(*run.ctx);
  const test::OrderCheck nr = test::check_order_file("nr.ntx", {true, true});
  EXPECT_TRUE(nr.ok()) << nr.report();
  EXPECT_EQ(nr.expression, "nr");
  EXPECT_EQ(nr.key_width, 8);
  EXPECT_EQ(nr.max_keys, 54);
  ASSERT_EQ(nr.entries.size(), 3u);
  // The n1 keys come first, records 2 and 3 in record order, then n2 from record 1.
  EXPECT_EQ(nr.entries[0].record, 2u);
  EXPECT_EQ(nr.entries[1].record, 3u);
  EXPECT_EQ(nr.entries[2].record, 1u);
  // Record 2 ("A") is n1's first au row, so its author comes out as "a".
  EXPECT_EQ(test::read_file("batch.txt"), "\r\n||||a|n1|\x1a");
}

}  // namespace
}  // namespace zolm
