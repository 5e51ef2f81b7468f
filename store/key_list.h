// The keys of an order being built: fixed-width key texts paired with record
// numbers, and their sort (bytewise, equal keys by record number).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zolm::store {

// Key texts paired with record numbers, the input of a build. Memory is the
// key bytes plus 8 bytes per key.
class KeyList {
 public:
  explicit KeyList(int key_width) : width_(key_width) {}
  void reserve(std::size_t n);
  // key is cut or padded with blanks to the key width.
  void add(std::string_view key, std::uint32_t record);
  std::size_t size() const { return records_.size(); }
  int width() const { return width_; }
  std::string_view key(std::size_t i) const {
    return std::string_view(bytes_).substr(i * static_cast<std::size_t>(width_),
                                           static_cast<std::size_t>(width_));
  }
  std::uint32_t record(std::size_t i) const { return records_[i]; }
  // Indices in key order; equal keys in ascending record number.
  std::vector<std::uint32_t> sorted_indices() const;

 private:
  int width_;
  std::string bytes_;
  std::vector<std::uint32_t> records_;
};

}  // namespace zolm::store
