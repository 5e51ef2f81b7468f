// Texts cut to a field's width by the import, over the whole import of one
// article: a cut that would end inside a UTF-8 character moves back to the
// character's first byte, in every table that holds such cuts; bytes that
// form no UTF-8 sequence are cut at the width.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/cited_references.h"
#include "import/generate.h"
#include "import/line_import.h"
#include "import/normaliser.h"
#include "import/pass1.h"
#include "import/pass2_long_fields.h"
#include "import/pass3_addresses.h"
#include "import/split_tables.h"
#include "import_fixture.h"
#include "runtime/full_reset.h"
#include "runtime/run_context.h"
#include "support/scripted_errors.h"
#include "support/temp_dir.h"

namespace zolm {
namespace {

using test::pad;

const std::string k2 = "\xC3\xA9";          // é
const std::string k3 = "\xE4\xB8\xAD";      // a CJK character
const std::string k4 = "\xF0\x9F\x98\x80";  // an emoji

std::string rep(char c, std::size_t n) { return std::string(n, c); }

TEST(Utf8Cuts, EveryCutToAWidthEndsBeforeACharacterItWouldSplit) {
  test::TempDir dir;
  // Lines longer than a block of the normaliser come back whole from its
  // pieces in every step that joins them.
  const std::string export_text =
      "FN Export\nVR 1.0\nPT J\n"
      "AU " + rep('u', 79) + k2 + "\n"
      "AF " + rep('f', 78) + k3 + "\n"
      "TI " + rep('t', 253) + k2 + rep('t', 10) + "\n"
      "SO " + rep('s', 152) + k4 + "\n"
      "J9 " + rep('j', 39) + k2 + "\n"
      "DT " + rep('d', 47) + k3 + "z\n"
      "PU " + rep('p', 49) + "\xE9t\n"
      "SN " + rep('n', 14) + "\xE9\xA9x\n"
      "DE " + rep('k', 79) + k3 + "; second\n"
      "ID " + rep('i', 78) + k3 + "\n"
      "WC " + rep('w', 58) + k4 + "\n"
      "C1 [Smith, J; Doe, A] Univ X, " + rep('a', 245) + k3 + ", China.\n"
      "   Univ Y, " + rep('b', 79) + k3 + "\n"
      "EM " + rep('e', 77) + k4 + "\n"
      "CR Li X, 2001, " + rep('J', 39) + k3 + ", V1\n"
      "   " + rep('x', 89) + k3 + ", 2001\n"
      "   Wu Y, 2015, J, DOI 10.1/" + rep('d', 80) + k3 + "\n"
      "ER\n\nEF\n";
  test::write_file("data.txt", export_text);
  test::ScriptedErrors errors;
  {
    RunContext run;
    run.errors = &errors;
    normalise_file(run.services);
    GENERATE(run);
    import_lines(run.areas);
    full_reset(run);
    build_article_table(run.areas);
    full_reset(run);
    fill_long_fields_and_people(run.areas);
    full_reset(run);
    build_addresses(run.areas);
    full_reset(run);
    write_cited_references(run);
    write_split_tables(run);
    full_reset(run);
  }
  EXPECT_TRUE(errors.raised.empty());

  test::TestServices check;
  const auto core = test::read_raw_rows(check.services, "core.dbf");
  ASSERT_EQ(core.size(), 1u);
  const struct {
    const char* field;
    std::string stored;  // before the blank padding
    std::size_t width;
  } core_cases[] = {
      {"TI", rep('t', 253), 254},               // a join cut at 254: one byte of a 2-byte character
      {"SO", rep('s', 152), 154},               // at 154: two bytes of a 4-byte character
      {"J9", rep('j', 39), 40},                 // a one-line field: one byte of a 2-byte character
      {"DT", rep('d', 47) + k3, 50},            // a character that ends at the width stays whole
      {"PU", rep('p', 49) + "\xE9", 50},        // Latin-1: cut at the width
      {"SN", rep('n', 14) + "\xE9", 15},        // Latin-1 bytes that look like a cut sequence
  };
  for (const auto& c : core_cases) EXPECT_EQ(core[0].at(c.field), pad(c.stored, c.width)) << c.field;

  const struct {
    const char* table;
    std::size_t row;
    const char* field;
    std::string stored;
    std::size_t width;
  } row_cases[] = {
      {"au.dbf", 0, "AU", rep('u', 79), 80},
      {"af.dbf", 0, "AU", rep('f', 78), 80},
      {"em.dbf", 0, "AU", rep('e', 77), 80},  // three bytes of a 4-byte character
      {"de.dbf", 0, "AU", rep('k', 79), 80},
      {"de.dbf", 1, "AU", "second", 80},
      {"id.dbf", 0, "AU", rep('i', 78), 80},
      {"wc.dbf", 0, "WC", rep('w', 58), 60},
      {"cs.dbf", 0, "CS", "Univ X, " + rep('a', 245), 254},
      {"cs.dbf", 0, "COUNTRY", rep('a', 80), 80},  // derived from the stored CS
      {"cs.dbf", 1, "CS", "Univ Y, " + rep('b', 79) + k3, 254},
      {"cs.dbf", 1, "COUNTRY", rep('b', 79), 80},
      {"cr.dbf", 0, "CR", "Li X, 2001, " + rep('J', 39) + k3 + ", V1", 254},
      {"cr.dbf", 0, "JOURNALCR", rep('J', 39), 40},
      {"cr.dbf", 1, "CR", rep('x', 89), 254},  // the first 90 characters of a 254-wide field
      {"cr.dbf", 1, "RAU", "", 254},             // from the stored text, which holds no comma
      {"cr.dbf", 2, "CR", "Wu Y, 2015, J", 254},
      {"cr.dbf", 2, "DOI", "DOI 10.1/" + rep('d', 80), 90},
  };
  for (const auto& c : row_cases) {
    SCOPED_TRACE(std::string(c.table) + " row " + std::to_string(c.row + 1) + " " + c.field);
    const auto rows = test::read_raw_rows(check.services, c.table);
    ASSERT_GT(rows.size(), c.row);
    EXPECT_EQ(rows[c.row].at(c.field), pad(c.stored, c.width));
  }
}

}  // namespace
}  // namespace zolm
