// What a work area asks of an open index order. The order file itself (its
// pages, build, insert, search) lives behind this interface; the work area owns
// its open orders, tells them about every record change and commit, and asks
// the controlling one where the first, last, next and previous keys are.
//
// Record numbers are 1-based; 0 means "no such record".
//
// Calling conventions (all calls come from the work area that owns the order):
// - The table is always the work area's own table. When an order is asked for
//   next/previous/take_key/note_old_key, the table's current record is the
//   record concerned and is a real record (never the phantom one).
// - The work area has committed the current record before it asks for
//   first/last/next/previous/seek, and before rebuild and close.
// - An order may move the table (go_to) while it works, but must leave it on
//   the record it found it on: the work area keeps its own flags and does not
//   re-read the pointer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zolm::store {

class TableFile;

class WorkAreaOrder {
 public:
  virtual ~WorkAreaOrder() = default;

  // The index file name as created ("rpy2.ntx"), for messages.
  virtual const std::string& file_name() const = 0;

  // The current record (a real record that was not appended since the last
  // commit) is about to get its first pending change: remember its key text as
  // it is now, so that take_key can find the old entry.
  virtual void note_old_key(TableFile& table) = 0;

  // The current record has just been written to the file. appended: it was
  // appended since the last commit (insert its key); otherwise it was changed
  // (move its entry when the key differs from the one noted).
  virtual void take_key(TableFile& table, bool appended) = 0;

  // The record of the first / last key, 0 when the order is empty.
  virtual std::uint32_t first_record(TableFile& table) = 0;
  virtual std::uint32_t last_record(TableFile& table) = 0;

  // From the current record's own entry (found by its present key text and
  // its record number): the record of the next / previous key, 0 when there
  // is none or the record's key is not in the order.
  virtual std::uint32_t next_record(TableFile& table) = 0;
  virtual std::uint32_t previous_record(TableFile& table) = 0;

  // The record of the first key whose leading bytes equal the text (cut to
  // the key width), 0 when no key begins with it.
  virtual std::uint32_t seek(TableFile& table, std::string_view text) = 0;

  // The record of the first entry whose key is the key (cut or padded to the
  // key width) and whose record number is at least the one given, 0 when
  // there is none. nullopt when the order cannot find it that way because
  // its equal keys no longer stand in record order.
  virtual std::optional<std::uint32_t> seek_entry(TableFile& table, std::string_view key,
                                                  std::uint32_t record) = 0;

  // Whether entries with equal keys stand in record order (seek_entry can
  // find them); false when the order cannot tell.
  virtual bool equal_keys_in_record_order() const { return false; }

  // The key text of the current record's entry, taken from where the order
  // last stood (after first, last, next, previous or a seek that landed on
  // it) without reading the record; nullopt when the order does not stand on
  // that record's entry. Good until the next call on the order. The work
  // area asks only for a record without an uncommitted change.
  virtual std::optional<std::string_view> current_key_text(TableFile&) { return std::nullopt; }

  // The table was packed: build the order again from the records now in it.
  virtual void rebuild(TableFile& table) = 0;

  // Closes the index file (it stays on disk). Called once; the object is
  // destroyed right after. The destructor of an order that was not closed
  // closes it quietly (unwinding).
  virtual void close() = 0;
};

}  // namespace zolm::store
