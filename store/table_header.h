// The header and field descriptors of a table file (the layout is in
// table_file.h): the fields a structure gives, the bytes a new file starts
// with, the header as each write leaves it, and the reading and checking of
// them at an open.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/error.h"
#include "platform/file.h"
#include "store/field.h"

namespace zolm::store {

inline constexpr std::size_t kHeaderSize = 32;
inline constexpr std::size_t kDescriptorSize = 32;
// The byte after the last record.
inline constexpr char kEndOfFile = 0x1A;

using HeaderBytes = std::array<unsigned char, kHeaderSize>;

// Whether the version byte says the table has a memo file.
bool memo_version(unsigned char version);
// Whether a field is a memo field (the table then has a memo file).
bool has_memo_field(const std::vector<Field>& fields);

// Whether a structure can be written: an open would neither refuse nor
// misread it (known types, widths and decimals in range, the record and the
// header at most 65535 bytes).
bool valid_structure(const std::vector<FieldSpec>& specs);
// The fields of a new table with this (valid) structure: names upper case and
// cut to 10 characters, a memo field of width 0 made 10 wide, decimals for
// numeric fields only.
std::vector<Field> fields_for(const std::vector<FieldSpec>& specs);
// Sets each field's offset in the record; the record length (1 + the
// widths, which a valid structure keeps to 65535).
std::uint32_t lay_out(std::vector<Field>& fields);
std::uint16_t header_length_for(std::size_t fields);

// The header as a write leaves it now: bytes 12-31 as held, the version by
// whether a field is a memo field, today's date, the count and lengths.
HeaderBytes header_bytes(const HeaderBytes& held, bool memo_field, std::uint32_t count, std::uint16_t header_length,
                         std::uint16_t record_length);
// A new table file: the header, the descriptors, the terminator and the end
// byte (header_length + 1 bytes).
std::string new_table_bytes(const HeaderBytes& header, const std::vector<Field>& fields,
                            std::uint16_t header_length);

// What an open reads from the header and descriptors.
struct TableStructure {
  HeaderBytes header{};
  std::vector<Field> fields;  // laid out
  std::uint16_t header_length = 0;
  std::uint64_t file_size = 0;
};

// One attempt to read and check the header and descriptors. False when the
// structure cannot be taken, error then filled (its tries kept) for the
// caller to raise: a read error or an unknown version (Retry, Default), a
// header length the file cannot hold (Retry, Default), an unknown field type
// or a record length other than the descriptors give (Default).
bool read_structure(platform::File& file, const std::string& name, TableStructure& s, ErrorRecord& error);

}  // namespace zolm::store
