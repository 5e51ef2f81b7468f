// One open table file (.dbf) with its memo file (.dbt): the current record,
// its fields read and written, commit, pack and the moments the header is
// written. The parts it is built of have files of their own: the fields
// (field.h), the header and descriptors (table_header.h), a value in a
// field's bytes (field_encoding.h, memo_field.h), the records read and
// written through what is kept in memory (table_records.h, read_ahead.h),
// how many records the file holds whole after a failed write
// (records_on_disk.h) and the pack (table_pack.h).
//
// File layout (integers little-endian):
//   header, 32 bytes:
//     0      version: 0x03, or 0x83 when a field is M (0x07 and 0x87 are
//            accepted at the open as well)
//     1-3    date of the last header write: year - 1900, month, day
//     4-7    record count
//     8-9    header length: 32 + 32 per field + 2
//     10-11  record length: 1 + the field widths
//     12-31  zeros at the create; kept as read after an open
//   one descriptor of 32 bytes per field:
//     0-10   name, upper case, NUL-padded (at most 10 characters)
//     11     type 'C', 'N' or 'M'
//     16     width (C: its low byte)
//     17     C: the width's high byte; N: decimals; M: 0
//     other bytes zero
//   0x0D, then 0x00 (the last two bytes the header length counts)
//   the records from the header length on, each the record length long:
//     byte 0 ' ', or '*' when deleted, then the fields in descriptor order:
//     C the text padded with blanks; N the number right-aligned in its
//     width (asterisks when it does not fit); M the memo file's block number
//     right-aligned in 10 bytes (blanks: no text)
//   0x1A after the last record.
// The count an open takes is the whole records the file holds (its size);
// a close writes the header with that count and the end byte after them.
//
// This layer knows nothing of work areas or orders. The work area above it
// commits explicitly before every move so that its orders can take the keys
// of the record being written.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/services.h"
#include "core/value.h"
#include "store/field.h"

namespace zolm::store {

class MemoFile;

// The current record of an open table as its reads take it: its bytes once
// loaded (null until then) and the table's fields.
struct LoadedRecord {
  const char* bytes = nullptr;
  const std::vector<Field>* fields = nullptr;
};

class TableFile {
 public:
  // Creates the file (and its memo file when a field is M), replacing an
  // existing one, and opens it positioned at its top. Raises the create
  // error; returns nullptr when the user chose Default.
  static std::unique_ptr<TableFile> create(Services& services, const std::string& name,
                                           const std::vector<FieldSpec>& fields);
  // Opens an existing table exclusively, positioned at its top. Raises the
  // open, read and corruption errors; returns nullptr after Default.
  static std::unique_ptr<TableFile> open(Services& services, const std::string& name);

  // Closes as close() does. Never raises: while unwinding a stop it writes
  // what it can and keeps quiet.
  ~TableFile();
  TableFile(const TableFile&) = delete;
  TableFile& operator=(const TableFile&) = delete;

  // Commit, header rewrite when records were appended, close both files.
  void close();
  // What close() and an open of the same name leave, with the file kept
  // open (and locked): the table at its top, its records as close() leaves
  // them; true. The gathered records and the header stay in memory until the
  // gathered records are full or the close. False when only a real open gives
  // that (a table with a memo file, a name that no longer leads to this
  // file, records a failed write left out): the table is closed then, as
  // close() closes it.
  bool reopen();

  const std::string& file_name() const;  // as opened, extension included
  // Tells this open table from every other one the run opened, also from a
  // table opened later at the same address: what a caller found out about
  // the table's fields holds while the serial is the same.
  std::uint64_t serial() const { return serial_; }
  const std::vector<Field>& fields() const { return *loaded_.fields; }
  // 1-based number of the field with this name (compared upper case), 0 if none.
  int field_number(std::string_view name) const;
  bool has_memo() const;
  std::uint16_t header_length() const;
  std::uint16_t record_length() const;

  std::uint32_t record_count() const;
  // 1..count for a real record, count + 1 on the phantom record.
  std::uint32_t record_number() const;
  bool on_phantom() const;

  // Makes record n current (read lazily); n outside 1..count puts the table on
  // the phantom record. Callers commit() first (so that their orders take the
  // keys); a change still pending here is committed rather than lost.
  void go_to(std::uint32_t n);
  // go_to() the record after the current one: false when that is the
  // phantom record.
  bool go_to_next();
  // go_to_next() where it writes nothing and lands on a real record: true
  // then. False, the table as it was, when a change is pending or the next
  // record is the phantom record (go_to_next() decides those).
  bool step_to_next_record();

  Value read_field(int n);                  // n is 1-based
  // The field's bytes in the current record as stored (blanks on the phantom
  // record); valid until the next operation on the table.
  std::string_view field_bytes(int n) {
    const std::vector<Field>& fields = *loaded_.fields;
    return bytes_of(n >= 1 && static_cast<std::size_t>(n) <= fields.size() ? fields[static_cast<std::size_t>(n - 1)]
                                                                          : field_at(n));
  }
  // The same for a field of this table's fields().
  std::string_view bytes_of(const Field& f) {
    const char* bytes = loaded_.bytes != nullptr ? loaded_.bytes : load();
    return std::string_view(bytes + f.offset, static_cast<std::size_t>(f.width));
  }
  void write_field(int n, const Value& v);  // ignored on the phantom record
  void mark_deleted();
  bool is_deleted();

  // Commits the current record, then makes a blank record count + 1 current.
  void append_blank();
  // Writes the current record when it has a pending change; true if it wrote.
  bool commit();
  // Removes deleted records (memo file rebuilt) and goes to record 1.
  void pack();

  // The current record's bytes as stored, deletion flag included.
  std::string_view raw_record();
  // Replaces the buffer (record length bytes); ignored on the phantom record.
  void write_raw_record(std::string_view bytes);
  // The current record's bytes (record length, deletion flag first) to be
  // changed where they lie, the record marked changed; nullptr on the
  // phantom record. Valid until the next operation on the table.
  char* record_to_change();

 private:
  TableFile();
  const char* load();                   // the current record's bytes, loaded
  const Field& field_at(int n) const;  // field n, checked (out of range: throws)

  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::uint64_t serial_ = 0;
  // The current record's bytes once loaded (null until then) and the
  // fields, kept by the implementation where the reads above take them
  // without a call.
  LoadedRecord loaded_;
};

}  // namespace zolm::store
