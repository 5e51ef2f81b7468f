#include "core/text.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace zolm {
namespace {

TEST(Trim, RightRemovesBlanksOnlyLeftAlsoTabCrLf) {
  struct Case {
    std::string text, right, left, both;
  };
  const Case cases[] = {
      {"", "", "", ""},
      {"   ", "", "", ""},
      {"  ab c  ", "  ab c", "ab c  ", "ab c"},
      {"\t\r\n ab", "\t\r\n ab", "ab", "ab"},
      {"ab\t ", "ab\t", "ab\t ", "ab\t"},    // a TAB on the right stays
      {"ab\r\n", "ab\r\n", "ab\r\n", "ab\r\n"},
      {" \t", " \t", "", ""},
      {"\v\fab", "\v\fab", "\v\fab", "\v\fab"},  // only blank, TAB, CR, LF count
      {std::string("\0a\0", 3), std::string("\0a\0", 3), std::string("\0a\0", 3),
       std::string("\0a\0", 3)},
      {"\xA0x\xA0", "\xA0x\xA0", "\xA0x\xA0", "\xA0x\xA0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(trim_right(c.text), c.right) << '"' << c.text << '"';
    EXPECT_EQ(trim_left(c.text), c.left) << '"' << c.text << '"';
    EXPECT_EQ(trim_both(c.text), c.both) << '"' << c.text << '"';
  }
}

TEST(Case, ChangesOnlyAsciiLetters) {
  // Bytes above 127 (code page 437 letters such as 0x81, 0x9A) and the
  // neighbours of the letter ranges stay as they are.
  const std::string text = "az AZ @[`{ 09 \x81\x9A\xE1 \xFF";
  EXPECT_EQ(upper(text), "AZ AZ @[`{ 09 \x81\x9A\xE1 \xFF");
  EXPECT_EQ(lower(text), "az az @[`{ 09 \x81\x9A\xE1 \xFF");
  std::string s = "Smith, j.";
  make_upper(s);
  EXPECT_EQ(s, "SMITH, J.");
}

TEST(Substring, StartAndLengthRules) {
  struct Case {
    std::int64_t start, length;  // length -99: none given
    const char* result;
  };
  const std::string text = "abcde";
  const Case cases[] = {
      {1, -99, "abcde"}, {3, -99, "cde"},  {5, -99, "e"},   {6, -99, ""},    {0, -99, "abcde"},
      {-1, -99, "e"},    {-2, -99, "de"},  {-5, -99, "abcde"}, {-9, -99, "abcde"},
      {2, 2, "bc"},      {0, 2, "ab"},     {-2, 1, "d"},    {3, 0, ""},      {3, -1, ""},
      {4, 10, "de"},     {6, 1, ""},       {-9, 2, "ab"},   {1, INT64_MAX, "abcde"},
      {INT64_MAX, 1, ""}, {INT64_MIN, 1, "a"},
  };
  for (const Case& c : cases) {
    const std::string_view got =
        c.length == -99 ? substring(text, c.start) : substring(text, c.start, c.length);
    EXPECT_EQ(got, c.result) << c.start << ", " << c.length;
  }
  EXPECT_EQ(substring("", 1, 1), "");
  EXPECT_EQ(substring("", 0), "");
}

TEST(Search, ContainsAndPositions) {
  struct Case {
    const char* needle;
    const char* haystack;
    bool contained;
    std::int64_t first, last;
  };
  const Case cases[] = {
      {"b", "abcabc", true, 2, 5},
      {"abc", "abcabc", true, 1, 4},
      {"aa", "aaaa", true, 1, 3},
      {"x", "abc", false, 0, 0},
      {"B", "abc", false, 0, 0},  // case-sensitive
      {"", "abc", false, 0, 0},   // the empty text is contained in none
      {"", "", false, 0, 0},
      {"abcd", "abc", false, 0, 0},
      {"|||", "AB||| CD|||", true, 3, 9},
      {"\xE9", "caf\xE9", true, 4, 4},
      // Blank-padded texts (a field's bytes): a needle's own trailing blanks
      // may reach into the padding, but never further than it goes.
      {",", "a, b, c     ", true, 2, 5},
      {"c ", "a, b, c     ", true, 7, 7},
      {"c     ", "a, b, c     ", true, 7, 7},
      {"c      ", "a, b, c     ", false, 0, 0},
      {" ", "a, b, c     ", true, 3, 12},
      {"   ", "ab     ", true, 3, 5},
      {"  x", "ab  x     ", true, 3, 3},
      {" b", "ab  b      ", true, 4, 4},
      {"b", "ab          ", true, 2, 2},
      {"x", "ab          ", false, 0, 0},
      {"b ", "b", false, 0, 0},
      {" b ", " b  b ", true, 1, 4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(contains(c.haystack, c.needle), c.contained) << c.needle << " in " << c.haystack;
    EXPECT_EQ(first_position(c.needle, c.haystack), c.first) << c.needle << " in " << c.haystack;
    EXPECT_EQ(last_position(c.needle, c.haystack), c.last) << c.needle << " in " << c.haystack;
  }
}

// The searches skip blanks and trailing padding on their own ways: every
// text of up to seven bytes of blanks and two letters against every needle
// of up to four, each answer as the plain search of the standard library
// gives it.
TEST(Search, EveryShortTextOfBlanksAndLettersAsThePlainSearch) {
  const auto all_texts = [](std::size_t longest) {
    std::vector<std::string> texts{""};
    for (std::size_t from = 0; from < texts.size(); ++from) {
      if (texts[from].size() == longest) continue;
      for (const char c : {' ', 'a', 'b'}) texts.push_back(texts[from] + c);
    }
    return texts;
  };
  const std::vector<std::string> haystacks = all_texts(7);
  const std::vector<std::string> needles = all_texts(4);
  for (const std::string& haystack : haystacks) {
    for (const std::string& needle : needles) {
      const std::size_t first = std::string_view(haystack).find(needle);
      const std::size_t last = std::string_view(haystack).rfind(needle);
      // The searches' answer for a found place, 0 for none or the empty needle.
      const auto position = [&](std::size_t at) -> std::int64_t {
        return needle.empty() || at == std::string::npos ? 0 : static_cast<std::int64_t>(at) + 1;
      };
      const std::string shown = "'" + needle + "' in '" + haystack + "'";
      ASSERT_EQ(contains(haystack, needle), position(first) != 0) << shown;
      ASSERT_EQ(first_position(needle, haystack), position(first)) << shown;
      ASSERT_EQ(last_position(needle, haystack), position(last)) << shown;
    }
  }
}

TEST(Compare, PlainRuleIsBeginsWithAndOrdersByBytes) {
  struct Case {
    const char* left;
    const char* right;
    int plain;  // -1 smaller, 0 equal, 1 greater
    bool exact;
  };
  const Case cases[] = {
      {"abc", "abc", 0, true},
      {"abc", "ab", 0, false},   // the left text begins with the right one
      {"ab", "abc", -1, false},  // a shorter left text is smaller
      {"abc", "", 0, false},
      {"", "", 0, true},
      {"", "a", -1, false},
      {"abd", "abc", 1, false},
      {"ABC", "abc", -1, false},
      {"\x81", "z", 1, false},  // bytes compare unsigned
      {"z", "\xFF", -1, false},
      {"a ", "a", 0, false},
      {"a", "a ", -1, false},
      // Greater than a single blank exactly when not empty and the first
      // byte is above the blank.
      {"!", " ", 1, false},
      {"  x", " ", 0, false},
      {"\x1F", " ", -1, false},
      {"", " ", -1, false},
  };
  for (const Case& c : cases) {
    const std::string where = std::string("\"") + c.left + "\" vs \"" + c.right + '"';
    const int got = compare_text(c.left, c.right);
    EXPECT_EQ((got > 0) - (got < 0), c.plain) << where;
    EXPECT_EQ(text_equal(c.left, c.right), c.plain == 0) << where;
    EXPECT_EQ(text_exactly_equal(c.left, c.right), c.exact) << where;
    EXPECT_EQ(text_less(c.left, c.right), c.plain < 0) << where;
    EXPECT_EQ(text_less_or_equal(c.left, c.right), c.plain <= 0) << where;
    EXPECT_EQ(text_greater(c.left, c.right), c.plain > 0) << where;
    EXPECT_EQ(text_greater_or_equal(c.left, c.right), c.plain >= 0) << where;
  }
}

}  // namespace
}  // namespace zolm

namespace zolm {
namespace {

// A 2-, 3- and 4-byte character between "ab" and "cd", cut at every width:
// a cut inside the character moves back to its lead byte.
TEST(CutToWidth, NeverEndsInsideAUtf8Character) {
  for (const std::string character : {"\xC3\xA9", "\xE4\xB8\xAD", "\xF0\x9F\x98\x80"}) {
    const std::string text = "ab" + character + "cd";
    for (std::size_t width = 0; width <= text.size() + 1; ++width) {
      const bool inside = width > 2 && width < 2 + character.size();
      const std::string expected = inside ? "ab" : text.substr(0, width);
      EXPECT_EQ(cut_to_width(text, width), expected) << character.size() << " bytes, width " << width;
    }
  }
}

// A Latin-1 text whose accented letters (0xC0-0xFF) are each followed by
// an ASCII byte forms no UTF-8 sequence: it is cut at every width exactly.
TEST(CutToWidth, ALatin1TextIsCutAtEveryWidth) {
  const std::string text = "J\xF6nsson, M\xFCller; Universit\xE0 di Bologna, Espa\xF1" "a, Fran\xE7ois \xC9" "cole";
  for (std::size_t width = 0; width <= text.size(); ++width) {
    EXPECT_EQ(cut_to_width(text, width), text.substr(0, width)) << width;
  }
}

TEST(CutToWidth, OtherBytesAreCutAtTheWidth) {
  struct Case {
    const char* name;
    std::string text;
    std::size_t width;
    std::string cut;
  };
  const Case cases[] = {
      {"Latin-1 n with tilde before a letter", "Mu\xF1oz", 3, "Mu\xF1"},
      {"Latin-1 e acute before a blank", "Jos\xE9 M", 4, "Jos\xE9"},
      {"Latin-1 bytes that happen to form a sequence", "\xC3\xA9t\xE9", 1, ""},
      {"a Latin-1 text cut at each byte", "J\xF6nsson", 2, "J\xF6"},
      {"truncated sequence before ASCII", "a\xE4\xB8" "b", 2, "a\xE4"},
      {"truncated sequence at the end of the text", "a\xE4\xB8", 2, "a\xE4"},
      {"continuation byte after a complete sequence", "\xC3\xA9\xA9x", 2, "\xC3\xA9"},
      {"two more continuation bytes than the lead takes", "\xC3\xA9\xA9\xA9", 3, "\xC3\xA9\xA9"},
      {"overlong lead C0 begins none", "\xC0\x80x", 1, "\xC0"},
      {"lead C1 begins none", "\xC1\xBFx", 1, "\xC1"},
      {"F5 begins none", "\xF5\x80\x80\x80", 2, "\xF5\x80"},
      {"a run of continuation bytes", "\x80\x80\x80\x80\x80", 2, "\x80\x80"},
      {"a 2-byte lead with two bytes to go is complete before the cut", "x\xC3\xA9\x80", 3, "x\xC3\xA9"},
      {"E0 and ED are not checked further", "\xED\xA0\x80x", 2, ""},
      {"F4 is a lead", "\xF4\x8F\xBF\xBF", 3, ""},
      {"a sequence ended by ASCII inside it", "\xF0\x9F" "a\x80", 3, "\xF0\x9F" "a"},
      {"width 0", "\xC3\xA9", 0, ""},
      {"shorter than the width", "\xC3", 5, "\xC3"},
  };
  for (const Case& c : cases) EXPECT_EQ(cut_to_width(c.text, c.width), c.cut) << c.name;
}

}  // namespace
}  // namespace zolm
