#include "store/order_file.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "store/dbfntx_error.h"
#include "store/little_endian.h"

namespace zolm::store {

namespace {

// Pages written in one go by the build and by a commit.
constexpr std::size_t kWriteGroup = 64;
// Memory for the decoded pages kept between operations, per order; beyond it
// the half visited longest ago goes (trim_cache). Orders searched at random
// (the name orders of pass 3) keep their inner pages and many leaves.
constexpr std::size_t kCacheBytes = 64 * 1024 * 1024;
constexpr std::size_t kMinCachePages = 2048;
// No tree of 1024-byte pages is deeper (at least two keys a page).
constexpr std::size_t kMaxDepth = 64;

// A walk that reads pages in file order reads this many at once, once it has
// read this many pages each right after the one before.
constexpr std::size_t kReadAheadPages = 64;
constexpr int kForwardReadsBeforeAhead = 3;

int compare_bytes(std::string_view a, std::string_view b, std::size_t n) {
  return n == 0 ? 0 : std::memcmp(a.data(), b.data(), n);
}

}  // namespace

int max_keys_per_page(int key_width) {
  const int e = 1022 / (key_width + 10);
  return e % 2 == 1 ? e - 1 : e - 2;
}

// -------------------------------------------------------------- OrderFile

OrderFile::OrderFile(Services& services, std::string name, OrderShape shape, platform::File file)
    : services_(services),
      name_(std::move(name)),
      shape_(std::move(shape)),
      file_(std::move(file)),
      max_keys_(max_keys_per_page(shape_.width)),
      cache_limit_(cache_pages(max_keys_, shape_.width)) {}

// How many decoded pages fit in kCacheBytes: a full page's entries and item
// offsets, its key texts, and the page's own allocations and its place in
// the table.
std::size_t OrderFile::cache_pages(int max_keys, int key_width) {
  const std::size_t items = static_cast<std::size_t>(max_keys) + 1;
  const std::size_t key_bytes = static_cast<std::size_t>(max_keys) * static_cast<std::size_t>(key_width);
  const std::size_t page_bytes = sizeof(Page) + 4 * 16 + 8 + items * (sizeof(Link) + sizeof(std::uint16_t)) + key_bytes;
  return std::max(kMinCachePages, kCacheBytes / page_bytes);
}

OrderFile::~OrderFile() { close(); }

std::unique_ptr<OrderFile> OrderFile::create(Services& services, const std::string& file_name,
                                             OrderShape shape) {
  shape.width = std::clamp(shape.width, 1, 256);
  if (shape.type != 'N') shape.decimals = 0;
  ErrorRecord error = dbfntx_error(kCreateError, kOrderCreateSubcode, Allow::RetryDefault, file_name);
  for (;;) {
    int os_code = 0;
    platform::File file = platform::File::create_exclusive(file_name, os_code);
    if (file.is_open()) {
      os_code = file.truncate(kOrderPageSize);
      if (os_code == 0) {
        return std::unique_ptr<OrderFile>(
            new OrderFile(services, file_name, std::move(shape), std::move(file)));
      }
      file.close();
    }
    error.os_code = os_code;
    if (!raise_wants_retry(services, error)) return nullptr;
  }
}

void OrderFile::close() {
  cursor_.clear();
  clear_cache();
  dirty_.clear();
  file_.close();
}

// ------------------------------------------------------------ page codec

OrderFile::Page OrderFile::new_page() const {
  Page p;
  p.items.resize(1);
  p.keys.reserve(static_cast<std::size_t>(max_keys_) * static_cast<std::size_t>(shape_.width));
  p.slots.resize(static_cast<std::size_t>(max_keys_) + 1);
  std::iota(p.slots.begin(), p.slots.end(), std::uint16_t{0});
  return p;
}

void OrderFile::encode(const Page& page, unsigned char* out) const {
  std::memset(out, 0, kOrderPageSize);
  const int m = max_keys_;
  const std::size_t width = static_cast<std::size_t>(shape_.width);
  const std::size_t item_size = width + 8;
  const std::size_t base = 2 * static_cast<std::size_t>(m) + 4;
  const int n = page.count();
  put_le16(out, static_cast<unsigned>(n));
  for (int i = 0; i <= m; ++i) {
    put_le16(out + 2 + 2 * static_cast<std::size_t>(i),
          static_cast<unsigned>(base + page.slots[static_cast<std::size_t>(i)] * item_size));
  }
  for (int i = 0; i <= n; ++i) {
    const Link& item = page.items[static_cast<std::size_t>(i)];
    unsigned char* slot = out + base + page.slots[static_cast<std::size_t>(i)] * item_size;
    put_le32(slot, item.child);
    if (i == n) break;  // the last-child entry carries only its child pointer
    put_le32(slot + 4, item.record);
    std::memcpy(slot + 8, page.keys.data() + static_cast<std::size_t>(i) * width, width);
  }
}

OrderFile::Page OrderFile::decode(std::uint32_t offset, const unsigned char* in) const {
  const int m = max_keys_;
  const std::size_t width = static_cast<std::size_t>(shape_.width);
  const std::size_t item_size = width + 8;
  const std::size_t base = 2 * static_cast<std::size_t>(m) + 4;
  Page p = new_page();
  p.offset = offset;
  const int n = std::min(static_cast<int>(get_le16(in)), m);
  bool slots_ok = true;
  for (int i = 0; i <= m; ++i) {
    const std::size_t at = get_le16(in + 2 + 2 * static_cast<std::size_t>(i));
    if (at < base || (at - base) % item_size != 0 || (at - base) / item_size > static_cast<std::size_t>(m)) {
      slots_ok = false;
      break;
    }
    p.slots[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>((at - base) / item_size);
  }
  if (!slots_ok) std::iota(p.slots.begin(), p.slots.end(), std::uint16_t{0});
  p.items.resize(static_cast<std::size_t>(n) + 1);
  for (int i = 0; i <= n; ++i) {
    Link& item = p.items[static_cast<std::size_t>(i)];
    const unsigned char* slot = in + base + p.slots[static_cast<std::size_t>(i)] * item_size;
    item.child = get_le32(slot);
    if (i == n) break;
    item.record = get_le32(slot + 4);
    p.keys.append(reinterpret_cast<const char*>(slot + 8), width);
  }
  return p;
}

bool OrderFile::page_offset(std::uint32_t offset) const {
  return offset >= kOrderPageSize && offset % kOrderPageSize == 0 && offset < next_page_;
}

bool OrderFile::sound(const Page& p) const {
  const bool leaf = p.leaf();
  for (const Link& item : p.items) {
    if (leaf ? item.child != 0 : !page_offset(item.child) || item.child == p.offset) return false;
  }
  return true;
}

void OrderFile::raise_corruption() {
  raise_error(services_, dbfntx_error(kCorruption, kCorruptionSubcode, Allow::QuitOnly, name_));
}

OrderFile::Page* OrderFile::cached(std::uint32_t offset) const {
  const std::size_t number = offset / kOrderPageSize;
  if (offset % kOrderPageSize == 0 && number / kChunkPages < cache_.size() && cache_[number / kChunkPages]) {
    Page& kept = cache_[number / kChunkPages][number % kChunkPages];
    if (!kept.items.empty()) return &kept;
  }
  if (strays_.empty()) return nullptr;
  auto it = strays_.find(offset);
  return it == strays_.end() ? nullptr : it->second.get();
}

OrderFile::Page& OrderFile::keep(std::uint32_t offset, Page p) {
  if (!page_offset(offset)) {
    return *strays_.insert_or_assign(offset, std::make_unique<Page>(std::move(p))).first->second;
  }
  if (!strays_.empty()) strays_.erase(offset);  // a page allocated where a stray was kept
  const std::size_t number = offset / kOrderPageSize;
  const std::size_t chunk = number / kChunkPages;
  if (chunk >= cache_.size()) cache_.resize(std::max<std::size_t>(chunk + 1, cache_.size() * 2));
  if (!cache_[chunk]) cache_[chunk] = std::make_unique<Page[]>(kChunkPages);
  Page& slot = cache_[chunk][number % kChunkPages];
  if (slot.items.empty()) ++cached_;
  slot = std::move(p);
  return slot;
}

void OrderFile::clear_cache() {
  cache_.clear();
  cached_ = 0;
  strays_.clear();
}

// A page that cannot be read, or that is no page of this order, raises its
// error; should the handler return, it counts as an empty leaf, so that no
// walk goes on through it.
OrderFile::Page& OrderFile::page(std::uint32_t offset) {
  ++page_visits_;
  if (Page* kept = cached(offset)) {
    kept->visited = page_visits_;
    return *kept;
  }
  if (!page_offset(offset)) {
    raise_corruption();
    Page empty = new_page();
    empty.offset = offset;
    return keep(offset, std::move(empty));
  }
  unsigned char buffer[kOrderPageSize];
  const platform::IoResult r = read_page(offset, buffer);
  if (r.bytes < kOrderPageSize) {
    // Pages are only ever read back from a file this order wrote.
    raise_error(services_, dbfntx_error(kReadError, kReadSubcode, Allow::QuitOnly, name_, r.os_code));
    std::memset(buffer + r.bytes, 0, kOrderPageSize - r.bytes);
  }
  Page read = decode(offset, buffer);
  if (!sound(read)) {
    raise_corruption();
    read = new_page();
    read.offset = offset;
  }
  read.visited = page_visits_;
  return keep(offset, std::move(read));
}

void OrderFile::mark_dirty(Page& p) { dirty_.push_back(p.offset); }

std::uint32_t OrderFile::allocate(Page p) {
  const std::uint32_t offset = next_page_;
  next_page_ += kOrderPageSize;
  header_due_ = true;
  p.offset = offset;
  p.visited = page_visits_;
  keep(offset, std::move(p));
  dirty_.push_back(offset);
  return offset;
}

void OrderFile::raise_write_error(int os_code) {
  raise_error(services_, dbfntx_error(kWriteError, kWriteSubcode, Allow::QuitOnly, name_, os_code == 0 ? 112 : os_code));
}

// The page at offset from the file: from the pages read ahead, or read; a
// few pages read one right after the other start a read of the pages ahead.
platform::IoResult OrderFile::read_page(std::uint32_t offset, unsigned char* buffer) {
  forward_reads_ = last_read_ != 0 && offset == last_read_ + kOrderPageSize ? forward_reads_ + 1 : 0;
  const bool forward = forward_reads_ >= kForwardReadsBeforeAhead;
  last_read_ = offset;
  if (offset >= ahead_at_ && offset - ahead_at_ + kOrderPageSize <= ahead_.size()) {
    std::memcpy(buffer, ahead_.data() + (offset - ahead_at_), kOrderPageSize);
    return platform::IoResult{kOrderPageSize, 0};
  }
  if (!forward) return file_.read_at(buffer, kOrderPageSize, offset);
  ahead_.resize(kReadAheadPages * kOrderPageSize);
  const platform::IoResult r = file_.read_at(ahead_.data(), ahead_.size(), offset);
  ahead_.resize(r.bytes / kOrderPageSize * kOrderPageSize);
  ahead_at_ = offset;
  if (ahead_.empty()) return file_.read_at(buffer, kOrderPageSize, offset);
  std::memcpy(buffer, ahead_.data(), kOrderPageSize);
  return platform::IoResult{kOrderPageSize, 0};
}

void OrderFile::write_pages(const unsigned char* bytes, std::size_t pages, std::uint32_t offset) {
  ahead_.clear();
  const platform::IoResult r = file_.write_at(bytes, pages * kOrderPageSize, offset);
  if (r.os_code != 0 || r.bytes < pages * kOrderPageSize) raise_write_error(r.os_code);
}

void OrderFile::write_header() {
  unsigned char h[kOrderPageSize] = {};
  const int m = max_keys_;
  put_le16(h, 6);  // no condition, not partial, nothing further
  put_le16(h + 2, version_);
  put_le32(h + 4, root_);
  put_le32(h + 8, 0);  // no free page
  put_le16(h + 12, static_cast<unsigned>(shape_.width + 8));
  put_le16(h + 14, static_cast<unsigned>(shape_.width));
  put_le16(h + 16, static_cast<unsigned>(shape_.decimals));
  put_le16(h + 18, static_cast<unsigned>(m));
  put_le16(h + 20, static_cast<unsigned>(m / 2));
  std::memcpy(h + 22, shape_.expression.data(), std::min<std::size_t>(shape_.expression.size(), 256));
  // 278: unique 0, 280: descending 0, 282: no condition, 538: no order name.
  write_pages(h, 1, 0);
}

void OrderFile::flush() {
  std::sort(dirty_.begin(), dirty_.end());
  dirty_.erase(std::unique(dirty_.begin(), dirty_.end()), dirty_.end());
  std::vector<unsigned char> group;
  std::size_t i = 0;
  while (i < dirty_.size()) {
    // A run of contiguous pages, at most one write group long.
    std::size_t j = i + 1;
    while (j < dirty_.size() && j - i < kWriteGroup &&
           dirty_[j] == dirty_[j - 1] + kOrderPageSize) {
      ++j;
    }
    group.assign((j - i) * kOrderPageSize, 0);
    for (std::size_t k = i; k < j; ++k) encode(page(dirty_[k]), group.data() + (k - i) * kOrderPageSize);
    write_pages(group.data(), j - i, dirty_[i]);
    i = j;
  }
  dirty_.clear();
  if (header_due_) {
    header_due_ = false;
    ++version_;
    write_header();
  }
}

void OrderFile::begin_change() {
  cursor_.clear();
  trim_cache();
}

// Beyond the limit the half of the pages visited longest ago goes: the pages
// near the root, which every search passes through, stay. Called between
// operations, when no page is dirty or referenced.
void OrderFile::trim_cache() {
  if (cached_ + strays_.size() <= cache_limit_) return;
  std::vector<std::uint64_t> visits;
  visits.reserve(cached_ + strays_.size());
  for (const auto& chunk : cache_) {
    if (!chunk) continue;
    for (std::size_t i = 0; i < kChunkPages; ++i) {
      if (!chunk[i].items.empty()) visits.push_back(chunk[i].visited);
    }
  }
  for (const auto& entry : strays_) visits.push_back(entry.second->visited);
  const auto middle = visits.begin() + static_cast<std::ptrdiff_t>(visits.size() / 2);
  std::nth_element(visits.begin(), middle, visits.end());
  const std::uint64_t keep_from = *middle;
  for (auto& chunk : cache_) {
    if (!chunk) continue;
    for (std::size_t i = 0; i < kChunkPages; ++i) {
      if (!chunk[i].items.empty() && chunk[i].visited < keep_from) {
        chunk[i] = Page{};  // its memory goes
        --cached_;
      }
    }
  }
  std::erase_if(strays_, [&](const auto& entry) { return entry.second->visited < keep_from; });
}

// ---------------------------------------------------------- page editing

// The entry takes the slot named right after the last-child entry; the item
// offsets from pos up to the last-child entry move one place on.
void OrderFile::insert_item(Page& p, int pos, Item item) const {
  const std::size_t n = static_cast<std::size_t>(p.count());
  const std::uint16_t slot = p.slots[n + 1];
  p.slots.erase(p.slots.begin() + static_cast<std::ptrdiff_t>(n + 1));
  p.slots.insert(p.slots.begin() + pos, slot);
  p.items.insert(p.items.begin() + pos, Link{item.child, item.record});
  const std::size_t w = static_cast<std::size_t>(shape_.width);
  item.key.resize(w, ' ');
  p.keys.insert(static_cast<std::size_t>(pos) * w, item.key);
}

std::string_view OrderFile::key_of(const Page& p, int i) const {
  const std::size_t w = static_cast<std::size_t>(shape_.width);
  return std::string_view(p.keys).substr(static_cast<std::size_t>(i) * w, w);
}

OrderFile::Item OrderFile::take(const Page& p, int i) const {
  const Link& link = p.items[static_cast<std::size_t>(i)];
  return Item{link.child, link.record, std::string(key_of(p, i))};
}

void OrderFile::set_key(Page& p, int i, std::string_view key) const {
  const std::size_t w = static_cast<std::size_t>(shape_.width);
  p.keys.replace(static_cast<std::size_t>(i) * w, w, key.substr(0, w));
}

// The inverse of insert_item: the freed slot goes right after the last-child
// entry, ready for the next insert.
void OrderFile::erase_item(Page& p, int pos) const {
  const std::size_t n = static_cast<std::size_t>(p.count());
  const std::uint16_t slot = p.slots[static_cast<std::size_t>(pos)];
  p.slots.erase(p.slots.begin() + pos);
  p.slots.insert(p.slots.begin() + static_cast<std::ptrdiff_t>(n), slot);
  p.items.erase(p.items.begin() + pos);
  const std::size_t w = static_cast<std::size_t>(shape_.width);
  p.keys.erase(static_cast<std::size_t>(pos) * w, w);
}

// Keeps the first keep keys; item keep becomes the last-child entry with the
// child it had. The item offsets do not change.
void OrderFile::truncate_items(Page& p, int keep) const {
  p.items.resize(static_cast<std::size_t>(keep) + 1);
  p.items.back().record = 0;
  p.keys.resize(static_cast<std::size_t>(keep) * static_cast<std::size_t>(shape_.width));
}

// Moves keys between two neighbours through their separator (item sep of the
// parent) until left holds left_keys keys.
void OrderFile::rebalance(Page& left, Page& right, Page& parent, int sep, int left_keys) {
  const int l = left.count();
  Link& s = parent.items[static_cast<std::size_t>(sep)];
  if (l > left_keys) {
    const int t = left_keys;
    // Key t goes up; keys t+1..l-1 and then the separator go to the front of
    // right, the separator with left's last child.
    Item up = take(left, t);
    std::vector<Item> moving;
    for (int i = t + 1; i < l; ++i) moving.push_back(take(left, i));
    moving.push_back(Item{left.items[static_cast<std::size_t>(l)].child, s.record, std::string(key_of(parent, sep))});
    truncate_items(left, t);
    for (std::size_t i = 0; i < moving.size(); ++i) insert_item(right, static_cast<int>(i), std::move(moving[i]));
    s.record = up.record;
    set_key(parent, sep, up.key);
  } else if (l < left_keys) {
    const int k = left_keys - l;
    // The separator comes down with left's last child, followed by the first
    // k-1 keys of right; right's key k-1 goes up.
    insert_item(left, l, Item{left.items[static_cast<std::size_t>(l)].child, s.record, std::string(key_of(parent, sep))});
    for (int i = 0; i < k - 1; ++i) insert_item(left, l + 1 + i, take(right, i));
    const Link& up = right.items[static_cast<std::size_t>(k - 1)];
    left.items.back().child = up.child;
    s.record = up.record;
    set_key(parent, sep, key_of(right, k - 1));
    for (int i = 0; i < k; ++i) erase_item(right, 0);
  }
  mark_dirty(left);
  mark_dirty(right);
  mark_dirty(parent);
}

// ----------------------------------------------------------------- build

void OrderFile::build(const KeyList& keys) {
  cursor_.clear();
  clear_cache();
  dirty_.clear();
  const int m = max_keys_;
  std::vector<unsigned char> group(kWriteGroup * kOrderPageSize);
  std::size_t group_pages = 0;
  std::uint32_t group_start = 0;
  auto flush_group = [&] {
    if (group_pages > 0) write_pages(group.data(), group_pages, group_start);
    group_pages = 0;
  };
  auto emit = [&](const Page& p) {
    const std::uint32_t offset = next_page_;
    next_page_ += kOrderPageSize;
    if (group_pages == 0) group_start = offset;
    encode(p, group.data() + group_pages * kOrderPageSize);
    if (++group_pages == kWriteGroup) flush_group();
    return offset;
  };

  in_record_order_ = true;
  highest_record_ = 0;
  for (std::size_t i = 0; i < keys.size(); ++i) highest_record_ = std::max(highest_record_, keys.record(i));
  bool marked = false;
  if (keys.size() == 0) {
    root_ = emit(new_page());
  } else {
    const std::vector<std::uint32_t> order = keys.sorted_indices();
    std::vector<Page> levels;  // the open page of each level, leaves first
    for (std::uint32_t index : order) {
      std::uint32_t child = 0;
      std::size_t level = 0;
      // A full page is written and the pair is carried up as its separator.
      while (level < levels.size() && levels[level].count() == m) {
        levels[level].items.back().child = child;
        child = emit(levels[level]);
        levels[level] = new_page();
        ++level;
      }
      if (level == levels.size()) levels.push_back(new_page());
      Page& p = levels[level];
      p.items.insert(p.items.end() - 1, Link{child, keys.record(index)});
      p.keys.append(keys.key(index));
    }
    levels[0].items.back().child = 0;
    std::uint32_t offset = 0;
    for (std::size_t level = 0; level < levels.size(); ++level) {
      offset = emit(levels[level]);
      if (level + 1 < levels.size()) {
        levels[level + 1].items.back().child = offset;
        if (levels[level].count() < m / 2) marked = true;
      }
    }
    root_ = offset;
  }
  flush_group();

  if (marked) {
    // The right edge: each last child that is less than half full takes keys
    // from its left neighbour.
    std::uint32_t at = root_;
    for (;;) {
      Page& p = page(at);
      if (p.leaf()) break;
      const int n = p.count();
      if (n >= 1) {
        Page& r = page(p.items[static_cast<std::size_t>(n)].child);
        if (r.count() < m / 2) {
          Page& f = page(p.items[static_cast<std::size_t>(n - 1)].child);
          rebalance(f, r, p, n - 1, (f.count() + r.count() + 1) / 2);
        }
      }
      at = p.items[static_cast<std::size_t>(n)].child;
    }
  }
  header_due_ = true;
  flush();
}

void OrderFile::rebuild(const KeyList& keys) {
  cursor_.clear();
  clear_cache();
  dirty_.clear();
  ahead_.clear();
  const int os_code = file_.truncate(kOrderPageSize);
  if (os_code != 0) raise_write_error(os_code);
  version_ = 0;
  next_page_ = kOrderPageSize;
  build(keys);
}

// --------------------------------------------------------------- search

// From the root down to a leaf: in each page the first item that is not
// less, and on into its child. The path ends in a leaf.
template <typename Less>
void OrderFile::descend(Path& path, Less less) {
  path.clear();
  std::uint32_t offset = root_;
  for (;;) {
    Page& p = page(offset);
    int lo = 0;
    int hi = p.count();
    while (lo < hi) {
      const int mid = (lo + hi) / 2;
      if (less(key_of(p, mid), p.items[static_cast<std::size_t>(mid)].record)) {
        lo = mid + 1;
      } else {
        hi = mid;
      }
    }
    path.emplace_back(offset, lo);
    const std::uint32_t child = p.items[static_cast<std::size_t>(lo)].child;
    if (child == 0 || path.size() > kMaxDepth) break;
    offset = child;
  }
}

template <typename Less>
bool OrderFile::lower_bound(Path& path, Less less) {
  descend(path, less);
  // Nothing in the leaf: the answer is the nearest ancestor's key.
  while (!path.empty()) {
    if (path.back().second < page(path.back().first).count()) return true;
    path.pop_back();
  }
  return false;
}

OrderFile::KeyAt OrderFile::at(const Path& path) {
  const Page& p = page(path.back().first);
  const int i = path.back().second;
  return KeyAt{p.items[static_cast<std::size_t>(i)].record, key_of(p, i)};
}

bool OrderFile::step_forward(Path& path) {
  const std::uint32_t offset = path.back().first;
  const int i = path.back().second;
  Page& p = page(offset);
  std::uint32_t child = p.items[static_cast<std::size_t>(i) + 1].child;
  if (child != 0) {
    // The leftmost key of the subtree after key i.
    path.back().second = i + 1;
    while (child != 0) {
      if (path.size() > kMaxDepth) {
        raise_corruption();  // a loop of pages: no tree of this order
        return false;
      }
      path.emplace_back(child, 0);
      child = page(child).items[0].child;
    }
    return page(path.back().first).count() > 0;
  }
  if (i + 1 < p.count()) {
    path.back().second = i + 1;
    return true;
  }
  path.pop_back();
  while (!path.empty()) {
    if (path.back().second < page(path.back().first).count()) return true;
    path.pop_back();
  }
  return false;
}

void OrderFile::descend_rightmost(Path& path, std::uint32_t offset) {
  for (;;) {
    Page& q = page(offset);
    const int n = q.count();
    const std::uint32_t next = q.items[static_cast<std::size_t>(n)].child;
    if (next == 0 || path.size() > kMaxDepth) {
      if (next != 0) raise_corruption();  // a loop of pages: no tree of this order
      path.emplace_back(offset, next == 0 ? n - 1 : -1);
      return;
    }
    path.emplace_back(offset, n);
    offset = next;
  }
}

bool OrderFile::step_back(Path& path) {
  const std::uint32_t offset = path.back().first;
  const int i = path.back().second;
  const std::uint32_t child = page(offset).items[static_cast<std::size_t>(i)].child;
  if (child != 0) {
    // The rightmost key of the subtree before key i.
    descend_rightmost(path, child);
    return path.back().second >= 0;
  }
  if (i > 0) {
    path.back().second = i - 1;
    return true;
  }
  path.pop_back();
  while (!path.empty()) {
    if (path.back().second > 0) {
      --path.back().second;
      return true;
    }
    path.pop_back();
  }
  return false;
}

bool OrderFile::find_entry(Path& path, std::string_view key, std::uint32_t record) {
  const std::size_t w = static_cast<std::size_t>(shape_.width);
  // Equal keys mostly stand in record order: try that first.
  if (lower_bound(path, [&](std::string_view item_key, std::uint32_t item_record) {
        const int c = compare_bytes(item_key, key, w);
        return c < 0 || (c == 0 && item_record < record);
      })) {
    const KeyAt hit = at(path);
    if (hit.record == record && compare_bytes(hit.key, key, w) == 0) return true;
  }
  // Otherwise pass the equal keys from the first one.
  if (!lower_bound(path, [&](std::string_view item_key, std::uint32_t) { return compare_bytes(item_key, key, w) < 0; })) {
    return false;
  }
  for (;;) {
    const KeyAt item = at(path);
    if (compare_bytes(item.key, key, w) != 0) return false;
    if (item.record == record) return true;
    if (!step_forward(path)) return false;
  }
}

// ------------------------------------------------------------ navigation

std::optional<std::uint32_t> OrderFile::lost_in_a_loop() {
  raise_corruption();  // pages that lead back to themselves: no tree of this order
  cursor_.clear();
  return std::nullopt;
}

std::optional<std::uint32_t> OrderFile::first() {
  begin_change();
  std::uint32_t offset = root_;
  for (;;) {
    if (cursor_.size() > kMaxDepth) return lost_in_a_loop();
    cursor_.emplace_back(offset, 0);
    const std::uint32_t child = page(offset).items[0].child;
    if (child == 0) break;
    offset = child;
  }
  if (page(offset).count() == 0) {
    cursor_.clear();
    return std::nullopt;
  }
  return at(cursor_).record;
}

std::optional<std::uint32_t> OrderFile::last() {
  begin_change();
  std::uint32_t offset = root_;
  for (;;) {
    if (cursor_.size() > kMaxDepth) return lost_in_a_loop();
    const Page& p = page(offset);
    const int n = p.count();
    const std::uint32_t child = p.items[static_cast<std::size_t>(n)].child;
    if (child == 0) {
      if (n == 0) {
        cursor_.clear();
        return std::nullopt;
      }
      cursor_.emplace_back(offset, n - 1);
      return at(cursor_).record;
    }
    cursor_.emplace_back(offset, n);
    offset = child;
  }
}

bool OrderFile::locate(std::string_view key, std::uint32_t record) {
  begin_change();
  const std::size_t w = static_cast<std::size_t>(shape_.width);
  std::string text(key.substr(0, std::min(key.size(), w)));
  text.resize(w, ' ');
  if (!find_entry(cursor_, text, record)) {
    cursor_.clear();
    return false;
  }
  return true;
}

std::optional<std::uint32_t> OrderFile::cursor_record() const {
  if (cursor_.empty()) return std::nullopt;
  const Page* p = cached(cursor_.back().first);
  if (p == nullptr) {
    // The page left the cache; the caller locates again.
    return std::nullopt;
  }
  return p->items[static_cast<std::size_t>(cursor_.back().second)].record;
}

std::optional<std::string_view> OrderFile::cursor_key() const {
  if (cursor_.empty()) return std::nullopt;
  const Page* p = cached(cursor_.back().first);
  if (p == nullptr) return std::nullopt;
  return key_of(*p, cursor_.back().second);
}

std::optional<std::uint32_t> OrderFile::next() {
  if (cursor_.empty()) return std::nullopt;
  trim_cache();
  if (!step_forward(cursor_)) {
    cursor_.clear();
    return std::nullopt;
  }
  return at(cursor_).record;
}

std::optional<std::uint32_t> OrderFile::previous() {
  if (cursor_.empty()) return std::nullopt;
  trim_cache();
  if (!step_back(cursor_)) {
    // Before the first key: the cursor stays on the first key.
    first();
    return std::nullopt;
  }
  return at(cursor_).record;
}

// The first entry that is not less: found when its first bytes are the text.
template <typename Less>
SeekResult OrderFile::seek_first(Less less, std::string_view sought) {
  begin_change();
  SeekResult result;
  if (lower_bound(cursor_, less)) {
    const KeyAt hit = at(cursor_);
    if (compare_bytes(hit.key, sought, sought.size()) == 0) {
      result.found = true;
      result.record = hit.record;
      return result;
    }
  }
  cursor_.clear();
  return result;
}

SeekResult OrderFile::seek(std::string_view text) {
  const std::size_t l = std::min(text.size(), static_cast<std::size_t>(shape_.width));
  const std::string_view sought = text.substr(0, l);
  return seek_first([&](std::string_view item_key, std::uint32_t) { return compare_bytes(item_key, sought, l) < 0; },
                    sought);
}

SeekResult OrderFile::seek_entry(std::string_view key_in, std::uint32_t record) {
  const std::size_t w = static_cast<std::size_t>(shape_.width);
  std::string key(key_in.substr(0, std::min(key_in.size(), w)));
  key.resize(w, ' ');
  return seek_first(
      [&](std::string_view item_key, std::uint32_t item_record) {
        const int c = compare_bytes(item_key, key, w);
        return c < 0 || (c == 0 && item_record < record);
      },
      key);
}

// --------------------------------------------------------------- changes

void OrderFile::insert(std::string_view key, std::uint32_t record) {
  begin_change();
  // After every equal key: in record order only when no entry has a higher
  // record number.
  if (record <= highest_record_) in_record_order_ = false;
  highest_record_ = std::max(highest_record_, record);
  insert_entry(key, record);
  flush();
}

bool OrderFile::remove(std::string_view key, std::uint32_t record) {
  begin_change();
  const bool removed = remove_entry(key, record);
  flush();
  return removed;
}

void OrderFile::change(std::string_view old_key, std::string_view new_key, std::uint32_t record) {
  begin_change();
  in_record_order_ = false;  // the entry goes behind its new equals
  if (!remove_entry(old_key, record)) {
    // The entry is not under the key noted for it: find it by its record
    // number, so that the record never stands in the order twice.
    Path path;
    std::string found_key;
    descend(path, [](std::string_view, std::uint32_t) { return false; });  // the leftmost leaf
    bool any = page(path.back().first).count() > 0;
    while (any) {
      const KeyAt item = at(path);
      if (item.record == record) {
        found_key = item.key;
        break;
      }
      any = step_forward(path);
    }
    if (any) remove_entry(found_key, record);
  }
  insert_entry(new_key, record);
  flush();
}

void OrderFile::insert_entry(std::string_view key_in, std::uint32_t record) {
  const int m = max_keys_;
  const std::size_t w = static_cast<std::size_t>(shape_.width);
  std::string key(key_in.substr(0, std::min(key_in.size(), w)));
  key.resize(w, ' ');

  // The place after every equal key, down to a leaf.
  Path path;
  descend(path, [&](std::string_view item_key, std::uint32_t) { return compare_bytes(item_key, key, w) <= 0; });

  Item entry{0, record, std::move(key)};
  for (std::size_t level = path.size() - 1;; --level) {
    Page& p = page(path[level].first);
    const int pos = path[level].second;
    if (p.count() < m) {
      insert_item(p, pos, std::move(entry));
      mark_dirty(p);
      return;
    }
    if (level > 0 && page(path[level - 1].first).count() > 0) {
      // A full page first shares with a neighbour under the same parent.
      Page& parent = page(path[level - 1].first);
      const int j = path[level - 1].second;
      const bool has_right = j < parent.count();
      Page& neighbour = page(parent.items[static_cast<std::size_t>(has_right ? j + 1 : j - 1)].child);
      if (p.count() + neighbour.count() <= 2 * m - 2) {
        Page& left = has_right ? p : neighbour;
        Page& right = has_right ? neighbour : p;
        const int sep = has_right ? j : j - 1;
        const int combined = has_right ? pos : left.count() + 1 + pos;
        const int left_keys = (left.count() + right.count() + 1) / 2;
        rebalance(left, right, parent, sep, left_keys);
        if (combined <= left_keys) {
          insert_item(left, combined, std::move(entry));
        } else {
          insert_item(right, combined - left_keys - 1, std::move(entry));
        }
        return;
      }
    }
    // Split: of the M + 1 entries the first M/2 go to a new page, the next one
    // is carried up with the new page as its child, the rest stay here.
    const int half = m / 2;
    std::vector<Item> all;
    for (int i = 0; i < p.count(); ++i) all.push_back(take(p, i));
    all.insert(all.begin() + pos, entry);
    Page fresh = new_page();
    fresh.items.clear();
    for (int i = 0; i < half; ++i) {
      const Item& moved = all[static_cast<std::size_t>(i)];
      fresh.items.push_back(Link{moved.child, moved.record});
      fresh.keys.append(moved.key);
    }
    fresh.items.push_back(Link{all[static_cast<std::size_t>(half)].child, 0});
    Item separator = all[static_cast<std::size_t>(half)];
    if (pos > half) {
      for (int i = 0; i <= half; ++i) erase_item(p, 0);
      insert_item(p, pos - half - 1, std::move(entry));
    } else {
      for (int i = 0; i < half; ++i) erase_item(p, 0);
    }
    mark_dirty(p);
    const std::uint32_t old_offset = p.offset;
    separator.child = allocate(std::move(fresh));
    if (level == 0) {
      // The root split: a new root holds only the separator.
      Page top = new_page();
      top.items.insert(top.items.begin(), Link{separator.child, separator.record});
      top.keys.assign(separator.key);
      top.items.back().child = old_offset;
      root_ = allocate(std::move(top));
      return;
    }
    // The separator goes into the parent where p was.
    entry = std::move(separator);
  }
}

bool OrderFile::remove_entry(std::string_view key_in, std::uint32_t record) {
  const std::size_t w = static_cast<std::size_t>(shape_.width);
  std::string key(key_in.substr(0, std::min(key_in.size(), w)));
  key.resize(w, ' ');
  Path path;
  if (!find_entry(path, key, record)) return false;
  Page& p = page(path.back().first);
  const int i = path.back().second;
  if (!p.leaf()) {
    // A key in an inner page is replaced by the last key before it, which
    // always lies in a leaf; that one is removed from its leaf.
    descend_rightmost(path, p.items[static_cast<std::size_t>(i)].child);
    Page& leaf = page(path.back().first);
    const int li = path.back().second;
    if (li < 0) return false;  // an empty leaf under an inner page: not a tree we wrote
    p.items[static_cast<std::size_t>(i)].record = leaf.items[static_cast<std::size_t>(li)].record;
    set_key(p, i, key_of(leaf, li));
    mark_dirty(p);
    erase_item(leaf, li);
    mark_dirty(leaf);
  } else {
    erase_item(p, i);
    mark_dirty(p);
  }
  fix_underflow(path);
  return true;
}

// After a key left a leaf: every page but the root keeps at least M/2 keys,
// by taking keys from a neighbour that has more, else by merging with it.
void OrderFile::fix_underflow(Path& path) {
  const int min = max_keys_ / 2;
  for (std::size_t level = path.size() - 1; level > 0; --level) {
    Page& x = page(path[level].first);
    if (x.count() >= min) return;
    Page& parent = page(path[level - 1].first);
    const int j = path[level - 1].second;
    Page* left = j > 0 ? &page(parent.items[static_cast<std::size_t>(j - 1)].child) : nullptr;
    Page* right = j < parent.count() ? &page(parent.items[static_cast<std::size_t>(j + 1)].child) : nullptr;
    if (!left && !right) return;  // a parent without keys: a page that raised its corruption
    if (left && left->count() > min) {
      rebalance(*left, x, parent, j - 1, (left->count() + x.count() + 1) / 2);
      return;
    }
    if (right && right->count() > min) {
      rebalance(x, *right, parent, j, (x.count() + right->count() + 1) / 2);
      return;
    }
    // Merge x with a neighbour and the separator between them; the right one
    // of the two is no longer referenced.
    Page& into = left ? *left : x;
    Page& from = left ? x : *right;
    const int sep = left ? j - 1 : j;
    const int l = into.count();
    const int r = from.count();
    const Link& s = parent.items[static_cast<std::size_t>(sep)];
    insert_item(into, l, Item{into.items[static_cast<std::size_t>(l)].child, s.record, std::string(key_of(parent, sep))});
    for (int i = 0; i < r; ++i) insert_item(into, l + 1 + i, take(from, i));
    into.items.back().child = from.items[static_cast<std::size_t>(r)].child;
    parent.items[static_cast<std::size_t>(sep) + 1].child = into.offset;
    erase_item(parent, sep);
    mark_dirty(into);
    mark_dirty(parent);
  }
  Page& top = page(root_);
  if (top.count() == 0 && !top.leaf()) {
    root_ = top.items[0].child;
    header_due_ = true;
  }
}

}  // namespace zolm::store
