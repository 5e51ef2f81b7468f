// Shared pieces of the table and memo file tests: the structures of the
// program's tables, hex fixtures and little-endian reads of file bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "store/table_file.h"

namespace zolm::test {

// Each entry is brace-initialized in the member order of store::FieldSpec, so the order of the
// four values must follow that struct.
inline std::vector<store::FieldSpec> au_fields() {
  return {{"NR", 'C', 8, 0}, {"AU", 'C', 80, 0}, {"AUNR", 'N', 4, 0}};
}

inline std::vector<store::FieldSpec> median_fields() {
  return {{"RPY", 'N', 5, 0}, {"ZOLM", 'N', 9, 0}, {"MEDIAN", 'N', 9, 0}, {"QUANTILE", 'N', 7, 2}};
}

// AB is the only field here with type letter 'M'; every other field is 'C' or 'N'.
inline std::vector<store::FieldSpec> core_fields() {
  return {{"NR", 'C', 8, 0},    {"TI", 'C', 254, 0}, {"SO", 'C', 154, 0},  {"LA", 'C', 10, 0},
          {"DT", 'C', 50, 0},   {"AB", 'M', 10, 0},  {"SN", 'C', 15, 0},   {"PU", 'C', 50, 0},
          {"TC", 'N', 6, 0},    {"BP", 'C', 10, 0},  {"EP", 'C', 10, 0},   {"PG", 'C', 3, 0},
          {"J9", 'C', 40, 0},   {"PY", 'C', 10, 0},  {"PD", 'C', 10, 0},   {"VL", 'C', 10, 0},
          {"IS", 'C', 5, 0},    {"UT", 'C', 30, 0},  {"RP", 'C', 254, 0},  {"DE", 'C', 254, 0},
          {"NREF", 'N', 5, 0},  {"WC", 'C', 254, 0}, {"SC", 'C', 254, 0},  {"ID", 'C', 254, 0},
          {"FU", 'C', 254, 0},  {"FX", 'C', 254, 0}, {"PMID", 'C', 20, 0}};
}

// "03 7e 0c" -> the bytes; blanks between bytes are optional.
inline std::string hex(std::string_view text) {
  std::string out;
  // Holds the first hex digit of a byte while waiting for the second, and is -1 when no digit is
  // pending.
  int high = -1;
  for (char c : text) {
    // Any character that is not a hex digit, blanks included, gives -1 and is skipped, so "037e"
    // and "03 7e" yield the same bytes.
    int v = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (v < 0) continue;
    if (high < 0) {
      high = v;
    } else {
      // For "7e", high is 7 and v is 14, giving 7 * 16 + 14 = 126. A lone digit left at the end of
      // the text stays in high and is dropped.
      out.push_back(static_cast<char>(high * 16 + v));
      high = -1;
    }
  }
  return out;
}

inline std::uint32_t le32_at(const std::string& bytes, std::size_t at) {
  std::uint32_t v = 0;
  // Starts from the byte at at + 3 and shifts left each step, so bytes 01 02 03 04 read as
  // 0x04030201. bytes.at throws std::out_of_range when fewer than four bytes remain.
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes.at(at + i));
  return v;
}

inline std::uint16_t le16_at(const std::string& bytes, std::size_t at) {
  // Low byte first: bytes 34 12 give 0x1234.
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes.at(at)) |
                                    (static_cast<unsigned char>(bytes.at(at + 1)) << 8));
}

// The three date bytes a header written today carries.
inline std::string date_bytes(const platform::LocalDate& d) {
  // The year goes in as its offset from 1900, cut to one byte, so a year of 1900 + n becomes n
  // when n < 256.
  return {static_cast<char>((d.year - 1900) & 0xFF), static_cast<char>(d.month), static_cast<char>(d.day)};
}

}  // namespace zolm::test
