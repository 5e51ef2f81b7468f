// Records and memo texts beyond 4 GiB: offsets are computed in 64 bits. The
// files are sparse, so the tests take no real disk space.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "store/table_file.h"
#include "support/scripted_errors.h"
#include "support/table_fixtures.h"
#include "support/temp_dir.h"

namespace zolm::store {
namespace {

std::string bytes_at(const std::string& file, std::uint64_t offset, std::size_t n) {
  std::ifstream in(file, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(offset));
  std::string out(n, '\0');
  in.read(out.data(), static_cast<std::streamsize>(n));
  out.resize(static_cast<std::size_t>(in.gcount()));
  return out;
}

TEST(TableFileLargeOffsets, ARecordBeyondFourGigabytesIsReadAndWrittenInPlace) {
  test::TempDir dir;
  test::TestServices s;
  // Record length 65535, header length 98: record 70000 starts past 4 GiB.
  auto table = TableFile::create(s.services, "big", {{"A", 'C', 65530, 0}, {"N", 'N', 4, 0}});
  ASSERT_TRUE(table);
  table->close();
  const std::uint64_t header = 98, record = 65535, count = 70000;
  std::filesystem::resize_file("big.dbf", header + count * record);
  const std::uint64_t last = header + (count - 1) * record;
  ASSERT_GT(last, std::uint64_t{1} << 32);

  table = TableFile::open(s.services, "big");
  ASSERT_TRUE(table);
  ASSERT_EQ(table->record_count(), count);
  table->go_to(static_cast<std::uint32_t>(count));
  table->write_field(1, Value::of_text("far away"));
  table->write_field(2, Value::of_whole(42));
  table->go_to(1);
  table->go_to(static_cast<std::uint32_t>(count));
  EXPECT_EQ(table->read_field(1).text.substr(0, 9), "far away ");
  EXPECT_EQ(table->read_field(2).whole, 42);
  table->append_blank();
  table->write_field(2, Value::of_whole(7));
  table->close();

  // The deletion flag stays the zero byte of the sparse file.
  EXPECT_EQ(bytes_at("big.dbf", last, 9), std::string("\0far away", 9));
  EXPECT_EQ(bytes_at("big.dbf", last + 65531, 4), "  42");
  EXPECT_EQ(bytes_at("big.dbf", last + record + 65531, 5), "   7\x1a");
  EXPECT_EQ(std::filesystem::file_size("big.dbf"), header + (count + 1) * record + 1);
  std::string head = bytes_at("big.dbf", 4, 4);
  EXPECT_EQ(test::le32_at(head, 0), count + 1);
  EXPECT_TRUE(s.errors.raised.empty());
}

TEST(MemoFileLargeOffsets, ATextBeyondFourGigabytesIsStoredAndReadThere) {
  test::TempDir dir;
  test::TestServices s;
  auto table = TableFile::create(s.services, "core", {{"AB", 'M', 10, 0}});
  ASSERT_TRUE(table);
  table->close();
  // Next free block 9,000,000: offset 4,608,000,000, where the (sparse) file
  // ends, as after that many blocks of texts.
  std::string memo = test::read_file("core.dbt");
  memo.replace(0, 4, test::hex("40548900"));
  test::write_file("core.dbt", memo);
  std::filesystem::resize_file("core.dbt", 4608000000ull);

  table = TableFile::open(s.services, "core");
  ASSERT_TRUE(table);
  table->append_blank();
  table->write_field(1, Value::of_text("beyond"));
  EXPECT_EQ(table->field_bytes(1), "   9000000");
  EXPECT_EQ(table->read_field(1).text, "beyond");
  table->close();
  EXPECT_EQ(bytes_at("core.dbt", 4608000000ull, 10), "beyond\x1a\x1a");
  EXPECT_EQ(test::le32_at(bytes_at("core.dbt", 0, 4), 0), 9000001u);
  EXPECT_TRUE(s.errors.raised.empty());
}

}  // namespace
}  // namespace zolm::store
