/*
 * Decodes the first key at the front of a byte buffer: decode_input sorts by the first byte,
 * sending ESC to decode_escape (and on to the CSI or SS3 parser) and bytes from 0x80 to the UTF-8
 * decoder. CSI parameters become a list of numbers, the modifier parameter becomes Mods, and
 * cursor_key, plain_key and function_key turn them into key codes. A combination with no code
 * comes out as code 0 with its bytes consumed. A result with consumed 0 asks the caller for more
 * bytes; complete turns each such wait into a plain Esc or '?' instead.
 */
#include "platform/key_decoder.h"

#include <vector>

#include "platform/cp437.h"
#include "platform/key_codes.h"

namespace zolm::platform {
namespace {

constexpr unsigned char kEsc = 0x1B;

DecodedInput key(std::size_t consumed, int code) { return DecodedInput{consumed, InputEvent{code, 0, 0}}; }

// Modifier parameter of xterm: 1 + (1 Shift | 2 Alt | 4 Ctrl).
struct Mods {
  bool shift = false;
  bool alt = false;
  bool ctrl = false;
};

Mods mods_of(int param) {
  // The parameter is 1 plus the bit sum, so 5 gives 4 (Ctrl) and 2 gives 1 (Shift); 1, 0 or an
  // omitted value give no modifier.
  int m = param > 1 ? param - 1 : 0;
  return Mods{(m & 1) != 0, (m & 2) != 0, (m & 4) != 0};
}

// A cursor key: Shift gives the plain code, Ctrl its Ctrl code (0 when it has
// none), Alt no key.
int cursor_key(int plain, int with_ctrl, Mods m) {
  // Alt wins over Ctrl: Alt+Ctrl+Up (parameter 7) gives 0.
  if (m.alt) return 0;
  if (m.ctrl) return with_ctrl;
  return plain;
}

// Any other key with a modifier has no code of its own: no key.
int plain_key(int plain, Mods m) { return (m.alt || m.ctrl || m.shift) ? 0 : plain; }

int function_key(int n) {  // 1..12
  if (n == 1) return keys::f1;
  // F2 to F10 run downward from -1: n = 2 gives -1, n = 10 gives -9.
  if (n <= 10) return -(n - 1);
  return n == 11 ? keys::f11 : keys::f12;
}

// The key of a final letter (CSI or SS3): arrows, Home, End, F1-F4.
int letter_key(char final, Mods m) {
  // An unknown final letter gives 0, so its sequence is consumed without a key.
  switch (final) {
    case 'A': return cursor_key(keys::up, keys::ctrl_up, m);
    case 'B': return cursor_key(keys::down, keys::ctrl_down, m);
    case 'C': return cursor_key(keys::right, keys::ctrl_right, m);
    case 'D': return cursor_key(keys::left, keys::ctrl_left, m);
    case 'H': return cursor_key(keys::home, keys::ctrl_home, m);
    case 'F': return cursor_key(keys::end, keys::ctrl_end, m);
    case 'P': return plain_key(function_key(1), m);
    case 'Q': return plain_key(function_key(2), m);
    case 'R': return plain_key(function_key(3), m);
    case 'S': return plain_key(function_key(4), m);
    default: return 0;
  }
}

// The key of CSI number ~ (and the modifyOtherKeys form 27;mod;char~).
int tilde_key(const std::vector<int>& p) {
  int n = p.empty() ? 0 : p[0];
  // With no second number the modifier parameter is 1, meaning no modifier.
  Mods m = mods_of(p.size() > 1 ? p[1] : 1);
  switch (n) {
    case 1: case 7: return cursor_key(keys::home, keys::ctrl_home, m);
    case 4: case 8: return cursor_key(keys::end, keys::ctrl_end, m);
    case 5: return cursor_key(keys::pg_up, keys::ctrl_pg_up, m);
    case 6: return cursor_key(keys::pg_dn, keys::ctrl_pg_dn, m);
    case 2: return plain_key(keys::ins, m);
    case 3: return plain_key(keys::del, m);
    // The numbers skip 16 and 22, so each run is shifted on its own: 11 gives F1, 17 gives F6, 21
    // F10, 23 F11, 24 F12.
    case 11: case 12: case 13: case 14: case 15: return plain_key(function_key(n - 10), m);
    case 17: case 18: case 19: case 20: case 21: return plain_key(function_key(n - 11), m);
    case 23: case 24: return plain_key(function_key(n - 12), m);
    case 27: {
      // p holds 27, the modifier, then the character; with fewer than three numbers there is no
      // key.
      if (p.size() < 3) return 0;
      Mods km = mods_of(p[1]);
      int ch = p[2];
      if (ch == 9) return km.alt ? 0 : km.ctrl ? keys::ctrl_tab : km.shift ? keys::shift_tab : keys::tab;
      if (ch == 13) return km.alt ? 0 : km.ctrl ? keys::ctrl_enter : keys::enter;
      if (ch == 127 || ch == 8) return km.alt ? keys::alt_backspace : km.ctrl ? keys::ctrl_backspace : keys::backspace;
      // Alt with a character that is not a letter gets alt_letter's 0, no key.
      if (km.alt) return keys::alt_letter(static_cast<char>(ch));
      // Ctrl+letter keeps the low five bits: Ctrl+a (97) and Ctrl+A (65) both give 1.
      if (km.ctrl && ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'))) return (ch & 0x1F);
      return ch >= 32 && ch < 127 ? ch : 0;
    }
    default: return 0;
  }
}

// CSI < b ; x ; y M (press, move, wheel) or m (release); x and y count from 1.
InputEvent mouse_event(const std::vector<int>& p, char final) {
  if (p.size() < 3) return InputEvent{};
  int b = p[0];
  // The column comes from p[1] and the row from p[2], both moved to count from 0: CSI <0;10;5M is
  // a left press at row 4, column 9.
  InputEvent e{0, p[2] - 1, p[1] - 1};
  // Bit 64 marks the wheel and bit 0 its direction; a wheel report with final m keeps code 0. Bit
  // 32 is motion, and (b & 3) of 1 or 3 also gives code 0.
  if (b & 64) {
    if (final == 'M') e.code = (b & 1) ? keys::wheel_backward : keys::wheel_forward;
  } else if (b & 32) {
    e.code = keys::mouse_move;
  } else if ((b & 3) == 0) {
    e.code = final == 'M' ? keys::left_down : keys::left_up;
  } else if ((b & 3) == 2) {
    e.code = final == 'M' ? keys::right_down : keys::right_up;
  }
  return e;
}

std::vector<int> parse_params(std::string_view s) {
  std::vector<int> p;
  int cur = 0;
  bool any = false;
  for (char c : s) {
    if (c >= '0' && c <= '9') {
      // Digits past five places stop adding, so the value stays below 1000000 and cannot overflow
      // int.
      if (cur < 100000) cur = cur * 10 + (c - '0');
      any = true;
    } else if (c == ';' || c == ':') {
      // An empty field stands for 1: "5;;2" gives 5, 1, 2.
      p.push_back(any ? cur : 1);
      cur = 0;
      any = false;
    }
  }
  // The last field is pushed after the loop, so the list is never empty (an empty string gives one
  // 1) and p[0] can always be read.
  p.push_back(any ? cur : 1);
  return p;
}

DecodedInput decode_csi(std::string_view b, bool complete) {
  // b starts with ESC [.
  if (b.size() >= 3 && b[2] == '[') {  // Linux console F1-F5: ESC [ [ A..E
    // ESC [ [ with nothing after it: wait, or when complete take the ESC alone as Esc and leave
    // "[[" to be decoded as ordinary keys.
    if (b.size() < 4) return complete ? key(1, keys::esc) : DecodedInput{};
    char f = b[3];
    return key(4, f >= 'A' && f <= 'E' ? function_key(f - 'A' + 1) : 0);
  }
  // Parameter bytes (0x30-0x3F), then intermediate bytes (0x20-0x2F), then a final byte must
  // follow.
  std::size_t i = 2;
  while (i < b.size() && static_cast<unsigned char>(b[i]) >= 0x30 && static_cast<unsigned char>(b[i]) <= 0x3F) ++i;
  std::size_t params_end = i;
  while (i < b.size() && static_cast<unsigned char>(b[i]) >= 0x20 && static_cast<unsigned char>(b[i]) <= 0x2F) ++i;
  // Cut short: wait for more, or when complete drop only the ESC so the rest comes out as ordinary
  // keys.
  if (i >= b.size()) return complete ? key(1, keys::esc) : DecodedInput{};
  const unsigned char final = static_cast<unsigned char>(b[i]);
  if (final < 0x40 || final > 0x7E) return key(1, keys::esc);  // not a sequence after all
  const std::size_t consumed = i + 1;
  std::string_view params = b.substr(2, params_end - 2);
  if (!params.empty() && params[0] == '<') {
    // A '<' form that is not a mouse report is swallowed whole.
    if (final != 'M' && final != 'm') return key(consumed, 0);
    return DecodedInput{consumed, mouse_event(parse_params(params.substr(1)), static_cast<char>(final))};
  }
  if (!params.empty() && (params[0] < '0' || params[0] > ';')) return key(consumed, 0);  // private forms
  std::vector<int> p = parse_params(params);
  switch (final) {
    case '~':
      return key(consumed, tilde_key(p));
    case 'Z':
      return key(consumed, keys::shift_tab);
    case 'u': {  // CSI char ; mod u: the same as 27 ; mod ; char ~
      // CSI 97;5u becomes 27;5;97, which is Ctrl+a, code 1.
      std::vector<int> q{27, p.size() > 1 ? p[1] : 1, p[0]};
      return key(consumed, tilde_key(q));
    }
    default:
      // Letter finals take the modifier from the second number: CSI 1;5A is Ctrl+Up.
      return key(consumed, letter_key(static_cast<char>(final), mods_of(p.size() > 1 ? p[1] : 1)));
  }
}

DecodedInput decode_ss3(std::string_view b, bool complete) {
  // b starts with ESC O; an optional modifier digit may come before the final.
  std::size_t i = 2;
  while (i < b.size() && b[i] >= '0' && b[i] <= '9') ++i;
  // No final byte yet: wait, or when complete take ESC O alone as Alt+O, and ESC O with digits as
  // Esc with the digits left as keys.
  if (i >= b.size()) {
    if (!complete) return DecodedInput{};
    return b.size() == 2 ? key(2, keys::alt_letter('O')) : key(1, keys::esc);
  }
  int mod = 1;
  // Only digits lie between, so parse_params yields one number, the modifier: ESC O 5 P is
  // Ctrl+F1, which plain_key turns into 0.
  if (i > 2) mod = parse_params(b.substr(2, i - 2)).back();
  char final = b[i];
  int code = 0;
  if (final == 'M') {
    code = keys::enter;  // keypad Enter
  } else {
    code = letter_key(final, mods_of(mod));
  }
  return key(i + 1, code);
}

DecodedInput decode_escape(std::string_view b, bool complete) {
  // A lone ESC is Esc only when complete; otherwise it may begin a sequence.
  if (b.size() == 1) return complete ? key(1, keys::esc) : DecodedInput{};
  const unsigned char next = static_cast<unsigned char>(b[1]);
  if (next == '[') return decode_csi(b, complete);
  if (next == 'O') return decode_ss3(b, complete);
  // ESC followed by DEL or BS is Alt+Backspace, however the terminal sends Backspace.
  if (next == 0x7F || next == 0x08) return key(2, keys::alt_backspace);
  int alt = keys::alt_letter(static_cast<char>(next));
  if (alt != 0) return key(2, alt);
  return key(1, keys::esc);  // ESC ESC, or ESC before some other key: Esc, the rest on its own
}

DecodedInput decode_utf8(std::string_view b, bool complete) {
  const unsigned char lead = static_cast<unsigned char>(b[0]);
  std::size_t len = 0;
  char32_t ch = 0;
  // Lead bytes C0, C1 and F5 to FF are refused, like stray continuation bytes; each gives '?' for
  // one byte.
  if (lead >= 0xC2 && lead <= 0xDF) {
    len = 2;
    ch = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    len = 3;
    ch = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    len = 4;
    ch = lead & 0x07;
  } else {
    return key(1, '?');  // not a lead byte
  }
  std::size_t i = 1;
  for (; i < len && i < b.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(b[i]);
    // A byte that does not continue the character ends it: '?' for the bytes so far, and the
    // offending byte is decoded next on its own.
    if ((c & 0xC0) != 0x80) return key(i, '?');
    ch = (ch << 6) | (c & 0x3F);
  }
  // A character cut off at the end of the buffer waits for the rest, or when complete gives '?'
  // for what came.
  if (i < len) return complete ? key(i, '?') : DecodedInput{};
  return key(len, unicode_to_cp437(ch));
}

}  // namespace

DecodedInput decode_input(std::string_view bytes, bool complete) {
  if (bytes.empty()) return DecodedInput{};
  const unsigned char b = static_cast<unsigned char>(bytes[0]);
  if (b == kEsc) return decode_escape(bytes, complete);
  // DEL arrives as Backspace code 8, the same key as Ctrl+H.
  if (b == 0x7F) return key(1, keys::backspace);
  if (b >= 0x80) return decode_utf8(bytes, complete);
  if (b == 0 || (b >= 0x1C && b <= 0x1F)) return key(1, 0);  // Ctrl with a non-letter: no key
  return key(1, b);
}

}  // namespace zolm::platform
