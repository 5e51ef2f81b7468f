// The records a table fetched ahead of a forward walk: records
// [first(), first() + count()) in a row, as the file holds them (the owner
// keeps them equal to every later commit, update()).
//
// A read that steps forward by at most kScanStep records from the last one
// read is a scan and fetches ahead; a jump (an order's sequence, a go to)
// reads the one record. A sequential read (a pack) always fetches a whole
// buffer's worth. A walk forward that passes over many records (an order
// through equal keys) uses little of what it fetched: the next fetch takes
// half as much, and twice as much again once most of a fetch is used. The
// window does not read the file: its owner fills buffer() and says filled().
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace zolm::store {

class ReadAhead {
 public:
  static constexpr std::uint32_t kScanStep = 8;

  // Records of record_length bytes, at most `most` in one fetch.
  void set_shape(std::size_t record_length, std::uint32_t most) {
    record_length_ = record_length;
    most_ = most;
  }

  std::uint32_t first() const { return first_; }
  std::uint32_t count() const { return count_; }
  const char* data() const { return bytes_.data(); }

  bool holds(std::uint32_t n) const { return count_ && n >= first_ && n - first_ < count_; }
  // Record n's bytes; n held.
  const char* record(std::uint32_t n) const { return &bytes_[static_cast<std::size_t>(n - first_) * record_length_]; }
  // Record n was committed with these bytes: a held copy takes them.
  void update(std::uint32_t n, const char* bytes) {
    if (holds(n)) std::memcpy(&bytes_[static_cast<std::size_t>(n - first_) * record_length_], bytes, record_length_);
  }

  // Whether a read of record n walks forward (and so would fetch ahead).
  bool forward(std::uint32_t n, bool sequential) const {
    return sequential || (n > last_read_ && n - last_read_ <= kScanStep);
  }

  // How many records to fetch for a read of record n that nothing holds, at
  // most `left` (the records from n to the end); sizes the next fetch of a
  // forward walk by how much of the last one it used.
  std::uint32_t records_to_fetch(std::uint32_t n, bool sequential, std::uint32_t left) {
    if (sequential) return std::min(most_, left);
    if (!(n > last_read_ && n - last_read_ <= kScanStep)) return 1;
    if (ahead_ == 0) ahead_ = most_;
    if (count_ > 1) {
      ahead_ = used_ * 4 < count_ ? std::max(kScanStep, ahead_ / 2) : std::min(most_, ahead_ * 2);
    }
    return std::min(ahead_, left);
  }

  // Room for `records` records to be read into; what was held is forgotten.
  char* buffer(std::uint32_t records) {
    const std::size_t need = static_cast<std::size_t>(records) * record_length_;
    if (bytes_.size() < need) bytes_.resize(need);
    count_ = 0;
    return bytes_.data();
  }
  // The buffer holds records [first, first + records) now.
  void filled(std::uint32_t first, std::uint32_t records) {
    first_ = first;
    count_ = records;
    used_ = 0;
  }

  // Record n (held) was served from here / record n was served otherwise
  // (gathered records, a block): both are where the walk stands now.
  void served(std::uint32_t n) {
    ++used_;
    last_read_ = n;
  }
  void passed(std::uint32_t n) { last_read_ = n; }

  // Forgets the records and where the walk stood (the file changed under
  // them); the size of the next fetch is kept.
  void clear() {
    count_ = 0;
    last_read_ = 0;
  }

 private:
  std::size_t record_length_ = 1;
  std::uint32_t most_ = 1;
  std::string bytes_;
  std::uint32_t first_ = 0;
  std::uint32_t count_ = 0;
  std::uint32_t used_ = 0;       // reads served from the records held
  std::uint32_t ahead_ = 0;      // records a forward fetch takes; 0: `most`
  std::uint32_t last_read_ = 0;  // the record read last
};

}  // namespace zolm::store
