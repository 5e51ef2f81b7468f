/*
 * Reads and writes a record's memo fields: the field's bytes are parsed into a block reference,
 * the text is read from or stored in the memo file, and a newly stored block is written back into
 * the field. Errors go to the services' error handler, and a write that raises one leaves the
 * field's bytes as they were.
 */
#include "store/memo_field.h"

#include <cstring>
#include <optional>
#include <string_view>

#include "store/dbfntx_error.h"

namespace zolm::store {

MemoRef read_memo_ref(Services& services, const std::string& table_name, const Field& f, const char* record) {
  MemoRef ref = parse_memo_ref(std::string_view(record + f.offset, static_cast<std::size_t>(f.width)));
  if (ref.kind == MemoRef::Kind::Malformed) {
    raise_error(services, dbfntx_error(kCorruption, kCorruptionSubcode, Allow::Default, table_name));
    // Once the handler returns, a malformed reference counts as none, so a read gives an empty
    // text.
    ref = MemoRef{};
  }
  return ref;
}

Value read_memo_field(Services& services, const std::string& table_name, MemoFile& memo, const Field& f,
                      const char* record) {
  MemoRef ref = read_memo_ref(services, table_name, f, record);
  if (ref.kind != MemoRef::Kind::Block) return Value::of_text({});
  return Value::of_text(memo.read(ref.block));
}

void write_memo_field(Services& services, const std::string& table_name, MemoFile* memo, const Field& f,
                      const Value& v, char* record) {
  char* dst = record + f.offset;
  if (memo == nullptr) {
    // A memo field whose memo file is gone cannot take a text.
    raise_error(services, dbfntx_error(kWriteError, kWriteSubcode, Allow::Default, memo_name_for(table_name)));
    return;
  }
  if (!v.is_text()) {
    raise_error(services, dbfntx_error(kDataType, kDataTypeSubcode, Allow::Default, memo->name()));
    return;
  }
  // The result is discarded: the new text always goes to the memo file's next free block, never
  // over the old one.
  read_memo_ref(services, table_name, f, record);  // a malformed old reference is reported here
  if (v.text.empty()) {
    std::memset(dst, ' ', static_cast<std::size_t>(f.width));
    return;
  }
  std::optional<std::uint64_t> block = memo->store(v.text, f.width);
  // On nullopt the store has already raised its error, and the field keeps its old reference.
  if (block) format_memo_ref(*block, dst, f.width);
}

}  // namespace zolm::store
