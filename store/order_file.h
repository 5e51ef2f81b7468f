// An index order file (.ntx): a B-tree of fixed-width key texts with record
// numbers, in 1024-byte pages behind a 1024-byte header.
//
// This layer knows nothing of tables: it takes key texts (exactly the key
// width in bytes) and record numbers. Keys are ordered bytewise; equal keys
// keep the order in which they entered (the build takes them in record-number
// order, an insert goes after every equal key).
//
// Page layout: n (2 bytes), the item offsets of slots 0..M (2 bytes each),
// then M + 1 item slots of L + 8 bytes (child page offset, record number, key
// text). Items 0..n-1 are the keys in order; item n carries only the last child
// pointer. Bytes that carry no meaning are written as zeros.
//
// A cursor (the page path down to a key) is kept between calls, so that
// walking the order step by step costs O(1) amortised per step; any change of
// the tree drops it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/services.h"
#include "platform/file.h"
#include "store/key_list.h"

namespace zolm::store {

constexpr std::uint32_t kOrderPageSize = 1024;

// M, the most keys a page holds for key width L (always even; 2 for L = 256).
int max_keys_per_page(int key_width);

// How an order is shaped: fixed at creation, the first three written into
// the header.
struct OrderShape {
  std::string expression;  // kept byte for byte, at most 256 bytes written
  char type = 'C';         // 'C' or 'N'
  int width = 1;           // key width L, 1..256
  int decimals = 0;        // key decimals D
};

struct SeekResult {
  bool found = false;
  std::uint32_t record = 0;  // 0: no key at or after the text
};

class OrderFile {
 public:
  // Creates the file, replacing an existing one, cut to the header page
  // (version 0). A failure raises DBFNTX/1006 "Create error" (Quit, Retry,
  // Default); returns nullptr after Default.
  static std::unique_ptr<OrderFile> create(Services& services, const std::string& file_name,
                                           OrderShape shape);
  ~OrderFile();  // closes the file (it stays on disk)
  OrderFile(const OrderFile&) = delete;
  OrderFile& operator=(const OrderFile&) = delete;

  // Writes the whole tree bottom-up from the keys, then the header (version
  // + 1). Called once on a fresh file; rebuild() starts over.
  void build(const KeyList& keys);
  // Cuts the file to its header page, version 0, and builds again.
  void rebuild(const KeyList& keys);

  // Inserts after every equal key. Writes the pages it changed, and the
  // header (version + 1, root) when it wrote a new page.
  void insert(std::string_view key, std::uint32_t record);
  // Removes the entry (key, record); false when it is not in the order.
  bool remove(std::string_view key, std::uint32_t record);
  // Moves the entry of a record from its old key to its new key (remove and
  // insert, one header write at the end).
  void change(std::string_view old_key, std::string_view new_key, std::uint32_t record);

  // Navigation; each leaves the cursor on the key it returns.
  std::optional<std::uint32_t> first();
  std::optional<std::uint32_t> last();
  // Puts the cursor on the entry (key, record); false when it is not there.
  bool locate(std::string_view key, std::uint32_t record);
  // The record the cursor stands on, when it is valid.
  std::optional<std::uint32_t> cursor_record() const;
  // The key text the cursor stands on, when it is valid; good until the next
  // call on the order.
  std::optional<std::string_view> cursor_key() const;
  // From the cursor (which must be valid): the next / previous key's record.
  // At the end the cursor is dropped.
  std::optional<std::uint32_t> next();
  std::optional<std::uint32_t> previous();
  // First key whose first l bytes (l = the text's length, cut to the key
  // width) are >= the text; found when they are equal.
  SeekResult seek(std::string_view text);
  // The first entry at or after (key, record), keys compared whole (the key
  // cut or padded with blanks to the key width), equal keys by record
  // number; found when its key is the key. Meant for an order whose equal
  // keys stand in record order (equal_keys_in_record_order()); in another
  // the entry found is only one of those at or after it.
  SeekResult seek_entry(std::string_view key, std::uint32_t record);
  // Whether equal keys stand in record order, as a build leaves them. An
  // insert keeps it when its record number is above every one in the order
  // (an append); a moved entry may break it.
  bool equal_keys_in_record_order() const { return in_record_order_; }

  void close();
  bool is_open() const { return file_.is_open(); }

  const std::string& file_name() const { return name_; }
  const OrderShape& shape() const { return shape_; }
  int max_keys() const { return max_keys_; }
  std::uint16_t version() const { return version_; }
  std::uint32_t root() const { return root_; }
  // Decoded pages kept between operations: by default as many as a fixed
  // amount of memory holds for this key width. Tests make it small.
  std::size_t cache_limit() const { return cache_limit_; }
  void set_cache_limit(std::size_t pages) { cache_limit_ = pages; }
  // Pages looked at so far (cached or read), to check what walks cost.
  std::uint64_t page_visits() const { return page_visits_; }

 private:
  // An entry carried from page to page, its key text its own.
  struct Item {
    std::uint32_t child = 0;
    std::uint32_t record = 0;
    std::string key;
  };
  // An entry as a page keeps it; its key text stands in the page's keys.
  struct Link {
    std::uint32_t child = 0;
    std::uint32_t record = 0;
  };
  struct Page {
    std::uint32_t offset = 0;
    std::vector<Link> items;       // n keys + the last-child entry
    std::string keys;              // the n key texts one after another, key i at i * L
    std::vector<std::uint16_t> slots;  // slots[i]: physical slot of item i (M + 1)
    std::uint64_t visited = 0;     // page_visits_ at its last visit
    int count() const { return static_cast<int>(items.size()) - 1; }
    bool leaf() const { return items[0].child == 0; }
  };
  // The key the cursor or a path stands on: good until the page changes.
  struct KeyAt {
    std::uint32_t record = 0;
    std::string_view key;
  };
  // A path from the root: for each page the index of the child taken; the
  // last element names the key the cursor is on.
  using Path = std::vector<std::pair<std::uint32_t, int>>;

  OrderFile(Services& services, std::string name, OrderShape shape, platform::File file);

  Page new_page() const;
  void encode(const Page& page, unsigned char* out) const;
  Page decode(std::uint32_t offset, const unsigned char* in) const;
  Page& page(std::uint32_t offset);
  // The decoded page at offset when it is kept, else null.
  Page* cached(std::uint32_t offset) const;
  // Keeps the decoded page at offset, replacing one kept there.
  Page& keep(std::uint32_t offset, Page page);
  void clear_cache();
  void mark_dirty(Page& page);
  std::uint32_t allocate(Page page);
  void write_pages(const unsigned char* bytes, std::size_t pages, std::uint32_t offset);
  platform::IoResult read_page(std::uint32_t offset, unsigned char* buffer);
  void write_header();
  void flush();
  void begin_change();
  void trim_cache();
  static std::size_t cache_pages(int max_keys, int key_width);
  void raise_write_error(int os_code);
  // A page offset that can name a page of this file.
  bool page_offset(std::uint32_t offset) const;
  // Whether a page read back from the file can belong to a tree of this
  // order: its children all page offsets (not its own) or all 0.
  bool sound(const Page& page) const;
  // The page at offset is no page of this order (damage from outside):
  // DBFNTX/1012 "Corruption detected", Quit only.
  void raise_corruption();
  // A descent deeper than any tree: the corruption error, no cursor, no key.
  std::optional<std::uint32_t> lost_in_a_loop();

  void insert_item(Page& p, int pos, Item item) const;
  void erase_item(Page& p, int pos) const;
  void truncate_items(Page& p, int keep) const;
  void rebalance(Page& left, Page& right, Page& parent, int sep, int left_keys);

  void insert_entry(std::string_view key, std::uint32_t record);
  bool remove_entry(std::string_view key, std::uint32_t record);
  void fix_underflow(Path& path);

  template <typename Less>
  void descend(Path& path, Less less);
  template <typename Less>
  bool lower_bound(Path& path, Less less);
  template <typename Less>
  SeekResult seek_first(Less less, std::string_view sought);
  bool find_entry(Path& path, std::string_view key, std::uint32_t record);
  bool step_forward(Path& path);
  bool step_back(Path& path);
  // Extends the path from the page at offset down the last children to the
  // last key of that subtree (slot count - 1 of its leaf, -1 when it is empty).
  void descend_rightmost(Path& path, std::uint32_t offset);
  KeyAt at(const Path& path);
  // Key i of a page, and that entry with its own copy of the key.
  std::string_view key_of(const Page& p, int i) const;
  Item take(const Page& p, int i) const;
  void set_key(Page& p, int i, std::string_view key) const;

  Services& services_;
  std::string name_;
  OrderShape shape_;
  platform::File file_;
  int max_keys_;
  std::size_t cache_limit_;  // decoded pages kept (cache_pages)
  std::uint16_t version_ = 0;
  std::uint32_t root_ = 0;
  std::uint32_t next_page_ = kOrderPageSize;
  bool header_due_ = false;  // a new page or a new root since the header was written
  bool in_record_order_ = true;
  std::uint32_t highest_record_ = 0;  // the highest record number ever inserted or built

  // The decoded pages by page number (offset / kOrderPageSize), in chunks of
  // kChunkPages that each stay where they are, so that a lookup is two
  // indexes and a reference handed out stays good while pages are added. A
  // place without a page holds one without items.
  static constexpr std::size_t kChunkPages = 256;
  std::vector<std::unique_ptr<Page[]>> cache_;
  std::size_t cached_ = 0;  // the pages in cache_
  // Pages kept for offsets that name no page of this order (each an empty
  // leaf, after its corruption error).
  std::unordered_map<std::uint32_t, std::unique_ptr<Page>> strays_;
  std::vector<std::uint32_t> dirty_;
  Path cursor_;  // empty: no valid cursor
  std::uint64_t page_visits_ = 0;
  // Pages read from the file ahead of a walk that reads them in file order
  // (a new order's leaves lie one after the other): their bytes as the file
  // held them, from offset ahead_at_ on; forgotten at every write.
  std::string ahead_;
  std::uint32_t ahead_at_ = 0;
  std::uint32_t last_read_ = 0;  // the offset of the page read last
  int forward_reads_ = 0;        // reads in a row, each of the page after the last
};

}  // namespace zolm::store
