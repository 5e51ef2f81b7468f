// The memo file (.dbt) of a table: 512-byte blocks, block 0 the header
// holding the next free block, every text starting at a block boundary.
//
// A stored text is followed by 0x1A 0x1A and takes floor(L / 512) + 1 blocks;
// blocks are only ever taken at the next free block, so the file grows until
// the table's pack rebuilds it. The next free block is kept in memory while
// the file is open and written into the header block at the close (every
// stop closes the file), not after every store.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/services.h"
#include "platform/file.h"

namespace zolm::store {

inline constexpr std::uint64_t kMemoBlock = 512;

// What the 10 characters of a memo field say.
struct MemoRef {
  enum class Kind { None, Block, Malformed };
  Kind kind = Kind::None;
  std::uint64_t block = 0;  // 1 or more for Kind::Block
};

// Blanks (or a NUL first byte) give None; blanks then digits give the block;
// anything else, and a block below 1, is Malformed.
MemoRef parse_memo_ref(std::string_view field);
// Writes the block right-aligned in the field with blanks on the left, or
// blanks for block 0. False (field untouched) when the digits do not fit.
bool format_memo_ref(std::uint64_t block, char* field, int width);

// The memo file name for a table file name: the extension replaced by ".dbt".
std::string memo_name_for(const std::string& table_name);

class MemoFile {
 public:
  // Creates the file, replacing one of that name, holding only its header
  // block. Raises DBFNTX/1005 with Retry; nullptr when no Retry follows.
  static std::unique_ptr<MemoFile> create(Services& services, const std::string& name);
  // Opens an existing memo file exclusively. Raises DBFNTX/1002 with Retry and
  // Default; nullptr after Default.
  static std::unique_ptr<MemoFile> open(Services& services, const std::string& name);

  ~MemoFile();
  MemoFile(const MemoFile&) = delete;
  MemoFile& operator=(const MemoFile&) = delete;

  const std::string& name() const { return name_; }

  // Stores a text of 1 or more bytes at the next free block and returns that
  // block, or nullopt after an error answered with Default (read, write or
  // corrupt header, or a block number wider than the field's width).
  std::optional<std::uint64_t> store(std::string_view text, int field_width);
  // The text at block n: up to the first 0x1A or the end of the file.
  std::string read(std::uint64_t block);

  // The rebuild during the table's pack: begin, copy each kept text in record
  // order, finish. begin_rebuild() is false when no temporary file can be
  // made; the memo file then stays as it is.
  bool begin_rebuild();
  // Copies the text at block n; its new block, or 0 when the text is empty.
  std::uint64_t rebuild_copy(std::uint64_t block);
  // Writes the rebuilt file over the memo file and removes the temporary one.
  void finish_rebuild();

  // Closes the file, first writing the header block as held when a store
  // changed it. After a failed write it also puts the file right: the file
  // is cut where the last complete store or rebuild left it, so the next free
  // block lies at or past the end and no partly written text remains. A
  // header block that cannot be written raises DBFNTX/1011 (Quit only) and
  // leaves the file open, so that a later close tries again; quiet, it raises
  // nothing and closes the file.
  void close(bool quiet = false);

 private:
  MemoFile(Services& services, std::string name, platform::File file, std::uint64_t end);
  template <typename Sink>
  std::uint64_t scan_text(std::uint64_t block, Sink&& sink);
  void abandon_rebuild();

  Services& services_;
  std::string name_;
  platform::File file_;
  // The header block as last read or written, with the next free block after
  // the last complete store; empty until the first store.
  std::string header_;
  // The header block holds a next free block the file's header block does
  // not have yet.
  bool header_due_ = false;
  // Where the file ends after the last complete store or rebuild, and
  // whether a write failed since (the file may hold more, or a torn header).
  std::uint64_t good_end_ = 0;
  bool damaged_ = false;

  struct Rebuild;
  std::unique_ptr<Rebuild> rebuild_;

  // The file's bytes from ahead_at_ on, read ahead of texts read in the order
  // they were stored; forgotten at every write. read_end_: where the text
  // read last ended.
  std::string ahead_;
  std::uint64_t ahead_at_ = 0;
  std::uint64_t read_end_ = 0;
};

}  // namespace zolm::store
