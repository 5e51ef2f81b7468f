// The fields of a table: as a structure lists them for a create, and as an
// open table holds them, laid out in its records.
#pragma once

#include <string>

namespace zolm::store {

// A field as a structure lists it.
struct FieldSpec {
  std::string name;  // at most 10 characters, stored upper case
  char type = 'C';   // 'C', 'N' or 'M'
  int width = 0;     // C: up to 65535; N: up to 255; M: 10
  int decimals = 0;  // N only
};

// A field of an open table.
struct Field {
  std::string name;
  char type = 'C';
  int width = 0;
  int decimals = 0;
  int offset = 0;  // byte offset in the record (the deletion flag is byte 0)
};

}  // namespace zolm::store
