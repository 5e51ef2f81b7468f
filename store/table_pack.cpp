/*
 * Compacts a table's records in place. Each record not marked deleted is fetched in physical order
 * and stored at the next kept position. While a memo rebuild runs, each block reference in its
 * memo fields is replaced by the block that the rebuilt memo file returns.
 */
#include "store/table_pack.h"

#include <cstring>
#include <string>
#include <string_view>

#include "store/memo_field.h"
#include "store/table_header.h"

namespace zolm::store {

std::uint32_t pack_records(Services& services, TableRecords& records, const std::vector<Field>& fields,
                           MemoFile* memo) {
  const bool rebuilding = memo != nullptr && has_memo_field(fields) && memo->begin_rebuild();
  std::string record(records.record_length(), ' ');
  std::uint32_t kept = 0;
  for (std::uint32_t n = 1; n <= records.count(); ++n) {
    records.fetch(n, record.data(), true);
    if (record[0] == '*') continue;
    ++kept;
    bool changed = false;
    if (rebuilding) {
      for (const Field& f : fields) {
        if (f.type != 'M') continue;
        MemoRef ref = read_memo_ref(services, records.name(), f, record.data());
        if (ref.kind != MemoRef::Kind::Block) continue;
        std::uint64_t block = memo->rebuild_copy(ref.block);
        char* dst = record.data() + f.offset;
        std::string before(dst, static_cast<std::size_t>(f.width));
        if (!format_memo_ref(block, dst, f.width)) std::memset(dst, ' ', static_cast<std::size_t>(f.width));
        changed = changed || before != std::string_view(dst, static_cast<std::size_t>(f.width));
      }
    }
    // When records 1 and 2 are kept, 3 is deleted and 4 is kept, records 1 and 2 are not written
    // and record 4 is stored as 3.
    if (kept != n || changed) records.store(kept, record.data());
  }
  if (rebuilding) memo->finish_rebuild();
  records.flush();
  return kept;
}

}  // namespace zolm::store
