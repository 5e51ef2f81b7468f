// Committed records of a table not yet written: records [first(),
// first() + count()) in a row, gathered so that they reach the file in one
// large write. The buffer grows as records come, to capacity() records at
// most, so that a table opened for a few appends does not fill a whole
// buffer. The owner writes the records (data()) and then clear()s.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace zolm::store {

class GatheredWrites {
 public:
  void set_shape(std::size_t record_length, std::uint32_t capacity) {
    record_length_ = record_length;
    capacity_ = capacity;
  }

  std::uint32_t first() const { return first_; }
  std::uint32_t count() const { return count_; }
  std::uint32_t end() const { return first_ + count_; }  // one past the last
  std::uint32_t capacity() const { return capacity_; }
  bool empty() const { return count_ == 0; }

  bool holds(std::uint32_t n) const { return count_ && n >= first_ && n - first_ < count_; }
  // Whether any of records [first, end) is gathered.
  bool overlaps(std::uint32_t first, std::uint32_t end) const {
    return count_ && first_ < end && first < first_ + count_;
  }
  // Whether record n joins the gathered ones: it comes right after them and
  // there is room.
  bool takes_next(std::uint32_t n) const { return count_ && n == first_ + count_ && count_ < capacity_; }

  // Record n's bytes; n held.
  char* record(std::uint32_t n) { return &bytes_[static_cast<std::size_t>(n - first_) * record_length_]; }
  const char* record(std::uint32_t n) const {
    return &bytes_[static_cast<std::size_t>(n - first_) * record_length_];
  }
  const char* data() const { return bytes_.data(); }

  // Starts an empty run at record n.
  void start_at(std::uint32_t n) {
    first_ = n;
    count_ = 0;
  }
  // Adds record end() with these bytes.
  void append(const char* bytes) {
    room(count_ + 1);
    std::memcpy(&bytes_[static_cast<std::size_t>(count_) * record_length_], bytes, record_length_);
    ++count_;
  }
  // Forgets the records (the buffer stays for the next ones).
  void clear() { count_ = 0; }

 private:
  void room(std::uint32_t k) {
    const std::size_t need = static_cast<std::size_t>(k) * record_length_;
    if (bytes_.size() >= need) return;
    const std::size_t most = static_cast<std::size_t>(capacity_) * record_length_;
    bytes_.resize(std::min(most, std::max(need, 2 * bytes_.size())));
  }

  std::size_t record_length_ = 1;
  std::uint32_t capacity_ = 1;
  std::string bytes_;
  std::uint32_t first_ = 0;
  std::uint32_t count_ = 0;
};

}  // namespace zolm::store
