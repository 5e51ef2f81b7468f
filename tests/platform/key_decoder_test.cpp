/*
 * Checks decode_input, which takes a buffer of terminal input bytes and returns one key or mouse
 * event together with how many bytes it used. Each key case gives the bytes, whether the input has
 * ended (complete), the expected count and the expected code; a count of 0 means the decoder must
 * wait for more bytes, and the code is then not checked. Mouse cases feed whole ESC [< reports,
 * expect the whole report to be used, and check the cell only when a code is expected. gtest names
 * each case after its bytes.
 */
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/key_codes.h"
#include "support/param_names.h"

namespace zolm::platform {
namespace {

// One row of the key table; with complete set no more bytes will follow, so a prefix that would
// otherwise wait must still give an event.
struct DecodeCase {
  std::string bytes;
  bool complete;
  std::size_t consumed;  // 0: wait for more
  int code;
};

// The suffix keeps names apart for bytes that appear both with and without complete, such as a
// lone ESC, which waits in one case and gives keys::esc in the other.
std::string name_of(const DecodeCase& c) {
  return test::words_for_bytes(c.bytes) + (c.complete ? "_Complete" : "");
}
// gtest finds PrintTo by argument-dependent lookup, so a failing case is shown by its name rather
// than as raw bytes.
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << name_of(c); }

// Renders bytes for failure messages: ESC by name, control and non-ASCII bytes as \x with the
// decimal value from std::to_string (so 0xC3 shows as \x195), other bytes as themselves, each
// followed by a space.
std::string show(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (c == 0x1B) {
      out += "ESC";
    } else if (c < 32 || c >= 127) {
      out += "\\x" + std::to_string(c);
    } else {
      out += static_cast<char>(c);
    }
    out += ' ';
  }
  return out;
}

class DecodeKeys : public ::testing::TestWithParam<DecodeCase> {};

// The code is compared only when bytes were consumed, because a result that waits carries no
// event.
TEST_P(DecodeKeys, GivesTheKeyCode) {
  const DecodeCase& c = GetParam();
  DecodedInput d = decode_input(c.bytes, c.complete);
  EXPECT_EQ(d.consumed, c.consumed) << show(c.bytes);
  if (c.consumed != 0) {
    EXPECT_EQ(d.event.code, c.code) << show(c.bytes);
  }
}

// The escape byte that starts every sequence in both tables.
const std::string E = "\x1b";

// How much is consumed matters as much as the code: "\xc3" alone waits, but with complete it uses
// its one byte and gives '?'; "\xc3" then "a" uses only the lead byte; ESC ESC and ESC "1" use
// only the first ESC; and ESC [A ESC [B uses 3 bytes, leaving the second key for the next call.
INSTANTIATE_TEST_SUITE_P(
    Table, DecodeKeys,
    ::testing::Values(
        // Plain bytes.
        DecodeCase{"a", false, 1, 'a'}, DecodeCase{"ab", false, 1, 'a'}, DecodeCase{" ", false, 1, 32},
        DecodeCase{"~", false, 1, '~'}, DecodeCase{"\r", false, 1, keys::enter},
        DecodeCase{"\n", false, 1, keys::ctrl_enter}, DecodeCase{"\t", false, 1, keys::tab},
        DecodeCase{"\x7f", false, 1, keys::backspace}, DecodeCase{"\x08", false, 1, keys::backspace},
        DecodeCase{"\x03", false, 1, 3}, DecodeCase{"\x13", false, 1, keys::left},
        DecodeCase{"\x01", false, 1, keys::home}, DecodeCase{"\x1a", false, 1, 26},
        DecodeCase{std::string(1, '\0'), false, 1, 0}, DecodeCase{"\x1c", false, 1, 0},
        // UTF-8 to code page 437.
        DecodeCase{"\xc3\xa9", false, 2, 0x82}, DecodeCase{"\xc3\x87", false, 2, 0x80},
        DecodeCase{"\xe2\x94\x80", false, 3, 0xC4}, DecodeCase{"\xc2\xa0", false, 2, 0xFF},
        DecodeCase{"\xe2\x82\xac", false, 3, '?'}, DecodeCase{"\xf0\x9f\x98\x80", false, 4, '?'},
        DecodeCase{"\xc3", false, 0, 0}, DecodeCase{"\xc3", true, 1, '?'},
        DecodeCase{"\xff", false, 1, '?'}, DecodeCase{"\xc3" "a", false, 1, '?'},
        // Esc and Alt.
        DecodeCase{E, false, 0, 0}, DecodeCase{E, true, 1, keys::esc},
        DecodeCase{E + "c", false, 2, keys::alt_c}, DecodeCase{E + "C", false, 2, keys::alt_c},
        DecodeCase{E + "q", false, 2, 272}, DecodeCase{E + "m", false, 2, 306},
        DecodeCase{E + "\x7f", false, 2, keys::alt_backspace}, DecodeCase{E + E, false, 1, keys::esc},
        DecodeCase{E + "1", false, 1, keys::esc},
        // CSI cursor keys with modifiers.
        DecodeCase{E + "[A", false, 3, keys::up}, DecodeCase{E + "[B", false, 3, keys::down},
        DecodeCase{E + "[C", false, 3, keys::right}, DecodeCase{E + "[D", false, 3, keys::left},
        DecodeCase{E + "[1;5A", false, 6, keys::ctrl_up}, DecodeCase{E + "[1;5B", false, 6, keys::ctrl_down},
        DecodeCase{E + "[1;5C", false, 6, keys::ctrl_right}, DecodeCase{E + "[1;5D", false, 6, keys::ctrl_left},
        DecodeCase{E + "[1;2D", false, 6, keys::left}, DecodeCase{E + "[1;6D", false, 6, keys::ctrl_left},
        DecodeCase{E + "[1;3A", false, 6, 0},
        DecodeCase{E + "[H", false, 3, keys::home}, DecodeCase{E + "[F", false, 3, keys::end},
        DecodeCase{E + "[1;5H", false, 6, keys::ctrl_home}, DecodeCase{E + "[1;5F", false, 6, keys::ctrl_end},
        DecodeCase{E + "[1~", false, 4, keys::home}, DecodeCase{E + "[4~", false, 4, keys::end},
        DecodeCase{E + "[7~", false, 4, keys::home}, DecodeCase{E + "[8~", false, 4, keys::end},
        DecodeCase{E + "[5~", false, 4, keys::pg_up}, DecodeCase{E + "[6~", false, 4, keys::pg_dn},
        DecodeCase{E + "[5;5~", false, 6, keys::ctrl_pg_up}, DecodeCase{E + "[6;5~", false, 6, keys::ctrl_pg_dn},
        DecodeCase{E + "[2~", false, 4, keys::ins}, DecodeCase{E + "[3~", false, 4, keys::del},
        DecodeCase{E + "[3;2~", false, 6, 0}, DecodeCase{E + "[Z", false, 3, keys::shift_tab},
        // SS3 forms.
        DecodeCase{E + "OA", false, 3, keys::up}, DecodeCase{E + "OD", false, 3, keys::left},
        DecodeCase{E + "OH", false, 3, keys::home}, DecodeCase{E + "OF", false, 3, keys::end},
        DecodeCase{E + "OP", false, 3, keys::f1}, DecodeCase{E + "OS", false, 3, -3},
        DecodeCase{E + "O5C", false, 4, keys::ctrl_right}, DecodeCase{E + "OM", false, 3, keys::enter},
        DecodeCase{E + "O", false, 0, 0}, DecodeCase{E + "O", true, 2, 280},
        // Function keys.
        DecodeCase{E + "[11~", false, 5, keys::f1}, DecodeCase{E + "[12~", false, 5, -1},
        DecodeCase{E + "[15~", false, 5, -4}, DecodeCase{E + "[17~", false, 5, -5},
        DecodeCase{E + "[21~", false, 5, -9}, DecodeCase{E + "[23~", false, 5, keys::f11},
        DecodeCase{E + "[24~", false, 5, keys::f12}, DecodeCase{E + "[1;2P", false, 6, 0},
        DecodeCase{E + "[[A", false, 4, keys::f1}, DecodeCase{E + "[[E", false, 4, -4},
        // Extended keyboard forms.
        DecodeCase{E + "[27;5;9~", false, 9, keys::ctrl_tab}, DecodeCase{E + "[9;5u", false, 6, keys::ctrl_tab},
        DecodeCase{E + "[127;5u", false, 8, keys::ctrl_backspace}, DecodeCase{E + "[99;3u", false, 7, keys::alt_c},
        DecodeCase{E + "[13;5u", false, 7, keys::ctrl_enter},
        // Incomplete and unknown sequences.
        DecodeCase{E + "[", false, 0, 0}, DecodeCase{E + "[1;5", false, 0, 0},
        DecodeCase{E + "[", true, 1, keys::esc}, DecodeCase{E + "[1;5", true, 1, keys::esc},
        DecodeCase{E + "[99~", false, 5, 0}, DecodeCase{E + "[I", false, 3, 0},
        DecodeCase{E + "[?1;2c", false, 7, 0}, DecodeCase{E + "[A" + E + "[B", false, 3, keys::up}),
    [](const auto& info) { return name_of(info.param); });

// Row and col are zero-based cells, each one less than the report's number: ESC [<0;10;5M gives
// row 4 and col 9.
struct MouseCase {
  std::string bytes;
  int code;
  int row;
  int col;
};

std::string name_of(const MouseCase& c) { return test::words_for_bytes(c.bytes); }
void PrintTo(const MouseCase& c, std::ostream* os) { *os << name_of(c); }

class DecodeMouse : public ::testing::TestWithParam<MouseCase> {};

// The whole report must be consumed even when it yields code 0, as ESC [<1;7;8M does; the cell is
// checked only for a recognised event.
TEST_P(DecodeMouse, GivesCodeAndCell) {
  const MouseCase& c = GetParam();
  DecodedInput d = decode_input(c.bytes, false);
  EXPECT_EQ(d.consumed, c.bytes.size());
  EXPECT_EQ(d.event.code, c.code);
  if (c.code != 0) {
    EXPECT_EQ(d.event.row, c.row);
    EXPECT_EQ(d.event.col, c.col);
  }
}

// By the table, a final M gives the press and a final m the release for buttons 0 and 2; 32 and 35
// give keys::mouse_move, 64 and 65 the two wheel directions, 16 still gives keys::left_down, and 1
// gives 0.
INSTANTIATE_TEST_SUITE_P(
    Table, DecodeMouse,
    ::testing::Values(MouseCase{E + "[<0;10;5M", keys::left_down, 4, 9},
                      MouseCase{E + "[<0;10;5m", keys::left_up, 4, 9},
                      MouseCase{E + "[<2;1;1M", keys::right_down, 0, 0},
                      MouseCase{E + "[<2;1;1m", keys::right_up, 0, 0},
                      MouseCase{E + "[<35;80;25M", keys::mouse_move, 24, 79},
                      MouseCase{E + "[<32;3;4M", keys::mouse_move, 3, 2},
                      MouseCase{E + "[<64;1;2M", keys::wheel_forward, 1, 0},
                      MouseCase{E + "[<65;1;2M", keys::wheel_backward, 1, 0},
                      MouseCase{E + "[<16;7;8M", keys::left_down, 7, 6},
                      MouseCase{E + "[<1;7;8M", 0, 0, 0}),
    [](const auto& info) { return name_of(info.param); });

}  // namespace
}  // namespace zolm::platform
