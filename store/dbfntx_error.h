// Building and raising the errors of the table, memo and index files
// (subsystem "DBFNTX").
#pragma once

#include <string>
#include <utility>

#include "core/error.h"
#include "core/services.h"

namespace zolm::store {

// The generic codes with their descriptions, as the file layers use them.
struct DbfntxKind {
  int generic_code;
  const char* description;
};
inline constexpr DbfntxKind kCreateError{20, "Create error"};
inline constexpr DbfntxKind kOpenError{21, "Open error"};
inline constexpr DbfntxKind kReadError{23, "Read error"};
inline constexpr DbfntxKind kWriteError{24, "Write error"};
inline constexpr DbfntxKind kCorruption{32, "Corruption detected"};
inline constexpr DbfntxKind kDataType{33, "Data type error"};
inline constexpr DbfntxKind kDataWidth{34, "Data width error"};

// The subcodes, named by what failed: the open or create of each kind of
// file, then the failures any of them can meet.
inline constexpr int kTableOpenSubcode = 1001;
inline constexpr int kMemoOpenSubcode = 1002;
inline constexpr int kTableCreateSubcode = 1004;
inline constexpr int kMemoCreateSubcode = 1005;
inline constexpr int kOrderCreateSubcode = 1006;
inline constexpr int kReadSubcode = 1010;
inline constexpr int kWriteSubcode = 1011;
inline constexpr int kCorruptionSubcode = 1012;
inline constexpr int kDataTypeSubcode = 1020;
inline constexpr int kDataWidthSubcode = 1021;

// Which choices besides Quit the error allows.
enum class Allow { QuitOnly, Retry, Default, RetryDefault };

inline ErrorRecord dbfntx_error(DbfntxKind kind, int subcode, Allow allow, std::string file_name,
                                int os_code = 0, std::string operation = {}) {
  ErrorRecord e;
  e.subsystem = "DBFNTX";
  e.generic_code = kind.generic_code;
  e.subcode = subcode;
  e.description = kind.description;
  e.file_name = std::move(file_name);
  e.operation = std::move(operation);
  e.os_code = os_code;
  e.can_retry = allow == Allow::Retry || allow == Allow::RetryDefault;
  e.can_default = allow == Allow::Default || allow == Allow::RetryDefault;
  return e;
}

// Raises and answers true for Retry. Default, and a handler that returns
// without a choice the record allows, both count as giving up.
inline bool raise_wants_retry(Services& services, ErrorRecord& error) {
  Choice c = services.errors.raise(error);
  return c == Choice::Retry && error.can_retry;
}

// Raises an error that allows no Retry; the caller gives up after it.
inline void raise_error(Services& services, ErrorRecord error) { services.errors.raise(error); }

}  // namespace zolm::store
