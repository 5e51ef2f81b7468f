/*
 * Keeps a table file's count of whole records and its known size through writes: write_records
 * raises that count by the whole records each write puts down, and end_after_whole_records trims
 * the table's count to it and cuts the file.
 */
#include "store/records_on_disk.h"

#include <algorithm>

#include "store/table_header.h"

namespace zolm::store {

platform::IoResult RecordsOnDisk::write_at(platform::File& file, const void* bytes, std::size_t n,
                                           std::uint64_t offset) {
  platform::IoResult w = file.write_at(bytes, n, offset);
  if (w.bytes < n) {
    size_ = kUnknownSize;
  } else if (size_ != kUnknownSize) {
    size_ = std::max<std::uint64_t>(size_, offset + n);
  }
  return w;
}

int RecordsOnDisk::write_records(platform::File& file, std::uint32_t first, const char* bytes,
                                 std::uint32_t records) {
  // A first record past whole_ + 1 would leave a hole in the file, so nothing is written and 0 is
  // returned.
  if (first > whole_ + 1) return 0;
  const std::size_t n = static_cast<std::size_t>(records) * record_length_;
  platform::IoResult w = write_at(file, bytes, n, offset_of(first));
  // Only whole records count: with length 100, 250 bytes written from record 5 make whole_ at
  // least 6.
  whole_ = std::max<std::uint32_t>(whole_, first - 1 + static_cast<std::uint32_t>(w.bytes / record_length_));
  return w.bytes < n ? short_write_code(w) : 0;
}

int RecordsOnDisk::end_after_whole_records(platform::File& file, std::uint32_t& count) {
  count = std::min(count, whole_);
  whole_ = count;
  const std::uint64_t end = offset_of(count + 1);
  platform::IoResult w = write_at(file, &kEndOfFile, 1, end);
  char there = 0;
  // A failed end-byte write still counts when that byte is already in the file there.
  const bool end_byte = w.bytes == 1 || (file.read_at(&there, 1, end).bytes == 1 && there == kEndOfFile);
  const std::uint64_t size = end_byte ? end + 1 : end;
  int os_code = size_ == size ? 0 : file.truncate(size);
  size_ = os_code == 0 ? size : kUnknownSize;
  if (os_code == 0 && w.bytes < 1) os_code = short_write_code(w);
  return os_code;
}

}  // namespace zolm::store
