#include "import/abstracts_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "import/generate.h"
#include "import_fixture.h"
#include "runtime/run_context.h"
#include "support/scripted_errors.h"
#include "support/temp_dir.h"

namespace zolm {
namespace {

using test::pad;

class AbstractsFile : public ::testing::Test {
 protected:
  AbstractsFile() { run.errors = &errors; }

  // `core` holding one record per abstract (keys n1, n2, ...), then the step.
  void write(const std::vector<std::string>& abstracts) {
    GENERATE(run);
    std::vector<test::CoreRecord> core;
    for (std::size_t k = 0; k < abstracts.size(); ++k) {
      core.push_back({{"NR", test::article_key(k + 1)}, {"AB", abstracts[k]}});
    }
    test::append_core(run.services, core);
    write_abstracts_file(run);
  }

  test::TempDir dir;
  test::ScriptedErrors errors;
  RunContext run;
};

TEST_F(AbstractsFile, OneArticle) {
  write({"Short text."});
  const std::string temp = test::read_file("temp.txt");
  EXPECT_EQ(temp, "\r\nn1      | Short text.");
  EXPECT_EQ(temp.size(), 23u);
  EXPECT_EQ(test::read_file("abstract.txt"), "n1      | Short text.");
  // The print file is closed and named "LPT1" again; `core` stays open in area 1.
  EXPECT_FALSE(run.settings.print);
  EXPECT_FALSE(run.channels.print_open());
  EXPECT_EQ(run.channels.print_name(), "LPT1");
  EXPECT_EQ(run.areas.current_number(), 1);
  EXPECT_EQ(run.areas.area(1).alias(), "CORE");
  EXPECT_TRUE(errors.raised.empty());
}

TEST_F(AbstractsFile, OnlyAbstractsWhoseFirstCharacterIsAboveTheBlank) {
  write({"First one.   ", " leading blank", "\tleading tab", "\x01control", "", "   ", "Last |||  one.",
         "\xC3\x89t\xC3\xA9"});
  EXPECT_EQ(test::read_file("temp.txt"),
            "\r\nn1      | First one.\r\nn7      | Last |||  one.\r\nn8      | \xC3\x89t\xC3\xA9");
  EXPECT_EQ(test::read_file("abstract.txt"),
            "n1      | First one.\r\nn7      | Last |||  one.\r\nn8      | \xC3\x89t\xC3\xA9");
}

TEST_F(AbstractsFile, NoAbstractLeavesBothFilesEmpty) {
  test::write_file("temp.txt", "old");
  test::write_file("abstract.txt", "old abstracts");
  write({"", " x"});
  ASSERT_TRUE(std::filesystem::exists("temp.txt"));
  ASSERT_TRUE(std::filesystem::exists("abstract.txt"));
  EXPECT_EQ(test::read_file("temp.txt"), "");
  EXPECT_EQ(test::read_file("abstract.txt"), "");
}

// A "temp.txt" that cannot be created: the print file's create error for it,
// then for the printer name the print file falls back to; after Default in
// both the lines go nowhere and "abstract.txt" is empty.
TEST_F(AbstractsFile, PrintFileThatCannotBeCreatedLeavesAnEmptyAbstractFile) {
  std::filesystem::create_directory("temp.txt");
  errors.script({test::Answer::Default, test::Answer::Default});
  write({"Short text.", "Second text."});
  EXPECT_EQ(errors.codes(), (std::vector<std::string>{"TERM/2014", "TERM/2014"}));
  ASSERT_EQ(errors.raised.size(), 2u);
  EXPECT_EQ(errors.raised[0].file_name, "temp.txt");
  EXPECT_EQ(errors.raised[1].file_name, "LPT1");
  EXPECT_EQ(test::read_file("abstract.txt"), "");
  EXPECT_FALSE(run.channels.print_open());
  EXPECT_FALSE(run.settings.print);
}

// "temp.txt" of S bytes gives bytes 3 to S: full blocks are copied whole,
// blanks at their ends included, and only the blanks behind a short last
// block's bytes are dropped.
TEST_F(AbstractsFile, CopyByBlocksAtTheBlockSizes) {
  // One abstract of L characters makes a "temp.txt" of 12 + L bytes.
  auto text_of = [](std::size_t length, std::size_t blanks_from = 0) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text += static_cast<char>('a' + i % 26);
    if (blanks_from > 0) text.replace(blanks_from - 1, 3, "   ");
    return text;
  };
  struct Case {
    const char* name;
    std::vector<std::string> abstracts;
    std::size_t temp_size;
  };
  const Case cases[] = {
      {"one full block", {text_of(500)}, 512},
      {"a full block and three bytes", {text_of(503)}, 515},
      {"bytes 510 to 512 are blanks of the abstract", {text_of(503, 498)}, 515},
      {"bytes 510 to 512 are blanks of the next key", {text_of(493), text_of(83)}, 600},
      {"bytes 510 to 512 end in the blank after the bar", {text_of(488), text_of(83)}, 595},
      {"two full blocks", {text_of(1012)}, 1024},
      {"a long abstract on one line", {text_of(3000)}, 3012},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir case_dir;
    write(c.abstracts);
    const std::string temp = test::read_file("temp.txt");
    ASSERT_EQ(temp.size(), c.temp_size);
    const std::string abstract = test::read_file("abstract.txt");
    EXPECT_EQ(abstract.size(), c.temp_size - 2);
    EXPECT_EQ(abstract, temp.substr(2));
  }
  EXPECT_TRUE(errors.raised.empty());
}

// An "abstract.txt" that cannot be created raises its create error: Quit ends
// the run there; after Default the step ends without it ("temp.txt" is
// written all the same) and a folder standing in its way stays.
TEST_F(AbstractsFile, AnAbstractFileThatCannotBeCreatedRaisesItsCreateError) {
  std::filesystem::create_directory("abstract.txt");
  errors.script({test::Answer::Default});
  write({"Short text."});
  ASSERT_EQ(errors.codes(), (std::vector<std::string>{"TERM/2020"}));
  EXPECT_EQ(errors.raised[0].file_name, "abstract.txt");
  EXPECT_EQ(errors.raised[0].os_code, 5);
  EXPECT_TRUE(std::filesystem::is_directory("abstract.txt"));
  EXPECT_EQ(test::read_file("temp.txt"), "\r\nn1      | Short text.");

  test::TempDir quit_dir;
  std::filesystem::create_directory("abstract.txt");
  errors.raised.clear();
  errors.script({test::Answer::Quit});
  EXPECT_THROW(write({"Short text."}), RunStop);
  EXPECT_EQ(errors.codes(), (std::vector<std::string>{"TERM/2020"}));
}

// In a folder that became read-only (its "temp.txt" still writable), the
// create error of "abstract.txt" tells the OS code 5 and an old file of that
// name keeps its bytes. Permissions do not hold for root.
TEST_F(AbstractsFile, AReadOnlyFolderRaisesTheCreateErrorOfTheAbstractFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into a read-only folder";
  for (bool old_file : {false, true}) {
    SCOPED_TRACE(old_file ? "an old abstract.txt" : "no abstract.txt");
    test::TempDir case_dir;
    GENERATE(run);
    test::append_core(run.services, {{{"NR", test::article_key(1)}, {"AB", "Short text."}}});
    test::write_file("temp.txt", "");
    if (old_file) test::write_file("abstract.txt", "old");
    std::filesystem::permissions(case_dir.path(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    if (old_file) {
      std::filesystem::permissions("abstract.txt", std::filesystem::perms::owner_write,
                                   std::filesystem::perm_options::remove);
    }
    errors.raised.clear();
    errors.script({test::Answer::Default});
    write_abstracts_file(run);
    std::filesystem::permissions(case_dir.path(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    ASSERT_EQ(errors.codes(), (std::vector<std::string>{"TERM/2020"}));
    EXPECT_EQ(errors.raised[0].os_code, 5);
    EXPECT_EQ(std::filesystem::exists("abstract.txt"), old_file);
    if (old_file) {
      EXPECT_EQ(test::read_file("abstract.txt"), "old");
    }
    run.areas.close_all();
  }
}

}  // namespace
}  // namespace zolm
