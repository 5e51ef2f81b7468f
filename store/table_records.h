// The records of an open table file, read and written through what is kept
// in memory in front of the file: the read-ahead of a forward walk
// (read_ahead.h), the blocks of records read out of order (block_cache.h)
// and the committed records gathered for one large write
// (gathered_writes.h), each kept equal to every later commit. Everything
// gathered reaches the file before that region is read again. How many
// records the file holds whole after a failed write is kept by
// records_on_disk.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "core/services.h"
#include "platform/file.h"
#include "store/block_cache.h"
#include "store/gathered_writes.h"
#include "store/read_ahead.h"
#include "store/records_on_disk.h"

namespace zolm::store {

class TableRecords {
 public:
  TableRecords(Services& services, std::string name, platform::File file)
      : services_(services), name_(std::move(name)), file_(std::move(file)) {}

  const std::string& name() const { return name_; }
  platform::File& file() { return file_; }

  // Records of record_length bytes from header_length on.
  void set_shape(std::uint16_t header_length, std::uint16_t record_length);
  std::uint16_t header_length() const { return disk_.header_length(); }
  std::uint16_t record_length() const { return disk_.record_length(); }

  // The table has `count` records, all whole in a file of `size` bytes (a
  // new file: 0 and 0).
  void start(std::uint32_t count, std::uint64_t size) {
    count_ = count;
    disk_.start(count, size);
  }
  // Records 1..count().
  std::uint32_t count() const { return count_; }
  void set_count(std::uint32_t count) { count_ = count; }

  // Record n's bytes where the read-ahead or a block holds them, when one
  // does (and they are not among the gathered records), counted as read;
  // nullptr otherwise. They stay there until the next fetch() or commit of
  // another record, and follow every commit of record n.
  const char* read_in_place(std::uint32_t n) {
    if (out_.holds(n)) return nullptr;
    if (ahead_.holds(n)) {
      ahead_.served(n);
      return ahead_.record(n);
    }
    return block_in_place(n);
  }
  // Copies record n (1..count) into dst: from the gathered records, the
  // read-ahead or a block, else from the file. A sequential read (a pass
  // over every record) always fetches ahead. A read error is raised (Quit
  // only) and leaves dst blank.
  void fetch(std::uint32_t n, char* dst, bool sequential);
  // Record n (1..count) committed with these bytes: gathered for a large
  // write, the held copies updated. Quiet: a write of the gathered records
  // that fails raises nothing (the destructor).
  void store(std::uint32_t n, const char* bytes, bool quiet = false);
  // Writes the gathered records; a short write raises the write error (Quit
  // only) unless quiet.
  void flush(bool quiet = false);

  // Writes through at offset (the header), keeping the file's size known.
  platform::IoResult write_at(const void* bytes, std::size_t n, std::uint64_t offset) {
    return disk_.write_at(file_, bytes, n, offset);
  }
  // The end of the file after the whole records, count() dropping to them
  // (records_on_disk.h); 0 or the code of what failed.
  int end_after_whole_records() { return disk_.end_after_whole_records(file_, count_); }
  // Every record is whole in the file or gathered right behind the whole
  // ones: no failed write left a gap.
  bool holds_every_record() const;

  // Forgets what was read (the records moved in the file: a pack).
  void forget_reads() {
    ahead_.clear();
    blocks_.clear();
  }

 private:
  std::uint32_t buffer_records() const;
  std::uint32_t read_records() const;
  bool read_block(std::uint32_t n);
  const char* block_in_place(std::uint32_t n);
  void keep_read_ahead_as_blocks();
  const char* held_record(std::uint32_t n) const;
  bool holds_records(std::uint32_t first, std::uint32_t end) const;

  Services& services_;
  std::string name_;
  platform::File file_;
  std::uint32_t count_ = 0;
  RecordsOnDisk disk_;
  ReadAhead ahead_;
  BlockCache blocks_;
  GatheredWrites out_;
};

}  // namespace zolm::store
