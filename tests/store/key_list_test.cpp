#include "store/key_list.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zolm::store {
namespace {

std::string pad(std::string s, int width) {
  s.resize(static_cast<std::size_t>(width), ' ');
  return s;
}

// Keys sorted bytewise (bytes above 0x7F after the rest), equal keys by
// record number and then as added, whatever the key width: keys that differ
// only deep inside, keys equal to the last byte, records added in ascending
// order (as a table is read) and in any order.
TEST(KeyListSort, KeysSortBytewiseAndEqualKeysByRecordNumber) {
  std::mt19937 random(19);
  for (int width : {1, 5, 8, 9, 16, 17, 24, 80}) {
    for (bool ascending : {true, false}) {
      SCOPED_TRACE(::testing::Message() << "width " << width << (ascending ? " ascending" : " shuffled"));
      const std::string alphabet = std::string("ab Z") + '\x80' + '\xff';
      std::vector<std::string> texts;
      std::vector<std::uint32_t> records;
      for (std::uint32_t i = 0; i < 2000; ++i) {
        // A shared prefix of random length, then a few random bytes: many
        // keys agree through several rounds of eight bytes, many are equal.
        std::string key(static_cast<std::size_t>(random() % static_cast<unsigned>(width + 1)), 'q');
        for (int k = random() % 3; k > 0; --k) key += alphabet[random() % alphabet.size()];
        texts.push_back(key);
        records.push_back(ascending ? i / 3 + 1 : static_cast<std::uint32_t>(random() % 600 + 1));
      }
      KeyList keys(width);
      for (std::size_t i = 0; i < texts.size(); ++i) keys.add(texts[i], records[i]);

      std::vector<std::uint32_t> expected(texts.size());
      for (std::uint32_t i = 0; i < expected.size(); ++i) expected[i] = i;
      std::stable_sort(expected.begin(), expected.end(), [&](std::uint32_t a, std::uint32_t b) {
        const std::string ka = pad(texts[a].substr(0, static_cast<std::size_t>(width)), width);
        const std::string kb = pad(texts[b].substr(0, static_cast<std::size_t>(width)), width);
        const int c = std::memcmp(ka.data(), kb.data(), ka.size());
        return c != 0 ? c < 0 : records[a] < records[b];
      });
      EXPECT_EQ(keys.sorted_indices(), expected);
    }
  }
}

}  // namespace
}  // namespace zolm::store
