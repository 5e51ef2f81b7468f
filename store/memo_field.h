// Memo fields (type 'M') of a table's records: the field's bytes hold the
// block of its text in the memo file, right-aligned (blanks: no text), and
// the text itself lives in the memo file (memo_file.h).
#pragma once

#include <string>

#include "core/services.h"
#include "core/value.h"
#include "store/field.h"
#include "store/memo_file.h"

namespace zolm::store {

// The reference that field f holds in the record's bytes. A malformed one
// raises the corruption error naming the table and counts as none.
MemoRef read_memo_ref(Services& services, const std::string& table_name, const Field& f, const char* record);

// The text field f refers to; empty when the field refers to none.
Value read_memo_field(Services& services, const std::string& table_name, MemoFile& memo, const Field& f,
                      const char* record);

// Stores the text of v in the memo file and its block in field f of the
// record; an empty text blanks the field. Without a memo file (memo null)
// raises the write error naming the memo file the table should have; a value
// that is not a text raises the data type error; either leaves the field as
// it was. A malformed old reference is reported before the store.
void write_memo_field(Services& services, const std::string& table_name, MemoFile* memo, const Field& f,
                      const Value& v, char* record);

}  // namespace zolm::store
