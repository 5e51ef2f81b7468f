/*
 * Keeps whole blocks of fixed-length records in slots that are chained from newest_ to oldest_ by
 * slot numbers, with slot_of_ mapping a block number to its slot. find and keep put a slot at the
 * head of the chain by calling unlink and then make_newest. drop takes a slot off the chain, frees
 * it for reuse and hands back its buffer. A caller reads a block into the buffer that buffer_for
 * returns and then passes that buffer to keep.
 */
#include "store/block_cache.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace zolm::store {

// Takes the slot out of the chain. When it was the newest or the oldest, its neighbour becomes
// that end, and a lone slot leaves both ends at kNone.
void BlockCache::unlink(std::uint32_t slot) {
  Slot& s = slots_[slot];
  if (s.newer != kNone) {
    slots_[s.newer].older = s.older;
  } else {
    newest_ = s.older;
  }
  if (s.older != kNone) {
    slots_[s.older].newer = s.newer;
  } else {
    oldest_ = s.newer;
  }
  s.newer = kNone;
  s.older = kNone;
}

// Precondition: the slot is unlinked. It goes ahead of the old newest, and in an empty chain it is
// also the oldest.
void BlockCache::make_newest(std::uint32_t slot) {
  Slot& s = slots_[slot];
  s.newer = kNone;
  s.older = newest_;
  if (newest_ != kNone) slots_[newest_].newer = slot;
  newest_ = slot;
  if (oldest_ == kNone) oldest_ = slot;
}

std::string BlockCache::drop(std::uint32_t slot) {
  unlink(slot);
  Slot& s = slots_[slot];
  slot_of_[s.block] = kNone;
  free_.push_back(slot);
  --held_;
  return std::move(s.bytes);
}

const char* BlockCache::find(std::uint32_t n) {
  const std::uint32_t slot = slot_of(block_of(n));
  if (slot == kNone) return nullptr;
  // The record's place within its block. With 100 records per block, record 250 is in block 249 /
  // 100 = 2 at index 249 % 100 = 49.
  const std::uint32_t i = (n - 1) % records_per_block();
  // A block read before later records existed holds fewer than a full block, and those later
  // records are not found in it.
  if (i >= slots_[slot].count) return nullptr;
  if (slot != newest_) {
    unlink(slot);
    make_newest(slot);
  }
  return slots_[slot].bytes.data() + static_cast<std::size_t>(i) * record_length_;
}

const char* BlockCache::peek(std::uint32_t n) const {
  const std::uint32_t slot = slot_of(block_of(n));
  if (slot == kNone) return nullptr;
  const std::uint32_t i = (n - 1) % records_per_block();
  if (i >= slots_[slot].count) return nullptr;
  return slots_[slot].bytes.data() + static_cast<std::size_t>(i) * record_length_;
}

std::string BlockCache::buffer_for(std::uint32_t block) {
  if (const std::uint32_t held = slot_of(block); held != kNone) drop(held);
  std::string bytes;
  // With 4096-byte blocks and a 64 MiB cache, eviction starts once 16384 blocks are held; below
  // that, the returned buffer is empty.
  if (held_ * kBlockBytes >= kCacheBytes && oldest_ != kNone) {
    bytes = drop(oldest_);  // its buffer is used again
  }
  return bytes;
}

void BlockCache::keep(std::uint32_t block, std::string bytes, std::uint32_t records) {
  std::uint32_t slot = slot_of(block);
  if (slot != kNone) {
    unlink(slot);
  } else {
    if (free_.empty()) {
      slot = static_cast<std::uint32_t>(slots_.size());
      slots_.emplace_back();
    } else {
      slot = free_.back();
      free_.pop_back();
    }
    if (block >= slot_of_.size()) slot_of_.resize(static_cast<std::size_t>(block) + 1, kNone);
    slot_of_[block] = slot;
    ++held_;
  }
  Slot& s = slots_[slot];
  s.bytes = std::move(bytes);
  s.block = block;
  s.count = records;
  make_newest(slot);
}

void BlockCache::keep_run(std::uint32_t first, const char* bytes, std::uint32_t records,
                          std::uint32_t record_count) {
  const std::uint32_t per = records_per_block();
  const std::uint32_t end = first + records;  // one past the last record given
  // This is the first block that starts at or after record first. With per 100 and first 150, (149
  // + 99) / 100 = 2, which is block 2 starting at record 201; block 1 would miss records 101 to
  // 149.
  for (std::uint32_t block = (first - 1 + per - 1) / per;; ++block) {
    const std::uint32_t start = block * per + 1;
    if (start > record_count) break;
    const std::uint32_t in_block = std::min(per, record_count - start + 1);
    // A block whose records run past the given ones is left out, so only whole blocks are kept;
    // the table's last block counts as whole with its fewer records.
    if (start + in_block > end) break;
    if (slot_of(block) != kNone) continue;
    std::string held = buffer_for(block);
    held.assign(bytes + static_cast<std::size_t>(start - first) * record_length_,
                static_cast<std::size_t>(in_block) * record_length_);
    keep(block, std::move(held), in_block);
  }
}

void BlockCache::update(std::uint32_t n, const char* bytes) {
  if (held_ == 0) return;
  const std::uint32_t slot = slot_of(block_of(n));
  if (slot == kNone) return;
  const std::uint32_t i = (n - 1) % records_per_block();
  if (i < slots_[slot].count) {
    std::memcpy(&slots_[slot].bytes[static_cast<std::size_t>(i) * record_length_], bytes, record_length_);
  } else {
    drop(slot);
  }
}

void BlockCache::clear() {
  slots_.clear();
  free_.clear();
  slot_of_.clear();
  held_ = 0;
  newest_ = kNone;
  oldest_ = kNone;
}

}  // namespace zolm::store
