// The records a table reads out of order (an order's sequence, a go to back),
// kept in aligned blocks for the next visit.
//
// Block b holds records b * records_per_block() + 1 onwards, as many as were
// read into it (the last block of a table may hold fewer). Beyond
// kCacheBytes the block used longest ago makes room. The cache does not read
// or write the file: its owner reads blocks into it and keeps every block
// equal to the file (update() at each commit of a record).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zolm::store {

class BlockCache {
 public:
  static constexpr std::size_t kBlockBytes = 4 * 1024;
  static constexpr std::size_t kCacheBytes = 64 * 1024 * 1024;

  void set_record_length(std::size_t record_length) { record_length_ = record_length; }

  std::uint32_t records_per_block() const {
    return static_cast<std::uint32_t>(kBlockBytes / record_length_ > 0 ? kBlockBytes / record_length_ : 1);
  }
  std::uint32_t block_of(std::uint32_t n) const { return (n - 1) / records_per_block(); }
  std::uint32_t first_of_block(std::uint32_t block) const { return block * records_per_block() + 1; }

  // Blocks pay while the table is not much larger than the cache: a larger
  // one visited out of order (an order through a large table) would only
  // push its blocks out again before their next visit.
  bool pays(std::uint32_t record_count) const {
    return static_cast<std::uint64_t>(record_count) * record_length_ <= 2 * kCacheBytes;
  }

  bool empty() const { return held_ == 0; }

  // Record n (1-based) when a held block has it, that block made the most
  // recently used; nullptr otherwise.
  const char* find(std::uint32_t n);
  // The same, leaving the order of use as it is.
  const char* peek(std::uint32_t n) const;

  // A buffer to read block `block` into: a held block of that number (it has
  // fewer records than wanted) is dropped first, and when the cache is full
  // the buffer of the block used longest ago is taken, that block dropped.
  std::string buffer_for(std::uint32_t block);
  // Keeps the bytes of `records` records as block `block`, the most recently
  // used.
  void keep(std::uint32_t block, std::string bytes, std::uint32_t records);

  // Keeps as blocks the whole blocks among records [first, first + records)
  // (bytes holds them in a row) that are not held yet; a table of
  // record_count records ends its last block early.
  void keep_run(std::uint32_t first, const char* bytes, std::uint32_t records, std::uint32_t record_count);

  // Record n was committed with these bytes: a block that holds it takes
  // them; a block that was read before n existed is dropped.
  void update(std::uint32_t n, const char* bytes);

  void clear();

 private:
  // Blocks live in slots, found through a table indexed by block number and
  // chained in order of use by slot numbers: a lookup and a "most recently
  // used" mark touch only the slot and its two neighbours in the chain.
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
  struct Slot {
    std::string bytes;
    std::uint32_t block = 0;
    std::uint32_t count = 0;  // records read into it
    std::uint32_t newer = kNone;
    std::uint32_t older = kNone;
  };

  // The slot holding block `block`, or kNone.
  std::uint32_t slot_of(std::uint32_t block) const {
    return block < slot_of_.size() ? slot_of_[block] : kNone;
  }
  void unlink(std::uint32_t slot);
  void make_newest(std::uint32_t slot);
  // Forgets the block in `slot`; its buffer is moved out.
  std::string drop(std::uint32_t slot);

  std::size_t record_length_ = 1;
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> free_;     // slots holding no block
  std::vector<std::uint32_t> slot_of_;  // by block number; kNone where not held
  std::size_t held_ = 0;
  std::uint32_t newest_ = kNone;
  std::uint32_t oldest_ = kNone;
};

}  // namespace zolm::store
