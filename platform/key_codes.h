// The program's key and mouse codes. A key's code is its only identity: keys
// with equal codes act alike everywhere (Ctrl+S is Left, Ctrl+C is PgDn).
#pragma once

namespace zolm::keys {

inline constexpr int none = 0;
inline constexpr int home = 1;        // Ctrl+A
inline constexpr int ctrl_right = 2;  // Ctrl+B
inline constexpr int pg_dn = 3;       // Ctrl+C
inline constexpr int right = 4;       // Ctrl+D
inline constexpr int up = 5;          // Ctrl+E
inline constexpr int end = 6;         // Ctrl+F
inline constexpr int del = 7;         // Ctrl+G
inline constexpr int backspace = 8;   // Ctrl+H
inline constexpr int tab = 9;         // Ctrl+I
inline constexpr int ctrl_enter = 10;
inline constexpr int enter = 13;      // Ctrl+M
inline constexpr int pg_up = 18;      // Ctrl+R
inline constexpr int left = 19;       // Ctrl+S
inline constexpr int ctrl_t = 20;
inline constexpr int ctrl_u = 21;
inline constexpr int ins = 22;        // Ctrl+V
inline constexpr int ctrl_w = 23;     // also Ctrl+End
inline constexpr int ctrl_end = 23;
inline constexpr int down = 24;       // Ctrl+X
inline constexpr int ctrl_y = 25;
inline constexpr int ctrl_left = 26;  // Ctrl+Z
inline constexpr int esc = 27;
inline constexpr int f1 = 28;
inline constexpr int ctrl_home = 29;
inline constexpr int ctrl_pg_dn = 30;
inline constexpr int ctrl_pg_up = 31;
inline constexpr int ctrl_backspace = 127;
inline constexpr int break_key = 256;  // the break flag (signal, closed console)
inline constexpr int alt_backspace = 270;
inline constexpr int shift_tab = 271;
inline constexpr int alt_c = 302;
inline constexpr int ctrl_up = 397;
inline constexpr int ctrl_down = 401;
inline constexpr int ctrl_tab = 404;
inline constexpr int f2 = -1;  // F2 to F10: -1 to -9
inline constexpr int f10 = -9;
inline constexpr int f11 = -40;
inline constexpr int f12 = -41;

inline constexpr int mouse_move = 1001;
inline constexpr int left_down = 1002;
inline constexpr int left_up = 1003;
inline constexpr int right_down = 1004;
inline constexpr int right_up = 1005;
inline constexpr int left_double = 1006;
inline constexpr int right_double = 1007;
inline constexpr int wheel_forward = 1014;
inline constexpr int wheel_backward = 1015;

inline constexpr bool is_mouse(int code) { return code >= 1001 && code <= 1015; }

// Alt with a letter: 256 plus the letter key's keyboard scan code (Alt+C = 302).
inline constexpr int alt_letter(char letter) {
  constexpr int scan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                            49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  if (letter >= 'a' && letter <= 'z') return 256 + scan[letter - 'a'];
  if (letter >= 'A' && letter <= 'Z') return 256 + scan[letter - 'A'];
  return 0;
}

}  // namespace zolm::keys
