#include "store/block_cache.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace zolm::store {

const char* BlockCache::find(std::uint32_t n) {
  auto it = blocks_.find(block_of(n));
  if (it == blocks_.end()) return nullptr;
  const std::uint32_t i = (n - 1) % records_per_block();
  if (i >= it->second.count) return nullptr;
  lru_.splice(lru_.begin(), lru_, it->second.lru);
  return it->second.bytes.data() + static_cast<std::size_t>(i) * record_length_;
}

const char* BlockCache::peek(std::uint32_t n) const {
  if (blocks_.empty()) return nullptr;
  auto it = blocks_.find(block_of(n));
  const std::uint32_t i = (n - 1) % records_per_block();
  if (it == blocks_.end() || i >= it->second.count) return nullptr;
  return it->second.bytes.data() + static_cast<std::size_t>(i) * record_length_;
}

std::string BlockCache::buffer_for(std::uint32_t block) {
  if (auto held = blocks_.find(block); held != blocks_.end()) {
    lru_.erase(held->second.lru);
    blocks_.erase(held);
  }
  std::string bytes;
  if (blocks_.size() * kBlockBytes >= kCacheBytes && !lru_.empty()) {
    auto oldest = blocks_.find(lru_.back());
    bytes = std::move(oldest->second.bytes);  // its buffer is used again
    blocks_.erase(oldest);
    lru_.pop_back();
  }
  return bytes;
}

void BlockCache::keep(std::uint32_t block, std::string bytes, std::uint32_t records) {
  lru_.push_front(block);
  Block& b = blocks_[block];
  b.bytes = std::move(bytes);
  b.count = records;
  b.lru = lru_.begin();
}

void BlockCache::keep_run(std::uint32_t first, const char* bytes, std::uint32_t records,
                          std::uint32_t record_count) {
  const std::uint32_t per = records_per_block();
  const std::uint32_t end = first + records;  // one past the last record given
  for (std::uint32_t block = (first - 1 + per - 1) / per;; ++block) {
    const std::uint32_t start = block * per + 1;
    if (start > record_count) break;
    const std::uint32_t in_block = std::min(per, record_count - start + 1);
    if (start + in_block > end) break;
    if (blocks_.count(block)) continue;
    std::string held = buffer_for(block);
    held.assign(bytes + static_cast<std::size_t>(start - first) * record_length_,
                static_cast<std::size_t>(in_block) * record_length_);
    keep(block, std::move(held), in_block);
  }
}

void BlockCache::update(std::uint32_t n, const char* bytes) {
  if (blocks_.empty()) return;
  auto it = blocks_.find(block_of(n));
  if (it == blocks_.end()) return;
  const std::uint32_t i = (n - 1) % records_per_block();
  if (i < it->second.count) {
    std::memcpy(&it->second.bytes[static_cast<std::size_t>(i) * record_length_], bytes, record_length_);
  } else {
    lru_.erase(it->second.lru);
    blocks_.erase(it);
  }
}

void BlockCache::clear() {
  blocks_.clear();
  lru_.clear();
}

}  // namespace zolm::store
