// The block cache of a table's out-of-order reads and the buffer of its
// gathered writes, on records of a few bytes.
#include <string>

#include <gtest/gtest.h>

#include "store/block_cache.h"
#include "store/gathered_writes.h"

namespace zolm::store {
namespace {

// Records of 1000 bytes: four to a block. Record n is n's digit repeated.
constexpr std::size_t kRecord = 1000;

std::string records(std::uint32_t first, std::uint32_t n) {
  std::string bytes;
  for (std::uint32_t r = first; r < first + n; ++r) bytes.append(kRecord, static_cast<char>('0' + r % 10));
  return bytes;
}

TEST(BlockCacheTest, FindsRecordsOnlyInTheBlockThatHoldsThem) {
  BlockCache cache;
  cache.set_record_length(kRecord);
  ASSERT_EQ(cache.records_per_block(), 4u);
  // Block 1 (records 5..8) read when the table had six records.
  cache.keep(1, records(5, 2), 2);
  ASSERT_NE(cache.find(6), nullptr);
  EXPECT_EQ(*cache.find(6), '6');
  EXPECT_EQ(cache.find(7), nullptr);  // not read into the block
  EXPECT_EQ(cache.find(4), nullptr);  // another block
  // Record 6 committed: the block takes it. Record 7 appended since: the
  // block no longer tells the file and goes.
  std::string changed(kRecord, 'x');
  cache.update(6, changed.data());
  EXPECT_EQ(*cache.peek(6), 'x');
  cache.update(7, changed.data());
  EXPECT_EQ(cache.peek(6), nullptr);
  EXPECT_TRUE(cache.empty());
}

TEST(BlockCacheTest, KeepsOnlyWholeBlocksOfARunNotHeldYet) {
  // A run of records 3..12 read ahead in a table of 13 records: block 0
  // (1..4) and block 3 (13) are not whole in it; 1 (5..8) and 2 (9..12)
  // are, and 2 is held already with other bytes, which stay.
  BlockCache cache;
  cache.set_record_length(kRecord);
  cache.keep(2, std::string(4 * kRecord, 'h'), 4);
  const std::string run = records(3, 11);
  cache.keep_run(3, run.data(), 10, 13);
  EXPECT_EQ(cache.peek(4), nullptr);
  EXPECT_EQ(*cache.peek(5), '5');
  EXPECT_EQ(*cache.peek(8), '8');
  EXPECT_EQ(*cache.peek(9), 'h');
  EXPECT_EQ(cache.peek(13), nullptr);
  // A table of 13 records ends its last block at record 13: a run to its
  // end keeps that block of one record.
  cache.keep_run(13, run.data() + 10 * kRecord, 1, 13);
  EXPECT_EQ(*cache.peek(13), '3');
}

TEST(BlockCacheTest, DropsTheBlockUsedLongestAgoWhenFull) {
  BlockCache cache;
  cache.set_record_length(BlockCache::kBlockBytes);  // one record a block
  const std::uint32_t full = static_cast<std::uint32_t>(BlockCache::kCacheBytes / BlockCache::kBlockBytes);
  for (std::uint32_t b = 0; b < full; ++b) {
    std::string bytes = cache.buffer_for(b);
    bytes.assign(BlockCache::kBlockBytes, 'a');
    cache.keep(b, std::move(bytes), 1);
  }
  ASSERT_NE(cache.find(1), nullptr);  // block 0 used again: block 1 is now the oldest
  std::string bytes = cache.buffer_for(full);
  EXPECT_EQ(bytes.size(), BlockCache::kBlockBytes);  // the dropped block's buffer
  cache.keep(full, std::move(bytes), 1);
  EXPECT_NE(cache.peek(1), nullptr);
  EXPECT_EQ(cache.peek(2), nullptr);
  EXPECT_NE(cache.peek(full + 1), nullptr);
}

TEST(BlockCacheTest, KeepsTheOrderOfUseAcrossDroppedAndReplacedBlocks) {
  // One record a block. Blocks dropped by a commit, replaced by a longer
  // read, or kept again over a held one leave the others' order of use as it
  // was: when full, the blocks go in the order they were last used.
  BlockCache cache;
  cache.set_record_length(BlockCache::kBlockBytes);
  const std::uint32_t full = static_cast<std::uint32_t>(BlockCache::kCacheBytes / BlockCache::kBlockBytes);
  const std::string bytes(BlockCache::kBlockBytes, 'a');
  auto read = [&](std::uint32_t block, std::uint32_t records) {
    std::string buffer = cache.buffer_for(block);
    buffer.assign(bytes.data(), records * BlockCache::kBlockBytes);
    cache.keep(block, std::move(buffer), records);
  };
  for (std::uint32_t b = 0; b < full; ++b) read(b, 1);
  // A block read before its record existed (none read into it): the oldest,
  // block 0, makes room; the commit of its record then drops it.
  read(full + 1, 0);
  EXPECT_EQ(cache.peek(1), nullptr);
  cache.update(full + 2, bytes.data());
  EXPECT_EQ(cache.peek(full + 2), nullptr);
  read(3, 1);                            // block 3 read again: now the newest
  cache.keep(4, std::string(bytes), 1);  // kept again over the held block 4: the newest
  ASSERT_NE(cache.find(2), nullptr);     // block 1 used: the newest
  // Full again after the drop: the next reads take blocks 2, 5, 6, ... in
  // that order; 1, 3 and 4 stay.
  read(full + 10, 1);  // fills the slot freed by the drop
  for (std::uint32_t b = full + 11; b < full + 14; ++b) read(b, 1);
  EXPECT_EQ(cache.peek(3), nullptr);  // block 2
  EXPECT_EQ(cache.peek(6), nullptr);  // block 5
  EXPECT_EQ(cache.peek(7), nullptr);  // block 6
  EXPECT_NE(cache.peek(8), nullptr);  // block 7
  EXPECT_NE(cache.peek(2), nullptr);
  EXPECT_NE(cache.peek(4), nullptr);
  EXPECT_NE(cache.peek(5), nullptr);
  cache.clear();
  EXPECT_TRUE(cache.empty());
  EXPECT_EQ(cache.peek(2), nullptr);
}

TEST(GatheredWritesTest, GathersARunUpToItsCapacity) {
  GatheredWrites out;
  out.set_shape(4, 3);
  EXPECT_FALSE(out.takes_next(1));  // nothing gathered: a run must start
  out.start_at(7);
  out.append("aaaa");
  out.append("bbbb");
  EXPECT_TRUE(out.holds(8));
  EXPECT_FALSE(out.holds(9));
  EXPECT_TRUE(out.overlaps(8, 20));
  EXPECT_FALSE(out.overlaps(9, 20));
  EXPECT_FALSE(out.overlaps(1, 7));
  EXPECT_TRUE(out.takes_next(9));
  EXPECT_FALSE(out.takes_next(10));
  out.append("cccc");
  EXPECT_FALSE(out.takes_next(10));  // full
  EXPECT_EQ(std::string(out.data(), 12), "aaaabbbbcccc");
  out.record(8)[0] = 'B';
  EXPECT_EQ(std::string(out.record(8), 4), "Bbbb");
  out.clear();
  EXPECT_TRUE(out.empty());
  EXPECT_FALSE(out.holds(7));
}

}  // namespace
}  // namespace zolm::store
