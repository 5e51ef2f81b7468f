// Removing the deleted records of a table: the records kept move down over
// them in order, and the memo file, when the table has one, is rebuilt with
// only their texts (the references in the kept records rewritten).
#pragma once

#include <cstdint>
#include <vector>

#include "core/services.h"
#include "store/field.h"
#include "store/memo_file.h"
#include "store/table_records.h"

namespace zolm::store {

// Moves the records not marked deleted to 1..kept, writes them (a record
// that neither moved nor changed is not written again) and returns how many
// were kept. The records past them stay in the file until the caller writes
// the header with the new count, which cuts them off.
std::uint32_t pack_records(Services& services, TableRecords& records, const std::vector<Field>& fields,
                           MemoFile* memo);

}  // namespace zolm::store
