// Where a table's records lie in its file and how many of them the file holds
// whole, kept through failed writes (a full disk, a file-size limit).
//
// Normally every record up to the table's count is whole in the file. After a
// write that did not put all its bytes down, only the records in front of the
// first gap are: no record is written behind that gap (the file keeps no
// hole), and the end of the file (end_after_whole_records, at every header
// write) counts only those records, puts the end byte after them and cuts the
// file there, which also drops a partly written record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

#include "platform/file.h"

namespace zolm::store {

// The operating-system code of a write that put down fewer bytes than asked;
// 112 (disk full) when the system gave none.
inline int short_write_code(const platform::IoResult& r) { return r.os_code != 0 ? r.os_code : 112; }

class RecordsOnDisk {
 public:
  void set_shape(std::uint16_t header_length, std::uint16_t record_length) {
    header_length_ = header_length;
    record_length_ = record_length;
  }
  std::uint16_t header_length() const { return header_length_; }
  std::uint16_t record_length() const { return record_length_; }
  std::uint64_t offset_of(std::uint32_t n) const {
    return header_length_ + static_cast<std::uint64_t>(n - 1) * record_length_;
  }

  // The file holds `whole` records and `size` bytes (a new file: none, 0).
  void start(std::uint32_t whole, std::uint64_t size) {
    whole_ = whole;
    size_ = size;
  }
  // Records 1..whole() are whole in the file.
  std::uint32_t whole() const { return whole_; }

  // Writes through, keeping the file's size known while writes complete.
  platform::IoResult write_at(platform::File& file, const void* bytes, std::size_t n, std::uint64_t offset);

  // Writes `records` records from record `first` on (in a row at bytes).
  // Records that would lie behind records a failed write never stored are
  // not written: 0, as after a complete write; otherwise the code of the
  // short write, the records it put down whole counted.
  int write_records(platform::File& file, std::uint32_t first, const char* bytes, std::uint32_t records);

  // Ends the file after its whole records: count (the table's) drops to at
  // most those, the end byte is written after record `count` and the file cut
  // right after it (or, when the end byte does not fit, right before it,
  // which also drops a partly written record). A cut to the size the file
  // has already is left out. 0, or the code of the write or cut that failed.
  int end_after_whole_records(platform::File& file, std::uint32_t& count);

 private:
  static constexpr std::uint64_t kUnknownSize = std::numeric_limits<std::uint64_t>::max();

  std::uint16_t header_length_ = 0;
  std::uint16_t record_length_ = 1;
  // Below the table's count only after a failed write: the header then
  // tells this number, not the count.
  std::uint32_t whole_ = 0;
  // The file's size as this table left it; unknown after a failed write or
  // cut.
  std::uint64_t size_ = kUnknownSize;
};

}  // namespace zolm::store
