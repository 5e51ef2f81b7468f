// Names of parameterised test cases in words, for the test names and for
// what a test prints as its parameter (never the raw bytes of a structure,
// which hold addresses that change from build to build).
#pragma once

#include <cctype>
#include <cstdio>
#include <string>
#include <string_view>

namespace zolm::test {

// Bytes as a test name can hold them: letters and digits as they are, ESC,
// blank, CR, LF, Tab, DEL and the punctuation of key sequences by name
// ("Esc", "Bracket", ...), anything else as "x" and two hex digits; the pieces
// joined by "_".
inline std::string words_for_bytes(std::string_view bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (!out.empty()) out += '_';
    const char* word = nullptr;
    switch (c) {
      case 0x1B: word = "Esc"; break;
      case ' ': word = "Blank"; break;
      case '\r': word = "CR"; break;
      case '\n': word = "LF"; break;
      case '\t': word = "Tab"; break;
      case 0x7F: word = "Del"; break;
      case '[': word = "Bracket"; break;
      case ';': word = "Semicolon"; break;
      case '~': word = "Tilde"; break;
      case '<': word = "Less"; break;
      case '?': word = "Question"; break;
      default: break;
    }
    if (std::isalnum(c)) {
      out += static_cast<char>(c);
    } else if (word != nullptr) {
      out += word;
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "x%02X", c);
      out += hex;
    }
  }
  return out.empty() ? "Nothing" : out;
}

}  // namespace zolm::test
