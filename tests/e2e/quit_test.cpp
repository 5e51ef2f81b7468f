// Quit in the error box ends the program with exit code 1 and the message and
// call chain on standard error. The trigger: the first working table cannot
// be created because a folder holds its name.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>
#include <string>

#include "support/headless_run.h"
#include "support/temp_dir.h"

namespace zolm::test {
namespace {

namespace fs = std::filesystem;

TEST(QuitEndToEnd, QuitWritesTheMessageAndTheChainAndEndsWithCode1) {
  TempDir folder;
  write_file(folder.path() / "data.txt", "PT J\nER\n");
  fs::create_directory(folder.path() / "temp.dbf");
  const HeadlessRun r = run_headless(folder.path(), " q");  // a key for the help page, then q in the box
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "");
  const std::string& text = r.err;
  const std::string head = "\r\nError DBFNTX/1004  Create error: temp.dbf (DOS Error 5)\r\nCalled from ";
  EXPECT_EQ(text.substr(0, head.size()), head);
  EXPECT_NE(text.find("\r\nCalled from GENERATE("), std::string::npos);
  // After the message: lines "Called from NAME(n)" with two blanks, MAIN last,
  // then a line end.
  ASSERT_EQ(text.substr(text.size() - 2), "\r\n");
  const std::string sep = "\r\nCalled from ";
  std::vector<std::string> chain;
  for (std::size_t pos = text.find(sep); pos != std::string::npos;) {
    std::size_t next = text.find(sep, pos + sep.size());
    const std::size_t end = next == std::string::npos ? text.size() - 2 : next;
    chain.push_back(text.substr(pos + sep.size(), end - pos - sep.size()));
    pos = next;
  }
  ASSERT_GE(chain.size(), 2u) << text;
  for (const std::string& line : chain) {
    SCOPED_TRACE(line);
    ASSERT_GE(line.size(), 5u);
    EXPECT_EQ(line.substr(line.size() - 3), ")  ");
    std::size_t open = line.find('(', 1);  // "(b)NAME" keeps its own parentheses
    ASSERT_NE(open, std::string::npos);
    const std::string digits = line.substr(open + 1, line.size() - open - 4);
    EXPECT_FALSE(digits.empty());
    EXPECT_EQ(digits.find_first_not_of("0123456789"), std::string::npos);
  }
  EXPECT_EQ(chain.back().substr(0, 5), "MAIN(");
}

}  // namespace
}  // namespace zolm::test
