/*
 * Tests the normaliser, which copies "data.txt" to "data2.txt" in 100-byte blocks: each block
 * loses 0xFF and 0xFE, turns LF into CR LF, collapses pairs of CRs and, when it holds no LF, ends
 * in a "|||" marker line. normalise_bytes is checked against hand-derived outputs and against
 * normalise_step_by_step, a whole-string restatement of the same rules. normalise_file is checked
 * across chunk boundaries, on cancellation and for each error it raises through ErrorHandler. The
 * later tests cover holds_record_start with RecordStartScan, and the normalise_export step, which
 * refuses input with no line starting "PT " before it writes anything.
 */
#include "import/normaliser.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/file.h"
#include "platform/memory_console.h"
#include "runtime/run_context.h"
#include "support/real_exports.h"
#include "support/temp_dir.h"

namespace zolm {
namespace {

using namespace std::string_literals;

std::string rep(char c, std::size_t n) { return std::string(n, c); }

struct Case {
  const char* name;
  std::string input;
  std::string output;
};

// Expected bytes derived by hand from the block rules.
std::vector<Case> cases() {
  // Empty input still runs one block: 100 blanks with no LF get the marker, its CR LF and three
  // blanks, and trimming the last block's trailing blanks leaves 100 blanks plus "|||" and CR LF,
  // the 105 bytes tested below.
  const std::string m = "|||\r\n";  // the marker with its line end
  // A size that is a multiple of 100 leaves a final empty block: for 100 'a's the first block gets
  // a marker and three blanks, the empty block adds 100 blanks and a marker, so 103 blanks sit
  // between the two markers.
  return {
      {"empty file", "", rep(' ', 100) + m},
      {"100 bytes ending in LF", rep('a', 99) + "\n", rep('a', 99) + "\r\n" + rep(' ', 100) + m},
      {"100 bytes without LF", rep('a', 100), rep('a', 100) + m + rep(' ', 103) + m},
      {"250-character line from a block start",
       rep('a', 100) + rep('b', 100) + rep('c', 50) + "\n",
       rep('a', 100) + m + "   " + rep('b', 100) + m + "   " + rep('c', 50) + "\r\n"},
      {"CR as byte 100, LF as byte 101", rep('x', 99) + "\r\nnext\n",
       rep('x', 99) + m + "   \r\n" + "next\r\n"},
      {"CR as byte 100 in a block with 0xFF", "\xFF" "ab\n" + rep('c', 95) + "\r" + "\nend\n",
       "ab\r\n" + rep('c', 95) + "\r\r\nend\r\n"},
      {"CR as byte 100 in a block with LF", "ab\n" + rep('c', 96) + "\r" + "\nend\n",
       "ab\r\n" + rep('c', 96) + "\r\nend\r\n"},
      {"UTF-16 byte-order mark", "\xFF\xFE" "P\0T\0\n\0"s, "P\0T\0\r\n\0"s},
      {"UTF-8 byte-order mark", "\xEF\xBB\xBF" "FN x\n", "\xEF\xBB\xBF" "FN x\r\n"},
      {"CR CR CR LF", "a\r\r\r\nb\n", "a\r\r\nb\r\n"},
      {"CR CR LF", "a\r\r\nb\n", "a\r\r\nb\r\n"},
      {"lone CR stays in its line", "a\rb\n", "a\rb\r\n"},
      {"two CRs inside a line", "a\r\rb\n", "a\rb\r\n"},
      {"three CRs inside a line", "a\r\r\rb\n", "a\r\rb\r\n"},
      {"four CRs inside a line", "a\r\r\r\rb\n", "a\r\rb\r\n"},
      {"0xFE and 0xFF inside a line", "a\xFE" "b\xFF" "c\n", "abc\r\n"},
      {"last block EF", rep('x', 99) + "\n" + "EF", rep('x', 99) + "\r\n" + "EF" + rep(' ', 98) + m},
      {"LF lines become CR LF", "PT J\nAU x\nER\n", "PT J\r\nAU x\r\nER\r\n"},
      {"CR LF lines stay", "PT J\r\nAU x\r\nER\r\n", "PT J\r\nAU x\r\nER\r\n"},
      {"trailing blanks after the last LF", "ab\ncd   ", "ab\r\ncd"},
      {"blank lines at the end", "ab\n   \n  ", "ab\r\n   \r\n"},
      {"line running on into the next block joins",
       rep('a', 50) + "\n" + rep('b', 49) + rep('b', 10) + "\n",
       rep('a', 50) + "\r\n" + rep('b', 59) + "\r\n"},
      {"longest line: 202 characters", "\n" + rep('a', 99) + rep('b', 100) + "\n",
       "\r\n" + rep('a', 99) + rep('b', 100) + m + "   \r\n"},
      {"size a multiple of 100 after a block without LF", rep('a', 99) + "\n" + rep('b', 100),
       rep('a', 99) + "\r\n" + rep('b', 100) + m + rep(' ', 103) + m},
      {"last block without LF keeps its blanks", rep('x', 99) + "\n" + "E ",
       rep('x', 99) + "\r\n" + "E" + rep(' ', 99) + m},
  };
}

// The CR cases depend on order: 0xFF goes before the check for a CR as the 100th byte, so in the
// block with 0xFF the CR is only byte 99 and stays, and the next block's LF makes CR CR LF; in the
// block with LF the CR is byte 100 and is dropped.
TEST(Normaliser, TransformsBlocksAsTheTableSays) {
  for (const Case& c : cases()) {
    EXPECT_EQ(normalise_bytes(c.input), c.output) << c.name;
  }
}

TEST(Normaliser, EmptyInputGives105Bytes) { EXPECT_EQ(normalise_bytes("").size(), 105u); }

// Every occurrence of from replaced by to, scanning from the left without overlap.
std::string replace_all(std::string s, const std::string& from, const std::string& to) {
  std::string out;
  std::size_t pos = 0;
  // Searching on from past the replaced text keeps matches from overlapping, so four CRs become
  // two, not one, as the table's cases expect.
  for (std::size_t hit; (hit = s.find(from, pos)) != std::string::npos; pos = hit + from.size()) {
    out.append(s, pos, hit - pos);
    out += to;
  }
  out.append(s, pos);
  return out;
}

// The block rules applied one after the other, as whole-string operations.
std::string normalise_step_by_step(const std::string& input) {
  std::string out;
  for (std::size_t pos = 0;; pos += 100) {
    // v1 is the number of input bytes this block takes; it is 0 once pos reaches the end, which
    // still gives one blank block.
    const std::size_t v1 = pos < input.size() ? std::min<std::size_t>(100, input.size() - pos) : 0;
    std::string buffer(100, ' ');
    buffer.replace(0, v1, input, pos, v1);
    buffer = replace_all(buffer, "\xFF", "");
    buffer = replace_all(buffer, "\xFE", "");
    // The check uses the size after removing 0xFF and 0xFE, so a final CR is dropped only when
    // nothing else in the block was removed.
    if (buffer.size() == 100 && buffer[99] == '\r') buffer.pop_back();
    buffer = replace_all(buffer, "\n", "\r\n");
    buffer = replace_all(buffer, "\r\r", "\r");
    // The three blanks after the marker start the next line, which is why the 202-byte case ends
    // its text with three blanks before CR LF.
    if (buffer.find('\n') == std::string::npos) buffer += "|||\r\n   ";
    // A block shorter than 100 bytes is the last: its padding and any blanks after a marker are
    // cut, and the loop ends.
    if (v1 < 100) {
      const std::size_t v2 = buffer.find_last_not_of(' ') + 1;  // npos + 1 == 0
      return out + buffer.substr(0, v2);
    }
    out += buffer;
  }
}

TEST(Normaliser, AgreesWithTheRulesAppliedOneByOneOnRandomInputs) {
  const std::string alphabet = "a \r\n\xFF\xFE";
  std::uint32_t x = 2024;
  // A linear congruential generator with a fixed seed, so every run sees the same 3000 inputs; the
  // shift drops its weaker low bits.
  auto next = [&] { return (x = x * 1664525u + 1013904223u) >> 8; };
  for (int round = 0; round < 3000; ++round) {
    const std::size_t sizes[] = {0, 1, 99, 100, 101, 199, 200, 201, 300};
    // Odd rounds take sizes at block boundaries, even rounds any size below 700.
    const std::size_t size = round % 2 ? sizes[next() % std::size(sizes)] : next() % 700;
    // Skewed byte weights so that long runs of CRs, blanks or text all occur.
    const std::uint32_t bias = next() % alphabet.size();
    std::string input;
    for (std::size_t i = 0; i < size; ++i) {
      const std::uint32_t r = next();
      // About a third of the bytes are the biased one, the rest are spread over the whole
      // alphabet.
      input.push_back(alphabet[r % 3 == 0 ? bias : (r / 3) % alphabet.size()]);
    }
    ASSERT_EQ(normalise_bytes(input), normalise_step_by_step(input)) << "round " << round;
  }
}

// Deterministic input with every special byte, lines of all lengths.
std::string mixed_input(std::size_t size) {
  std::string s;
  s.reserve(size);
  std::uint32_t x = 12345;
  const std::string alphabet = "ABCDEFGH  \r\n\xFF\xFE|";
  while (s.size() < size) {
    x = x * 1664525u + 1013904223u;
    const std::uint32_t r = x >> 8;
    // About one draw in 97 adds a run of 150 to 449 'L's, longer than a block, so blocks without
    // LF and marker lines occur.
    if (r % 97 == 0) {
      s.append(std::string(150 + r % 300, 'L'));  // long lines without LF
    } else {
      s.push_back(alphabet[r % alphabet.size()]);
    }
  }
  // The last run can overshoot, so the string is cut back to the size asked for.
  s.resize(size);
  return s;
}

// Runs of bytes that show which lines are too long.
std::size_t longest_line(const std::string& bytes) {
  // Measures each piece between CR LF pairs and the piece after the last one; 202 is the table's
  // longest case: 99 bytes after an LF, a full block of 100 without LF, and the 3-byte marker.
  std::size_t longest = 0;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = bytes.find("\r\n", start);
    const std::size_t len = (end == std::string::npos ? bytes.size() : end) - start;
    longest = std::max(longest, len);
    if (end == std::string::npos) return longest;
    start = end + 2;
  }
}

class Errors final : public ErrorHandler {
 public:
  std::function<Choice(ErrorRecord&)> on_raise;
  std::vector<ErrorRecord> raised;
  // The try is counted on the record itself before it is copied, so a record raised again shows 2,
  // 3 and so on; with no on_raise the run stops with exit code 1.
  Choice raise(ErrorRecord& e) override {
    ++e.tries;
    raised.push_back(e);
    if (on_raise) return on_raise(e);
    throw RunStop{1};
  }
};

struct Harness {
  Errors errors;
  CallFrames frames;
  NoKeyboardCheck keyboard;
  // services takes references to the three members above, which are built first because they are
  // declared first.
  Services services{errors, frames, keyboard};
};

TEST(NormaliserFile, FileCopyEqualsTheBlockTransformAcrossChunkBoundaries) {
  // Sizes around the reading chunk of 1,000,000 bytes, including exact multiples.
  for (std::size_t size : {0ul, 99ul, 1000000ul, 1000001ul, 2000000ul, 2345678ul}) {
    test::TempDir dir;
    const std::string input = mixed_input(size);
    test::write_file("data.txt", input);
    // A stale, nonempty "data2.txt" shows the copy replaces it whole: out must equal the transform
    // exactly, with no old bytes left at its end.
    test::write_file("data2.txt", "old contents that are longer than nothing");
    Harness h;
    normalise_file(h.services);
    const std::string out = test::read_file("data2.txt");
    EXPECT_EQ(out, normalise_bytes(input)) << size;
    EXPECT_LE(longest_line(out), 202u) << size;
    EXPECT_TRUE(h.errors.raised.empty());
    // No call frame pushed during the copy is left behind.
    EXPECT_TRUE(h.frames.frames().empty());
  }
}

class CancelAtFirstCheck final : public KeyboardCheck {
 public:
  void check() override { throw RunStop{0}; }
};

TEST(NormaliserFile, CancelDuringTheCopyLeavesEveryBlockReadSoFarOnDisk) {
  // One reading chunk of whole lines (10,000 blocks of 100 bytes): the
  // keyboard check after it cancels the run before the last, empty block.
  test::TempDir dir;
  std::string input;
  for (int i = 0; i < 10000; ++i) input += std::string(99, 'a' + i % 26) + "\n";
  test::write_file("data.txt", input);
  Errors errors;
  CallFrames frames;
  CancelAtFirstCheck keyboard;
  Services services{errors, frames, keyboard};
  EXPECT_THROW(normalise_file(services), RunStop);
  std::string expected;
  for (int i = 0; i < 10000; ++i) expected += std::string(99, 'a' + i % 26) + "\r\n";
  const std::string out = test::read_file("data2.txt");
  // The file holds exactly the 10,000 converted lines: the marker of the final empty block is
  // never written.
  EXPECT_EQ(out.size(), expected.size());
  EXPECT_TRUE(out == expected);
}

TEST(NormaliserFile, UnreadableInputRaisesAnOpenErrorNamingIt) {
  test::TempDir dir;
  std::filesystem::create_directory("data.txt");  // exists, cannot be read as a file
  test::write_file("data2.txt", "kept");
  Harness h;
  h.frames.push("MAIN", true);
  std::vector<std::string> chain;
  // The handler reads the call frames at the moment of the raise, so the chain shows the FOPEN
  // frame pushed under MAIN.
  h.errors.on_raise = [&](ErrorRecord&) -> Choice {
    for (const CallFrame& f : h.frames.frames()) chain.emplace_back(f.name);
    throw RunStop{1};
  };
  EXPECT_THROW(normalise_file(h.services), RunStop);
  ASSERT_EQ(h.errors.raised.size(), 1u);
  const ErrorRecord& e = h.errors.raised[0];
  EXPECT_EQ(e.subsystem, "TERM");
  EXPECT_EQ(e.subcode, 2021);
  EXPECT_EQ(e.generic_code, 21);
  EXPECT_EQ(e.file_name, "data.txt");
  EXPECT_EQ(e.os_code, 5);
  EXPECT_TRUE(e.can_retry);
  EXPECT_FALSE(e.can_default);
  EXPECT_EQ(chain, (std::vector<std::string>{"MAIN", "FOPEN"}));
  EXPECT_EQ(test::read_file("data2.txt"), "kept");  // nothing touched before the open succeeds
}

TEST(NormaliserFile, RetryAfterTheInputBecameReadableCopiesIt) {
  test::TempDir dir;
  std::filesystem::create_directory("data.txt");
  Harness h;
  // The same record comes back on each retry, so tries reaches 2 on the second raise; the file is
  // put in place then and the third open succeeds.
  h.errors.on_raise = [&](ErrorRecord& e) {
    if (e.tries == 2) {
      std::filesystem::remove("data.txt");
      test::write_file("data.txt", "PT J\n");
    }
    return Choice::Retry;
  };
  normalise_file(h.services);
  ASSERT_EQ(h.errors.raised.size(), 2u);
  EXPECT_EQ(h.errors.raised[1].tries, 2);
  EXPECT_EQ(test::read_file("data2.txt"), "PT J\r\n");
}

TEST(NormaliserFile, InputHeldByAnotherRaisesOpenErrorCode32AndRetryCopiesItOnceFree) {
  test::TempDir dir;
  test::write_file("data.txt", "PT J\n");
  int os_code = 0;
  // holder keeps "data.txt" open exclusively, so the normaliser's open fails with os_code 32 until
  // the handler closes it.
  platform::File holder = platform::File::open_exclusive("data.txt", os_code);
  ASSERT_TRUE(holder.is_open());
  Harness h;
  h.errors.on_raise = [&](ErrorRecord&) {
    holder.close();  // the other program lets go
    return Choice::Retry;
  };
  normalise_file(h.services);
  ASSERT_EQ(h.errors.raised.size(), 1u);
  EXPECT_EQ(h.errors.raised[0].subcode, 2021);
  EXPECT_EQ(h.errors.raised[0].os_code, 32);
  EXPECT_FALSE(h.errors.raised[0].can_default);  // so the report asks instead of giving up
  EXPECT_EQ(test::read_file("data2.txt"), "PT J\r\n");
}

TEST(NormaliserFile, InputWithoutReadPermissionRaisesOpenErrorCode5) {
  if (::geteuid() == 0) GTEST_SKIP() << "running as root: files without read permission stay readable";
  test::TempDir dir;
  test::write_file("data.txt", "PT J\n");
  std::filesystem::permissions("data.txt", std::filesystem::perms::none);
  Harness h;
  EXPECT_THROW(normalise_file(h.services), RunStop);
  ASSERT_EQ(h.errors.raised.size(), 1u);
  EXPECT_EQ(h.errors.raised[0].subcode, 2021);
  EXPECT_EQ(h.errors.raised[0].os_code, 5);
  EXPECT_EQ(h.errors.raised[0].file_name, "data.txt");
}

TEST(NormaliserFile, OutputThatCannotBeCreatedRaisesACreateError) {
  test::TempDir dir;
  test::write_file("data.txt", "PT J\n");
  // A directory named "data2.txt" makes creating the output fail, with subcode 2020 where opening
  // the input used 2021.
  std::filesystem::create_directory("data2.txt");
  Harness h;
  EXPECT_THROW(normalise_file(h.services), RunStop);
  ASSERT_EQ(h.errors.raised.size(), 1u);
  const ErrorRecord& e = h.errors.raised[0];
  EXPECT_EQ(e.subsystem, "TERM");
  EXPECT_EQ(e.subcode, 2020);
  EXPECT_EQ(e.generic_code, 20);
  EXPECT_EQ(e.file_name, "data2.txt");
  EXPECT_EQ(e.os_code, 5);
  EXPECT_TRUE(e.can_retry);
  EXPECT_FALSE(e.can_default);
}

// In a child process: writes past 50,000 bytes fail with EFBIG (a full disk).
void normalise_with_small_file_limit() {
  // Ignoring SIGXFSZ makes a write past the limit a failed call instead of ending the process by
  // signal.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  limit.rlim_cur = limit.rlim_max = 50000;
  ::setrlimit(RLIMIT_FSIZE, &limit);
  Harness h;
  h.errors.on_raise = [](ErrorRecord& e) -> Choice {
    const bool ok = e.subsystem == "TERM" && e.subcode == 2024 && e.generic_code == 24 &&
                    e.file_name == "data2.txt" && e.os_code == 112 && e.can_retry &&
                    !e.can_default;
    // The child exits with 7 only when the write error carries every expected field, with 8
    // otherwise; running to the end of the function means nothing was raised, giving 9.
    std::_Exit(ok ? 7 : 8);
  };
  normalise_file(h.services);
  std::_Exit(9);
}

TEST(NormaliserFileDeathTest, FullDiskRaisesAWriteError) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  test::TempDir dir;
  // 300,000 bytes of input give far more output than the 50,000-byte limit.
  test::write_file("data.txt", mixed_input(300000));
  EXPECT_EXIT(normalise_with_small_file_limit(), ::testing::ExitedWithCode(7), "");
}

// Whether an input holds a line that the line import sees with the tag "PT ".
TEST(RecordStartScan, FindsALineBeginningWithPtAndABlankCrLfOrTheEnd) {
  struct ScanCase {
    const char* name;
    std::string input;
    bool found;
  };
  // A TAB, another letter, lower case or a byte-order mark before PT do not count, nor does a lone
  // CR as a line end; 0xFF and 0xFE between the letters are passed over.
  const ScanCase scan_cases[] = {
      {"empty", "", false},
      {"an export", "FN Export\nVR 1.0\nPT J\nAU Smith, J\nER\n\nEF\n", true},
      {"PT on the first line", "PT J\n", true},
      {"PT and a CR", "PT\r\nAU x\n", true},
      {"PT and a LF", "ER\nPT\nAU x\n", true},
      {"PT at the end of the input", "ER\nPT", true},
      {"after a CR LF", "FN x\r\nPT J\r\n", true},
      {"0xFF and 0xFE do not count", "\xFF\xFE" "P\xFFT\xFE J\n", true},
      {"a UTF-8 byte-order mark before FN", "\xEF\xBB\xBF" "FN x\nPT J\n", true},
      {"PT and a TAB (tab-delimited header)", "PT\tAU\tTI\tSO\nJ\tSmith, J\tA title\tX\n", false},
      {"CSV", "\"PT\",\"AU\",\"TI\"\n\"J\",\"Smith, J\",\"A title\"\n", false},
      {"CSV with words", "Publication Type,Authors,Article Title\nJ,\"Smith, J\",PT J\n", false},
      {"UTF-16 little-endian", "\xFF\xFE" "P\0T\0 \0J\0\n\0"s, false},
      {"UTF-16 big-endian", "\xFE\xFF" "\0P\0T\0 \0J\0\n"s, false},
      {"PT and another letter", "PTX J\nPTJ\n", false},
      {"lower case", "pt J\nPt J\n", false},
      {"not at the line start", " PT J\nxPT J\nAU x, PT J\n", false},
      {"a lone CR starts no line", "FN x\rPT J\n", false},
      {"a byte-order mark before PT", "\xEF\xBB\xBF" "PT J\n", false},
      {"P at the end", "ER\nP", false},
      {"only LFs", "\n\n\n", false},
  };
  for (const ScanCase& c : scan_cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(holds_record_start(c.input), c.found);
    // Given in two pieces cut at every byte: the line start carries over.
    for (std::size_t cut = 0; cut <= c.input.size(); ++cut) {
      RecordStartScan scan;
      const bool early = scan.feed(std::string_view(c.input).substr(0, cut));
      // feed returns true as soon as a record start is seen; finish covers input that ends right
      // after "PT", as in "ER", LF, "PT".
      const bool found = early || scan.feed(std::string_view(c.input).substr(cut)) || scan.finish();
      EXPECT_EQ(found, c.found) << "cut at " << cut;
    }
  }
}

class NormaliserRealExports : public test::RealExportTest {};

// Each real export must give lines of at most 202 bytes, and the file copy must match
// normalise_bytes on the same input.
TEST_P(NormaliserRealExports, NoLineLongerThan202Bytes) {
  Harness h;
  normalise_file(h.services);
  const std::string out = test::read_file("data2.txt");
  EXPECT_LE(longest_line(out), 202u);
  EXPECT_EQ(out, normalise_bytes(test::read_file("data.txt")));
}

INSTANTIATE_TEST_SUITE_P(Exports, NormaliserRealExports, test::real_exports(), test::real_export_test_name);

}  // namespace
}  // namespace zolm

namespace zolm {
namespace {

// The screen is MAIN's (it clears it and shows the message before the step):
// the step leaves it as it was.
TEST(NormaliseExportStep, LeavesTheScreenAndSwitchesConsoleOutputOff) {
  test::TempDir dir;
  test::write_file("data.txt", "PT J\nER\n");
  RunContext ctx;
  // Row 3, column 5 holds text the step must keep; every other row must stay blank across all 80
  // columns.
  ctx.screen.positioned_output(3, 5, "help text");
  normalise_export(ctx);
  for (int row = 0; row < ctx.screen.rows(); ++row) {
    const std::string expected = row == 3 ? std::string(5, ' ') + "help text" : "";
    EXPECT_EQ(ctx.screen.row_text(row), expected + std::string(80 - expected.size(), ' ')) << row;
  }
  // The step leaves console output switched off.
  EXPECT_FALSE(ctx.settings.console);
  EXPECT_EQ(test::read_file("data2.txt"), "PT J\r\nER\r\n");
}

// A "data.txt" without a record start ends the step before anything is
// written: the earlier "data2.txt" stays, the screen shows why, exit code 3.
TEST(NormaliseExportStep, InputWithoutARecordStartIsRefusedBeforeAnythingIsWritten) {
  for (const std::string& input : {""s, "PT\tAU\tTI\nJ\tSmith, J\tA\n"s, "\xFF\xFE" "P\0T\0 \0J\0\n\0"s}) {
    test::TempDir dir;
    test::write_file("data.txt", input);
    test::write_file("data2.txt", "earlier run");
    RunContext ctx;
    ctx.screen.positioned_output(3, 5, "help text");
    try {
      normalise_export(ctx);
      ADD_FAILURE() << "not refused";
    } catch (const RunStop& stop) {
      EXPECT_EQ(stop.exit_code, 3);
    }
    EXPECT_EQ(test::read_file("data2.txt"), "earlier run");
    // Only "data.txt" and "data2.txt" are in the directory, so nothing else was created.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 2);
    // 80 columns hold the text from column 1 only up to "a Pl": its second
    // sentence goes on the next row.
    for (int row = 0; row < ctx.screen.rows(); ++row) {
      std::string expected;
      // Both rows start with a blank, so the text begins at column 1.
      if (row == 12) expected = " data.txt holds no records: no line begins with \"PT \".";
      if (row == 13) expected = " Save the records as a Plain text file.";
      EXPECT_EQ(ctx.screen.row_text(row), expected + std::string(80 - expected.size(), ' ')) << row;
    }
  }
}

// A screen wide enough shows the text as one line at row 12, column 1.
TEST(NormaliseExportStep, RefusalFitsOneRowOfAWideScreen) {
  test::TempDir dir;
  test::write_file("data.txt", "Publication Type,Authors\nJ,\"Smith, J\"\n");
  // A console 120 columns wide holds the whole refusal on row 12.
  RunContext ctx(std::make_unique<platform::MemoryConsole>(30, 120));
  EXPECT_THROW(normalise_export(ctx), RunStop);
  for (int row = 0; row < ctx.screen.rows(); ++row) {
    const std::string expected = row == 12 ? " " + std::string(kNoRecordsText) : "";
    EXPECT_EQ(ctx.screen.row_text(row), expected + std::string(120 - expected.size(), ' ')) << row;
  }
  // With no earlier "data2.txt", the refusal leaves none.
  EXPECT_FALSE(std::filesystem::exists("data2.txt"));
}

// The test for a record start opens "data.txt" as the copy does: a FIFO
// gets the open error at once instead of blocking, and Retry opens again.
class ReplaceWithCsvOnRaise final : public ErrorHandler {
 public:
  std::vector<ErrorRecord> raised;
  Choice raise(ErrorRecord& error) override {
    raised.push_back(error);
    // Each raise swaps the FIFO for a plain CSV file, so the retry reads a file with no record
    // start and the step refuses it with exit code 3.
    std::filesystem::remove("data.txt");
    test::write_file("data.txt", "Publication Type,Authors\n");
    return Choice::Retry;
  }
};

TEST(NormaliseExportStep, AFifoGetsTheOpenErrorAndRetryReadsTheFileThen) {
  test::TempDir dir;
  ASSERT_EQ(::mkfifo("data.txt", 0644), 0);
  RunContext ctx;
  ReplaceWithCsvOnRaise errors;
  ctx.errors = &errors;
  try {
    normalise_export(ctx);
    ADD_FAILURE() << "not refused";
  } catch (const RunStop& stop) {
    EXPECT_EQ(stop.exit_code, 3);
  }
  ASSERT_EQ(errors.raised.size(), 1u);
  EXPECT_EQ(errors.raised[0].subsystem, "TERM");
  EXPECT_EQ(errors.raised[0].subcode, kNormaliserOpenSubcode);
  EXPECT_EQ(errors.raised[0].file_name, "data.txt");
  EXPECT_TRUE(errors.raised[0].can_retry);
  EXPECT_FALSE(std::filesystem::exists("data2.txt"));
}

}  // namespace
}  // namespace zolm
