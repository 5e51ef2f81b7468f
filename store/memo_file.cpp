#include "store/memo_file.h"

#include <algorithm>
#include <cstring>

#include "store/dbfntx_error.h"
#include "store/little_endian.h"
#include "store/open_asking.h"

namespace zolm::store {

namespace {

constexpr char kEndByte = 0x1A;
constexpr std::size_t kCopyChunk = 256 * 1024;  // rebuild buffer and copy-back pieces
constexpr std::size_t kFirstReadPiece = 4096;   // most texts end within it
constexpr std::size_t kReadAhead = 64 * 1024;     // texts read in stored order

std::string fresh_header(std::uint32_t next_free) {
  std::string h(kMemoBlock, '\0');
  put_le32(reinterpret_cast<unsigned char*>(h.data()), next_free);
  h[5] = 0x02;  // block size 512, little-endian
  std::memcpy(&h[8], "Tavrosk", 7);
  return h;
}

std::uint32_t next_free_of(const std::string& header) {
  return get_le32(reinterpret_cast<const unsigned char*>(header.data()));
}

void set_next_free(std::string& header, std::uint64_t n) {
  put_le32(reinterpret_cast<unsigned char*>(header.data()), n);
}

std::uint64_t blocks_for(std::uint64_t size) { return (size + kMemoBlock - 1) / kMemoBlock; }

}  // namespace

MemoRef parse_memo_ref(std::string_view field) {
  MemoRef ref;
  if (field.empty() || field[0] == '\0') return ref;
  std::size_t i = 0;
  while (i < field.size() && field[i] == ' ') ++i;
  if (i == field.size()) return ref;
  std::uint64_t n = 0;
  for (; i < field.size(); ++i) {
    char c = field[i];
    if (c < '0' || c > '9' || n > (UINT64_MAX - 9) / 10) {
      ref.kind = MemoRef::Kind::Malformed;
      return ref;
    }
    n = n * 10 + static_cast<std::uint64_t>(c - '0');
  }
  // Block 0 is the header: a reference to it can only be damage.
  ref.kind = n >= 1 ? MemoRef::Kind::Block : MemoRef::Kind::Malformed;
  ref.block = n;
  return ref;
}

bool format_memo_ref(std::uint64_t block, char* field, int width) {
  char digits[24];
  int len = 0;
  if (block > 0) {
    for (std::uint64_t n = block; n > 0; n /= 10) digits[len++] = static_cast<char>('0' + n % 10);
  }
  if (len > width) return false;
  std::memset(field, ' ', static_cast<std::size_t>(width));
  for (int i = 0; i < len; ++i) field[width - 1 - i] = digits[i];
  return true;
}

std::string memo_name_for(const std::string& table_name) {
  std::size_t slash = table_name.find_last_of('/');
  std::size_t dot = table_name.find_last_of('.');
  std::size_t base_start = slash == std::string::npos ? 0 : slash + 1;
  if (dot == std::string::npos || dot < base_start) return table_name + ".dbt";
  return table_name.substr(0, dot) + ".dbt";
}

// The temporary file of a rebuild with its buffered writer. Texts only ever go
// forward to the next block boundary, so gaps are filled with zeros in the
// buffer (what a hole in the file would read as).
struct MemoFile::Rebuild {
  std::string temp_name;
  platform::File temp;
  std::string buffer;           // bytes from buffer_start on, not yet written
  std::uint64_t buffer_start = 0;
  bool flushed = false;         // some bytes already went to the temporary file

  std::uint64_t end() const { return buffer_start + buffer.size(); }
};

MemoFile::MemoFile(Services& services, std::string name, platform::File file, std::uint64_t end)
    : services_(services), name_(std::move(name)), file_(std::move(file)), good_end_(end) {}

MemoFile::~MemoFile() { close(true); }

std::unique_ptr<MemoFile> MemoFile::create(Services& services, const std::string& name) {
  ErrorRecord error = dbfntx_error(kCreateError, kMemoCreateSubcode, Allow::Retry, name);
  for (;;) {
    int os_code = 0;
    platform::File file = platform::File::create_exclusive(name, os_code);
    if (file.is_open()) {
      std::string header = fresh_header(1);
      platform::IoResult w = file.write_at(header.data(), header.size(), 0);
      if (w.bytes == header.size()) {
        os_code = file.truncate(kMemoBlock);
        if (os_code == 0) {
          std::unique_ptr<MemoFile> memo(new MemoFile(services, name, std::move(file), kMemoBlock));
          memo->header_ = std::move(header);
          return memo;
        }
      } else {
        os_code = w.os_code != 0 ? w.os_code : 112;
      }
      // A header that cannot be written is a failed create, reported as
      // such; the file without it is no memo file and goes.
      platform::erase_file(name);
      file.close();
    }
    error.os_code = os_code;
    if (!raise_wants_retry(services, error)) return nullptr;
  }
}

std::unique_ptr<MemoFile> MemoFile::open(Services& services, const std::string& name) {
  ErrorRecord error = dbfntx_error(kOpenError, kMemoOpenSubcode, Allow::RetryDefault, name);
  platform::File file = open_asking(services, error, [&](int& os_code) {
    return platform::File::open_exclusive(name, os_code);
  });
  if (!file.is_open()) return nullptr;
  int os_code = 0;
  const std::int64_t size = file.size(os_code);
  return std::unique_ptr<MemoFile>(
      new MemoFile(services, name, std::move(file), static_cast<std::uint64_t>(std::max<std::int64_t>(size, 0))));
}

std::optional<std::uint64_t> MemoFile::store(std::string_view text, int field_width) {
  if (header_.empty()) {
    std::string header(kMemoBlock, '\0');
    platform::IoResult r = file_.read_at(header.data(), header.size(), 0);
    if (r.bytes < header.size()) {
      raise_error(services_, dbfntx_error(kReadError, kReadSubcode, Allow::Default, name_, r.os_code));
      return std::nullopt;
    }
    header_ = std::move(header);
  }
  std::uint64_t block = next_free_of(header_);
  // Below 1 the next text would overwrite the header block; more than a block
  // past the end of the file it would leave a hole of any size (a damaged
  // header: texts only ever end in the block before the next free one).
  if (block < 1 || block * kMemoBlock > good_end_ + kMemoBlock) {
    raise_error(services_, dbfntx_error(kCorruption, kCorruptionSubcode, Allow::Default, name_));
    return std::nullopt;
  }
  char probe[24];
  if (!format_memo_ref(block, probe, std::min(field_width, 20))) {
    raise_error(services_, dbfntx_error(kDataWidth, kDataWidthSubcode, Allow::Default, name_));
    return std::nullopt;
  }

  std::string bytes;
  bytes.reserve(text.size() + 2);
  bytes.append(text);
  bytes.append(2, kEndByte);
  // After a failed write the header as held stays the truth: the next store
  // begins at the same block again, and the close puts the file right.
  ahead_.clear();
  platform::IoResult w = file_.write_at(bytes.data(), bytes.size(), block * kMemoBlock);
  if (w.bytes < bytes.size()) {
    damaged_ = true;
    raise_error(services_, dbfntx_error(kWriteError, kWriteSubcode, Allow::Default, name_,
                                        w.os_code != 0 ? w.os_code : 112));
    return std::nullopt;
  }
  set_next_free(header_, block + text.size() / kMemoBlock + 1);
  header_due_ = true;
  good_end_ = std::max(good_end_, block * kMemoBlock + bytes.size());
  return block;
}

// Feeds the text at the block to sink(data, size) piece by piece, up to the
// first 0x1A or the end of the file; gives its length.
template <typename Sink>
std::uint64_t MemoFile::scan_text(std::uint64_t block, Sink&& sink) {
  std::uint64_t offset = block * kMemoBlock;
  // A text after the one read last (texts read in the order they were
  // stored) comes from the file read ahead; one that ends within what was
  // read ahead is taken from there.
  if (!(offset >= ahead_at_ && offset < ahead_at_ + ahead_.size()) && offset >= read_end_ &&
      offset - read_end_ < kReadAhead) {
    ahead_.resize(kReadAhead);
    const platform::IoResult r = file_.read_at(ahead_.data(), ahead_.size(), offset);
    ahead_.resize(r.os_code == 0 ? r.bytes : 0);
    ahead_at_ = offset;
  }
  if (offset >= ahead_at_ && offset < ahead_at_ + ahead_.size()) {
    const char* from = ahead_.data() + (offset - ahead_at_);
    const std::size_t left = ahead_.size() - static_cast<std::size_t>(offset - ahead_at_);
    if (const char* end = static_cast<const char*>(std::memchr(from, kEndByte, left))) {
      const std::size_t take = static_cast<std::size_t>(end - from);
      if (take > 0) sink(from, take);
      read_end_ = offset + take;
      return take;
    }
  }
  std::uint64_t length = 0;
  std::string piece(kFirstReadPiece, '\0');
  for (;;) {
    platform::IoResult r = file_.read_at(piece.data(), piece.size(), offset);
    if (r.os_code != 0) {
      raise_error(services_, dbfntx_error(kReadError, kReadSubcode, Allow::QuitOnly, name_, r.os_code));
      return length;
    }
    const char* end = static_cast<const char*>(std::memchr(piece.data(), kEndByte, r.bytes));
    std::size_t take = end ? static_cast<std::size_t>(end - piece.data()) : r.bytes;
    if (take > 0) sink(piece.data(), take);
    length += take;
    if (end || r.bytes < piece.size()) {
      read_end_ = block * kMemoBlock + length;
      return length;
    }
    offset += r.bytes;
    if (piece.size() < kCopyChunk) piece.resize(piece.size() * 2);
  }
}

std::string MemoFile::read(std::uint64_t block) {
  std::string text;
  scan_text(block, [&](const char* data, std::size_t n) { text.append(data, n); });
  return text;
}

bool MemoFile::begin_rebuild() {
  abandon_rebuild();
  auto rebuild = std::make_unique<Rebuild>();
  int os_code = 0;
  rebuild->temp = platform::File::create_unique(name_ + ".", rebuild->temp_name, os_code);
  if (!rebuild->temp.is_open()) return false;
  rebuild->buffer = fresh_header(1);
  rebuild_ = std::move(rebuild);
  return true;
}

std::uint64_t MemoFile::rebuild_copy(std::uint64_t block) {
  Rebuild& rb = *rebuild_;
  std::uint64_t target = blocks_for(rb.end());
  auto write_out = [&](const char* data, std::size_t n) {
    if (rb.buffer.size() + n > kCopyChunk && !rb.buffer.empty()) {
      platform::IoResult w = rb.temp.write_at(rb.buffer.data(), rb.buffer.size(), rb.buffer_start);
      if (w.bytes < rb.buffer.size()) {
        raise_error(services_, dbfntx_error(kWriteError, kWriteSubcode, Allow::QuitOnly, name_,
                                            w.os_code != 0 ? w.os_code : 112));
      }
      rb.buffer_start += rb.buffer.size();
      rb.buffer.clear();
      rb.flushed = true;
    }
    rb.buffer.append(data, n);
  };
  bool started = false;
  std::uint64_t length = scan_text(block, [&](const char* data, std::size_t n) {
    if (!started) {
      // Zeros up to the block boundary where the text goes.
      std::string gap(target * kMemoBlock - rb.end(), '\0');
      if (!gap.empty()) write_out(gap.data(), gap.size());
      started = true;
    }
    write_out(data, n);
  });
  if (length == 0) return 0;
  // The end byte is written here, never copied from behind the text.
  write_out(&kEndByte, 1);
  return target;
}

void MemoFile::finish_rebuild() {
  if (!rebuild_) return;
  Rebuild& rb = *rebuild_;
  std::uint64_t size = rb.end();
  std::string header = fresh_header(1);
  set_next_free(header, blocks_for(size));
  // From here the memo file is being overwritten: should this fail, the
  // close leaves it as the rebuilt header says.
  header_ = header;
  header_due_ = false;
  good_end_ = size;
  damaged_ = true;

  ahead_.clear();
  auto write_memo = [&](const char* data, std::size_t n, std::uint64_t offset) {
    platform::IoResult w = file_.write_at(data, n, offset);
    if (w.bytes < n) {
      raise_error(services_, dbfntx_error(kWriteError, kWriteSubcode, Allow::QuitOnly, name_,
                                          w.os_code != 0 ? w.os_code : 112));
    }
  };

  if (!rb.flushed) {
    // Everything is still in the buffer: write it straight over the memo file.
    std::memcpy(rb.buffer.data(), header.data(), 4);
    write_memo(rb.buffer.data(), rb.buffer.size(), 0);
  } else {
    auto write_temp = [&](const char* data, std::size_t n, std::uint64_t offset) {
      platform::IoResult w = rb.temp.write_at(data, n, offset);
      if (w.bytes < n) {
        raise_error(services_, dbfntx_error(kWriteError, kWriteSubcode, Allow::QuitOnly, name_,
                                            w.os_code != 0 ? w.os_code : 112));
      }
    };
    write_temp(rb.buffer.data(), rb.buffer.size(), rb.buffer_start);
    write_temp(header.data(), 4, 0);
    std::string piece(kCopyChunk, '\0');
    for (std::uint64_t offset = 0; offset < size;) {
      std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kCopyChunk, size - offset));
      platform::IoResult r = rb.temp.read_at(piece.data(), want, offset);
      if (r.bytes < want) {
        raise_error(services_, dbfntx_error(kReadError, kReadSubcode, Allow::QuitOnly, rb.temp_name, r.os_code));
        if (r.bytes == 0) break;
      }
      write_memo(piece.data(), r.bytes, offset);
      offset += r.bytes;
    }
  }
  int os_code = file_.truncate(size);
  if (os_code != 0) raise_error(services_, dbfntx_error(kWriteError, kWriteSubcode, Allow::QuitOnly, name_, os_code));
  damaged_ = false;
  abandon_rebuild();
}

void MemoFile::abandon_rebuild() {
  if (!rebuild_) return;
  rebuild_->temp.close();
  platform::erase_file(rebuild_->temp_name);
  rebuild_.reset();
}

void MemoFile::close(bool quiet) {
  abandon_rebuild();
  ahead_.clear();
  if ((damaged_ || header_due_) && file_.is_open() && header_.size() == kMemoBlock) {
    if (damaged_) file_.truncate(good_end_);
    const platform::IoResult w = file_.write_at(header_.data(), header_.size(), 0);
    if (w.bytes < header_.size()) {
      // The header block may be torn: the next close writes it again.
      damaged_ = true;
      if (!quiet) {
        raise_error(services_, dbfntx_error(kWriteError, kWriteSubcode, Allow::QuitOnly, name_,
                                            w.os_code != 0 ? w.os_code : 112));
        return;
      }
    } else {
      damaged_ = false;
      header_due_ = false;
    }
  }
  file_.close();
}

}  // namespace zolm::store
