// The read-ahead of a table's forward walks: which reads fetch ahead, how
// much, and how the size follows what a walk used of the last fetch.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "store/read_ahead.h"

namespace zolm::store {
namespace {

constexpr std::size_t kRecord = 4;
constexpr std::uint32_t kMost = 64;

// Fills the window with records [first, first + records), record n holding
// n's last digit, as the owner does after a read.
void fill(ReadAhead& ahead, std::uint32_t first, std::uint32_t records) {
  char* bytes = ahead.buffer(records);
  for (std::uint32_t r = 0; r < records; ++r) {
    std::memset(bytes + r * kRecord, '0' + static_cast<int>((first + r) % 10), kRecord);
  }
  ahead.filled(first, records);
}

TEST(ReadAheadTest, ScansFetchAheadAndJumpsReadOneRecord) {
  ReadAhead ahead;
  ahead.set_shape(kRecord, kMost);
  struct Case {
    std::uint32_t last_read;  // 0: none yet
    std::uint32_t n;
    bool sequential;
    std::uint32_t left;
    bool forward;
    std::uint32_t fetch;
  };
  const Case cases[] = {
      {0, 1, false, 1000, true, kMost},     // the first record: a scan starts
      {0, 9, false, 1000, false, 1},        // past the scan step: a jump
      {100, 108, false, 1000, true, kMost},
      {100, 109, false, 1000, false, 1},
      {100, 100, false, 1000, false, 1},    // the same record again
      {100, 40, false, 1000, false, 1},     // back
      {100, 40, true, 1000, true, kMost},   // a sequential read fetches ahead wherever it is
      {100, 104, false, 5, true, 5},        // no further than the end
      {100, 500, true, 7, true, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "last " << c.last_read << ", read " << c.n);
    ahead.clear();
    if (c.last_read) ahead.passed(c.last_read);
    EXPECT_EQ(ahead.forward(c.n, c.sequential), c.forward);
    EXPECT_EQ(ahead.records_to_fetch(c.n, c.sequential, c.left), c.fetch);
  }
}

TEST(ReadAheadTest, AWalkThatUsesLittleOfAFetchFetchesLessAndMoreAgainWhenItUsesMost) {
  ReadAhead ahead;
  ahead.set_shape(kRecord, kMost);
  ASSERT_EQ(ahead.records_to_fetch(1, false, 1000), kMost);
  fill(ahead, 1, kMost);
  // Every 8th record of 1..64 used: 8 of 64, under a quarter.
  for (std::uint32_t n = 1; n <= kMost; n += 8) ahead.served(n);
  EXPECT_EQ(ahead.records_to_fetch(65, false, 1000), kMost / 2);
  fill(ahead, 65, kMost / 2);
  for (std::uint32_t n = 65; n < 65 + kMost / 2; n += 8) ahead.served(n);
  EXPECT_EQ(ahead.records_to_fetch(97, false, 1000), kMost / 4);
  fill(ahead, 97, kMost / 4);
  for (std::uint32_t n = 97; n < 97 + kMost / 4; n += 8) ahead.served(n);
  EXPECT_EQ(ahead.records_to_fetch(113, false, 1000), ReadAhead::kScanStep);  // never below a scan step
  fill(ahead, 113, ReadAhead::kScanStep);
  // Every record of a fetch used: twice as much, up to the most.
  std::uint32_t first = 113;
  std::vector<std::uint32_t> sizes;
  for (std::uint32_t size = ReadAhead::kScanStep; size < kMost;) {
    for (std::uint32_t n = first; n < first + size; ++n) ahead.served(n);
    first += size;
    size = ahead.records_to_fetch(first, false, 1000);
    sizes.push_back(size);
    fill(ahead, first, size);
  }
  EXPECT_EQ(sizes, (std::vector<std::uint32_t>{16, 32, 64}));
  // A sequential read takes the most whatever the walk used.
  EXPECT_EQ(ahead.records_to_fetch(first + 64, true, 1000), kMost);
}

TEST(ReadAheadTest, HeldRecordsTakeCommitsAndAreForgottenAtAClear) {
  ReadAhead ahead;
  ahead.set_shape(kRecord, kMost);
  fill(ahead, 11, 5);
  EXPECT_FALSE(ahead.holds(10));
  EXPECT_TRUE(ahead.holds(15));
  EXPECT_FALSE(ahead.holds(16));
  EXPECT_EQ(std::string(ahead.record(13), kRecord), "3333");
  ahead.update(13, "abcd");
  ahead.update(16, "wxyz");  // not held: nothing to change
  EXPECT_EQ(std::string(ahead.record(13), kRecord), "abcd");
  EXPECT_EQ(std::string(ahead.record(15), kRecord), "5555");
  // A new fetch forgets the records held before it is filled.
  ahead.buffer(2);
  EXPECT_FALSE(ahead.holds(13));
  fill(ahead, 11, 5);
  ahead.served(15);
  ahead.clear();
  EXPECT_FALSE(ahead.holds(13));
  EXPECT_TRUE(ahead.forward(1, false));  // where the walk stood is forgotten too
}

}  // namespace
}  // namespace zolm::store
