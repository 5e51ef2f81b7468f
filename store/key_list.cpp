#include "store/key_list.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace zolm::store {

namespace {

// A key being sorted: eight of its bytes as one big-endian number beside its
// index in the key list and the length of its text before the blanks that
// end it.
struct SortEntry {
  std::uint64_t head;
  std::uint32_t index;
  std::uint32_t length;
};

bool by_head(const SortEntry& a, const SortEntry& b) {
  return a.head != b.head ? a.head < b.head : a.index < b.index;
}

// Below this many entries a comparison sort is quicker than passes over them.
constexpr std::size_t kRadixFrom = 512;

std::uint64_t sort_value(const SortEntry& e) { return e.head; }
std::uint64_t sort_value(std::uint64_t v) { return v; }

// A stable pass per byte of the elements' sort values from byte low on,
// lowest byte first, skipping the bytes all elements share: the elements end
// in the order of their values shifted right by low bytes, equal ones in the
// order they came. spare holds as many elements.
template <typename T>
void radix_sort(T* first, T* last, T* spare, std::size_t low = 0) {
  const std::size_t n = static_cast<std::size_t>(last - first);
  if (n == 0) return;
  std::vector<std::array<std::size_t, 256>> counts(8);
  for (const T* e = first; e != last; ++e) {
    for (std::size_t b = 0; b < 8; ++b) ++counts[b][(sort_value(*e) >> (8 * b)) & 0xFF];
  }
  T* from = first;
  T* to = spare;
  for (std::size_t b = low; b < 8; ++b) {
    std::array<std::size_t, 256>& count = counts[b];
    if (count[(sort_value(*from) >> (8 * b)) & 0xFF] == n) continue;  // one value: nothing moves
    std::size_t at = 0;
    for (std::size_t& c : count) {
      const std::size_t here = c;
      c = at;
      at += here;
    }
    for (const T* e = from; e != from + n; ++e) to[count[(sort_value(*e) >> (8 * b)) & 0xFF]++] = *e;
    std::swap(from, to);
  }
  if (from != first) std::copy(from, from + n, first);
}

// Sorts entries that stand in index order by (head, index).
void sort_by_head(SortEntry* first, SortEntry* last, SortEntry* spare) {
  if (static_cast<std::size_t>(last - first) < kRadixFrom) {
    std::sort(first, last, by_head);
  } else {
    radix_sort(first, last, spare);
  }
}

}  // namespace

void KeyList::reserve(std::size_t n) {
  bytes_.reserve(n * static_cast<std::size_t>(width_));
  records_.reserve(n);
}

void KeyList::add(std::string_view key, std::uint32_t record) {
  const std::size_t w = static_cast<std::size_t>(width_);
  const std::size_t take = std::min(key.size(), w);
  bytes_.append(key.data(), take);
  bytes_.append(w - take, ' ');
  records_.push_back(record);
}

std::vector<std::uint32_t> KeyList::sorted_indices() const {
  // Sorted in rounds of eight key bytes. Each entry holds eight bytes of its
  // key as one big-endian number (unsigned bytes, so numbers compare as the
  // bytes do) beside its index: the first round sorts on the first eight
  // bytes, then each run of entries still equal takes its next eight bytes and
  // is sorted again, until the key ends. The sorts touch only this array, and
  // a key's bytes are read once a round, not once a comparison; a round past
  // the end of a key's text takes blanks without reading it, and a run whose
  // texts have all ended holds equal keys.
  const std::size_t w = static_cast<std::size_t>(width_);
  const unsigned char* base = reinterpret_cast<const unsigned char*>(bytes_.data());
  auto head_at = [&](std::uint32_t index, std::size_t from) {
    const unsigned char* key = base + index * w + from;
    std::uint64_t head = 0;
    if (from + 8 <= w) {
      std::memcpy(&head, key, 8);
      if constexpr (std::endian::native == std::endian::little) head = __builtin_bswap64(head);
      return head;
    }
    for (std::size_t k = 0; k < 8; ++k) head = (head << 8) | (from + k < w ? key[k] : 0u);
    return head;
  };
  // The index decides between equal heads: equal keys then stand in the
  // order they were added, which is ascending record order when the records
  // came that way (as a table's are read).
  const bool added_in_record_order = std::is_sorted(records_.begin(), records_.end());
  auto by_record = [&](std::uint32_t a, std::uint32_t b) {
    return records_[a] != records_[b] ? records_[a] < records_[b] : a < b;
  };
  std::size_t index_bytes = 0;
  while (index_bytes < 4 && (std::size_t{1} << (8 * index_bytes)) < records_.size()) ++index_bytes;
  const std::size_t index_bits = 8 * index_bytes;
  if (w > 0 && w + index_bytes <= 8) {
    // Short keys (as a year is): the key above the index in one number, half
    // the memory of an entry; only the key's bytes are sorted on, as the
    // numbers stand in index order.
    std::vector<std::uint64_t> packed(records_.size());
    for (std::size_t i = 0; i < packed.size(); ++i) {
      packed[i] = (head_at(static_cast<std::uint32_t>(i), 0) >> (64 - 8 * w) << index_bits) | i;
    }
    if (packed.size() < kRadixFrom) {
      std::sort(packed.begin(), packed.end());
    } else {
      std::vector<std::uint64_t> spare(packed.size());
      radix_sort(packed.data(), packed.data() + packed.size(), spare.data(), index_bytes);
    }
    const std::uint64_t index_mask = (std::uint64_t{1} << index_bits) - 1;
    std::vector<std::uint32_t> order(packed.size());
    for (std::size_t i = 0; i < packed.size(); ++i) order[i] = static_cast<std::uint32_t>(packed[i] & index_mask);
    if (!added_in_record_order) {
      // Equal keys: ascending record number.
      for (std::size_t i = 0; i < packed.size();) {
        std::size_t j = i + 1;
        while (j < packed.size() && packed[j] >> index_bits == packed[i] >> index_bits) ++j;
        std::sort(order.begin() + static_cast<std::ptrdiff_t>(i), order.begin() + static_cast<std::ptrdiff_t>(j),
                  by_record);
        i = j;
      }
    }
    return order;
  }
  std::vector<SortEntry> entries(records_.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const unsigned char* key = base + i * w;
    std::size_t length = w;
    while (length > 0 && key[length - 1] == ' ') --length;
    entries[i] = SortEntry{head_at(static_cast<std::uint32_t>(i), 0), static_cast<std::uint32_t>(i),
                           static_cast<std::uint32_t>(length)};
  }
  std::vector<SortEntry> spare(entries.size());
  sort_by_head(entries.data(), entries.data() + entries.size(), spare.data());

  struct Run {
    std::size_t begin;
    std::size_t end;
    std::size_t from;  // the key bytes its heads hold
  };
  std::vector<Run> runs{Run{0, entries.size(), 0}};
  while (!runs.empty()) {
    const Run run = runs.back();
    runs.pop_back();
    for (std::size_t i = run.begin; i < run.end;) {
      std::size_t j = i + 1;
      while (j < run.end && entries[j].head == entries[i].head) ++j;
      SortEntry* const first = entries.data() + i;
      SortEntry* const last = entries.data() + j;
      const std::size_t from = run.from + 8;
      const bool more = j - i > 1 && from < w &&
                        std::any_of(first, last, [&](const SortEntry& e) { return e.length > from; });
      if (more) {
        // In index order, as equal heads stand.
        std::uint64_t blanks = 0;
        for (std::size_t k = 0; k < 8; ++k) blanks = (blanks << 8) | (from + k < w ? std::uint64_t{' '} : 0u);
        for (SortEntry* e = first; e != last; ++e) e->head = e->length > from ? head_at(e->index, from) : blanks;
        sort_by_head(first, last, spare.data());
        runs.push_back(Run{i, j, from});
      } else if (j - i > 1 && !added_in_record_order) {
        // Equal keys: ascending record number.
        std::sort(first, last, [&](const SortEntry& a, const SortEntry& b) { return by_record(a.index, b.index); });
      }
      i = j;
    }
  }
  std::vector<std::uint32_t> order(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) order[i] = entries[i].index;
  return order;
}

}  // namespace zolm::store
