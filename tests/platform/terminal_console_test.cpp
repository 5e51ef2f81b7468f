/*
 * Checks two conversions the terminal console relies on: PC text attributes turned into ANSI SGR
 * colour sequences, and code page 437 screen bytes turned into Unicode and back. The colour cases
 * run as one parameterised suite named after each attribute byte. The code page cases check single
 * bytes and a round trip of the whole high half.
 */
#include "platform/terminal_console.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/cp437.h"

namespace zolm::platform {
namespace {

// One attribute byte and the exact escape sequence expected for it; the high nibble is the
// background and the low nibble the foreground, as 0x70 giving 30 on 47 shows.
struct ColourCase {
  unsigned char attribute;
  const char* sgr;
};

std::string name_of(const ColourCase& c) {
  char name[16];
  std::snprintf(name, sizeof name, "Attribute%02X", c.attribute);
  return name;
}
void PrintTo(const ColourCase& c, std::ostream* os) { *os << name_of(c); }

class Colours : public ::testing::TestWithParam<ColourCase> {};

TEST_P(Colours, PcColourNumbersBecomeAnsiNumbers) {
  EXPECT_EQ(sgr_of_attribute(GetParam().attribute), GetParam().sgr);
}

// For 0x62 the background 6 becomes ANSI 43 and the foreground 2 stays 32: PC colour numbers swap
// their blue and red bits, so 1 becomes 4 and 4 becomes 1, as in 0x1F and 0x4F.
INSTANTIATE_TEST_SUITE_P(Table, Colours,
                         ::testing::Values(ColourCase{0x07, "\x1b[0;37;40m"},    // W/N
                                           ColourCase{0x70, "\x1b[0;30;47m"},    // N/W
                                           ColourCase{0x4F, "\x1b[0;97;41m"},    // W+/R
                                           ColourCase{0x1F, "\x1b[0;97;44m"},    // W+/B
                                           ColourCase{0x1E, "\x1b[0;93;44m"},    // GR+/B: yellow
                                           ColourCase{0x62, "\x1b[0;32;43m"},    // G/GR: brown is ANSI 3
                                           ColourCase{0x35, "\x1b[0;35;46m"},    // RB/BG
                                           ColourCase{0x08, "\x1b[0;90;40m"},    // N+/N
                                           ColourCase{0xF0, "\x1b[0;30;107m"}),  // N/W+
                         [](const auto& info) { return name_of(info.param); });

std::string utf8(char32_t ch) {
  std::string s;
  append_utf8(s, ch);
  return s;
}

TEST(CodePage437, ScreenBytesShowAsTheirCharacters) {
  EXPECT_EQ(utf8(cp437_to_unicode('A')), "A");
  EXPECT_EQ(utf8(cp437_to_unicode(0)), " ");
  EXPECT_EQ(utf8(cp437_to_unicode(0xC4)), "\u2500");
  EXPECT_EQ(utf8(cp437_to_unicode(0xDA)), "\u250C");
  EXPECT_EQ(utf8(cp437_to_unicode(0xB3)), "\u2502");
  EXPECT_EQ(utf8(cp437_to_unicode(0x82)), "\u00E9");
  EXPECT_EQ(utf8(cp437_to_unicode(0x01)), "\u263A");
  EXPECT_EQ(utf8(cp437_to_unicode(0x7F)), "\u2302");
  EXPECT_EQ(utf8(cp437_to_unicode(0xFF)), "\u00A0");
}

// Every high byte must come back unchanged, so no two of them share a code point.
TEST(CodePage437, EveryHighByteComesBack) {
  for (int b = 128; b < 256; ++b) {
    EXPECT_EQ(unicode_to_cp437(cp437_to_unicode(static_cast<unsigned char>(b))), b) << b;
  }
  EXPECT_EQ(unicode_to_cp437(U'\u20AC'), '?');
  EXPECT_EQ(unicode_to_cp437(U'z'), 'z');
}

}  // namespace
}  // namespace zolm::platform
