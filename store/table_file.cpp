#include "store/table_file.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include "core/text.h"
#include "platform/clock.h"
#include "platform/file.h"
#include "store/block_cache.h"
#include "store/dbfntx_error.h"
#include "store/field_encoding.h"
#include "store/file_names.h"
#include "store/gathered_writes.h"
#include "store/little_endian.h"
#include "store/memo_field.h"
#include "store/memo_file.h"
#include "store/open_asking.h"

namespace zolm::store {

namespace {

constexpr char kEndOfFile = 0x1A;
constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kDescriptorSize = 32;
// Record buffers: sequential reads fetch up to this many bytes at once, and
// committed records gather up to this many bytes before one write.
constexpr std::size_t kBufferBytes = 1024 * 1024;
constexpr std::uint32_t kScanStep = 8;
constexpr std::uint32_t kMaxCount = std::numeric_limits<std::uint32_t>::max() - 1;
constexpr std::uint64_t kUnknownSize = std::numeric_limits<std::uint64_t>::max();

std::string upper_name(std::string_view s) {
  std::string out(s);
  make_upper(out);
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

bool memo_version(unsigned char v) { return v == 0x83 || v == 0x87; }
bool accepted_version(unsigned char v) { return v == 0x03 || v == 0x07 || memo_version(v); }

int short_write_code(const platform::IoResult& r) { return r.os_code != 0 ? r.os_code : 112; }

}  // namespace

struct TableFile::Impl {
  Impl(Services& s, std::string n, platform::File f) : services(s), name(std::move(n)), file(std::move(f)) {}

  Services& services;
  std::string name;
  platform::File file;
  std::unique_ptr<MemoFile> memo;
  std::vector<Field> fields;
  std::uint16_t header_length = 0;
  std::uint16_t record_length = 1;
  std::uint32_t count = 0;
  std::array<unsigned char, kHeaderSize> header{};  // bytes 12-31 kept as held
  bool open = true;

  // The current record.
  std::uint32_t recno = 1;
  bool phantom = true;
  bool loaded = false;
  bool pending = false;
  bool header_rewrite = false;
  // Records 1..on_disk are whole in the file. Below the count only after a
  // failed write: the header then tells this number, not the count, and no
  // later write may leave a hole behind it.
  std::uint32_t on_disk = 0;
  // The file's size as this table left it; unknown after a failed write or
  // cut. A cut to the size the file has already is left out.
  std::uint64_t file_size = kUnknownSize;
  std::string buffer;
  std::string blank;

  // Read-ahead: records [cache_first, cache_first + cache_count) as on disk
  // (kept equal to every later commit of them).
  std::string cache;
  std::uint32_t cache_first = 0;
  std::uint32_t cache_count = 0;
  std::uint32_t cache_used = 0;  // reads served from the read-ahead
  std::uint32_t ahead = 0;       // records a forward read fetches; 0: the buffer's worth
  std::uint32_t last_read = 0;

  // Records read out of order, kept in blocks; kept equal to every later
  // commit of them.
  BlockCache blocks;

  // Committed records not yet written.
  GatheredWrites out;

  std::uint64_t offset_of(std::uint32_t n) const {
    return header_length + static_cast<std::uint64_t>(n - 1) * record_length;
  }
  std::uint32_t buffer_records() const {
    return static_cast<std::uint32_t>(std::max<std::size_t>(1, kBufferBytes / record_length));
  }
  bool has_memo_field() const {
    return std::any_of(fields.begin(), fields.end(), [](const Field& f) { return f.type == 'M'; });
  }

  void finish_setup() {
    std::uint32_t rl = 1;
    for (Field& f : fields) {
      f.offset = static_cast<int>(rl);
      rl += static_cast<std::uint32_t>(f.width);
    }
    record_length = static_cast<std::uint16_t>(rl);
    blank.assign(record_length, ' ');
    buffer = blank;
    blocks.set_record_length(record_length);
    out.set_shape(record_length, buffer_records());
  }

  // --- record bytes --------------------------------------------------------

  platform::IoResult write_at(const void* bytes, std::size_t n, std::uint64_t offset) {
    platform::IoResult w = file.write_at(bytes, n, offset);
    if (w.bytes < n) {
      file_size = kUnknownSize;
    } else if (file_size != kUnknownSize) {
      file_size = std::max<std::uint64_t>(file_size, offset + n);
    }
    return w;
  }

  // Writes the gathered records. Quiet: no error raised (the destructor).
  // Records that would lie behind records a failed write never stored are
  // dropped: the file keeps no hole, and its header will count only the
  // records in front of the gap.
  void flush(bool quiet = false) {
    if (out.empty()) return;
    const std::uint32_t first = out.first();
    const std::size_t n = static_cast<std::size_t>(out.count()) * record_length;
    out.clear();
    if (first > on_disk + 1) return;
    platform::IoResult w = write_at(out.data(), n, offset_of(first));
    on_disk = std::max<std::uint32_t>(on_disk, first - 1 + static_cast<std::uint32_t>(w.bytes / record_length));
    if (w.bytes < n && !quiet) {
      raise_error(services, dbfntx_error(kWriteError, kWriteSubcode, Allow::QuitOnly, name, short_write_code(w)));
    }
  }

  // Reads the block that holds record n into the block cache; false after a
  // read error (raised).
  bool read_block(std::uint32_t n) {
    const std::size_t rl = record_length;
    const std::uint32_t number = blocks.block_of(n);
    const std::uint32_t first = blocks.first_of_block(number);
    const std::uint32_t want = std::min(blocks.records_per_block(), count - first + 1);
    if (out.overlaps(first, first + want)) flush();
    std::string bytes = blocks.buffer_for(number);
    bytes.resize(static_cast<std::size_t>(want) * rl);
    platform::IoResult r = file.read_at(bytes.data(), bytes.size(), offset_of(first));
    const std::uint32_t got = static_cast<std::uint32_t>(r.bytes / rl);
    if (got <= n - first) {
      raise_error(services, dbfntx_error(kReadError, kReadSubcode, Allow::QuitOnly, name, r.os_code));
      return false;
    }
    blocks.keep(number, std::move(bytes), got);
    return true;
  }

  // While the table is also visited out of order (it has blocks cached), the
  // whole blocks that a forward read fetched are kept as blocks too: a walk
  // through an order that takes turns between a few runs of records (an
  // order by article number, where "n1", "n10", "n100" and "n1000" each
  // lead a run of its own) finds each run again after the others instead of
  // fetching it anew.
  void keep_read_ahead_as_blocks() {
    if (blocks.empty() || !blocks.pays(count) || cache_count == 0) return;
    blocks.keep_run(cache_first, cache.data(), cache_count, count);
  }

  // Record n as the file holds it, from the read-ahead or a block, without
  // reading; nullptr when neither has it.
  const char* held_record(std::uint32_t n) const {
    if (cache_count && n >= cache_first && n - cache_first < cache_count) {
      return &cache[static_cast<std::size_t>(n - cache_first) * record_length];
    }
    return blocks.peek(n);
  }

  // Whether records [first, end) are all held without reading.
  bool holds_records(std::uint32_t first, std::uint32_t end) const {
    for (std::uint32_t r = first; r < end; ++r) {
      if (held_record(r) == nullptr) return false;
    }
    return true;
  }

  // Quiet: a flush that fails raises nothing (the destructor).
  void store_record(std::uint32_t n, const char* bytes, bool quiet = false) {
    const std::size_t rl = record_length;
    if (cache_count && n >= cache_first && n - cache_first < cache_count) {
      std::memcpy(&cache[(n - cache_first) * rl], bytes, rl);
    }
    blocks.update(n, bytes);
    if (out.holds(n)) {
      std::memcpy(out.record(n), bytes, rl);
      return;
    }
    // A record a little ahead of the gathered ones (no more than a block's
    // worth, or a few records, between): the records in between are taken
    // from the read-ahead or the blocks (the bytes the file holds anyway), so
    // a scan or a walk that changes every few records still writes in large
    // pieces, without writing much that did not change.
    const std::uint32_t gap_end = out.end();
    if (!out.empty() && n > gap_end && n - gap_end <= std::max(kScanStep, blocks.records_per_block()) &&
        n - out.first() < out.capacity() && holds_records(gap_end, n)) {
      for (std::uint32_t gap = gap_end; gap < n; ++gap) out.append(held_record(gap));
    }
    if (!out.takes_next(n)) {
      flush(quiet);
      out.start_at(n);
    }
    out.append(bytes);
  }

  // Copies record n (1..count) into dst. Sequential reads fetch ahead.
  void fetch_record(std::uint32_t n, char* dst, bool sequential) {
    const std::size_t rl = record_length;
    if (out.holds(n)) {
      std::memcpy(dst, out.record(n), rl);
      last_read = n;
      return;
    }
    if (!(cache_count && n >= cache_first && n - cache_first < cache_count)) {
      const bool forward = sequential || (n > last_read && n - last_read <= kScanStep);
      if (blocks.pays(count) && (!blocks.empty() || !forward)) {
        const char* held = blocks.find(n);
        if (held == nullptr && !forward) {
          if (!read_block(n)) {
            std::memcpy(dst, blank.data(), rl);
            return;
          }
          held = blocks.find(n);
        }
        if (held != nullptr) {
          std::memcpy(dst, held, rl);
          last_read = n;
          return;
        }
      }
      std::uint32_t want = 1;
      // Reading forward in small steps is a scan: fetch ahead. Jumps (an
      // order's sequence, a go to) read the one record. A walk forward that
      // passes over many records (an order through equal keys) uses little
      // of what is fetched ahead: the next fetch takes half as much, and
      // twice as much again once most of it is used.
      if (sequential) {
        want = std::min(buffer_records(), count - n + 1);
      } else if (n > last_read && n - last_read <= kScanStep) {
        if (ahead == 0) ahead = buffer_records();
        if (cache_count > 1) {
          ahead = cache_used * 4 < cache_count ? std::max(kScanStep, ahead / 2)
                                               : std::min(buffer_records(), ahead * 2);
        }
        want = std::min(ahead, count - n + 1);
      }
      if (out.overlaps(n, n + want)) flush();
      if (cache.size() < static_cast<std::size_t>(want) * rl) cache.resize(static_cast<std::size_t>(want) * rl);
      cache_count = 0;
      platform::IoResult r = file.read_at(cache.data(), static_cast<std::size_t>(want) * rl, offset_of(n));
      std::uint32_t got = static_cast<std::uint32_t>(r.bytes / rl);
      if (got == 0) {
        raise_error(services, dbfntx_error(kReadError, kReadSubcode, Allow::QuitOnly, name, r.os_code));
        std::memcpy(dst, blank.data(), rl);
        return;
      }
      cache_first = n;
      cache_count = got;
      cache_used = 0;
      keep_read_ahead_as_blocks();
    }
    ++cache_used;
    std::memcpy(dst, &cache[(n - cache_first) * rl], rl);
    last_read = n;
  }

  void load() {
    if (loaded) return;
    if (phantom) {
      buffer = blank;
    } else {
      fetch_record(recno, buffer.data(), false);
    }
    loaded = true;
  }

  bool commit() {
    if (!pending) return false;
    if (phantom) {
      pending = false;
      return false;
    }
    // The mark stays until the record is stored: when the write of the
    // gathered records fails (Quit), the close that follows still has it.
    store_record(recno, buffer.data());
    pending = false;
    return true;
  }

  void go_to(std::uint32_t n) {
    commit();
    if (n >= 1 && n <= count) {
      recno = n;
      phantom = false;
    } else {
      recno = count + 1;
      phantom = true;
    }
    loaded = false;
  }

  // --- header --------------------------------------------------------------

  std::array<unsigned char, kHeaderSize> header_bytes() const {
    std::array<unsigned char, kHeaderSize> h = header;
    h[0] = has_memo_field() ? 0x83 : 0x03;
    platform::LocalDate d = platform::today();
    h[1] = static_cast<unsigned char>((d.year - 1900) & 0xFF);
    h[2] = static_cast<unsigned char>(d.month);
    h[3] = static_cast<unsigned char>(d.day);
    put_le32(&h[4], count);
    put_le16(&h[8], header_length);
    put_le16(&h[10], record_length);
    return h;
  }

  // The end byte after the last whole record, the file cut right after it
  // (or, when the end byte does not fit, right before it, which also drops a
  // partly written record), then the 32 header bytes. Whatever failed before,
  // the header is written: it needs no new space, and it counts only the
  // records the file holds whole (after a failed write fewer than the count).
  // Quiet: no error raised (the destructor).
  void write_header(bool quiet = false) {
    flush(quiet);
    count = std::min(count, on_disk);
    on_disk = count;
    const std::uint64_t end = offset_of(count + 1);
    platform::IoResult w = write_at(&kEndOfFile, 1, end);
    char there = 0;
    const bool end_byte = w.bytes == 1 || (file.read_at(&there, 1, end).bytes == 1 && there == kEndOfFile);
    const std::uint64_t size = end_byte ? end + 1 : end;
    int os_code = file_size == size ? 0 : file.truncate(size);
    file_size = os_code == 0 ? size : kUnknownSize;
    if (os_code == 0 && w.bytes < 1) os_code = short_write_code(w);
    std::array<unsigned char, kHeaderSize> h = header_bytes();
    w = write_at(h.data(), h.size(), 0);
    header = h;
    if (w.bytes < h.size()) {
      os_code = short_write_code(w);  // the mark stays: the last close tries again
    } else {
      header_rewrite = false;
    }
    if (os_code != 0 && !quiet) {
      raise_error(services, dbfntx_error(kWriteError, kWriteSubcode, Allow::QuitOnly, name, os_code));
    }
  }

  // --- fields --------------------------------------------------------------

  const Field& field(int n) const { return fields.at(static_cast<std::size_t>(n - 1)); }

  ErrorRecord field_error(DbfntxKind kind, int subcode, const Field& f) const {
    return dbfntx_error(kind, subcode, Allow::Default, {}, 0, f.name);
  }

  Value read_field(int n) {
    load();
    const Field& f = field(n);
    if (f.type != 'M') {
      return decode_field(f, std::string_view(buffer.data() + f.offset, static_cast<std::size_t>(f.width)));
    }
    if (phantom || !memo) return Value::of_text({});
    return read_memo_field(services, name, *memo, f, buffer.data());
  }

  void write_field(int n, const Value& v) {
    load();
    if (phantom) return;
    const Field& f = field(n);
    pending = true;
    if (f.type == 'M') {
      write_memo_field(services, name, memo.get(), f, v, buffer.data());
      return;
    }
    switch (encode_field(f, v, buffer.data() + f.offset)) {
      case EncodeFault::WrongType:
        raise_error(services, field_error(kDataType, kDataTypeSubcode, f));
        return;
      case EncodeFault::TooWide:
        raise_error(services, field_error(kDataWidth, kDataWidthSubcode, f));
        return;
      case EncodeFault::None:
        return;
    }
  }

  // --- pack ----------------------------------------------------------------

  void pack() {
    commit();
    bool rebuilding = memo && has_memo_field() && memo->begin_rebuild();
    std::string record(record_length, ' ');
    std::uint32_t kept = 0;
    for (std::uint32_t n = 1; n <= count; ++n) {
      fetch_record(n, record.data(), true);
      if (record[0] == '*') continue;
      ++kept;
      bool changed = false;
      if (rebuilding) {
        for (const Field& f : fields) {
          if (f.type != 'M') continue;
          MemoRef ref = read_memo_ref(services, name, f, record.data());
          if (ref.kind != MemoRef::Kind::Block) continue;
          std::uint64_t block = memo->rebuild_copy(ref.block);
          char* dst = record.data() + f.offset;
          std::string before(dst, static_cast<std::size_t>(f.width));
          if (!format_memo_ref(block, dst, f.width)) std::memset(dst, ' ', static_cast<std::size_t>(f.width));
          changed = changed || before != std::string_view(dst, static_cast<std::size_t>(f.width));
        }
      }
      if (kept != n || changed) store_record(kept, record.data());
    }
    if (rebuilding) memo->finish_rebuild();
    flush();
    if (kept != count) {
      count = kept;
      write_header();
    }
    cache_count = 0;
    blocks.clear();
    last_read = 0;
    go_to(1);
  }

  // --- close ---------------------------------------------------------------

  void close() {
    if (!open) return;
    commit();
    flush();
    if (header_rewrite) write_header();
    if (memo) memo->close();
    file.close();
    open = false;
  }

  // close() and an open of the same name in one, the file kept open (its
  // lock and the cached records with it) where that leaves the same: true.
  // The gathered records and the header are not written here: a table
  // opened again for each few appends (the links of one article) would
  // otherwise write a few records, an end byte and a header each time. They
  // reach the file when the gathered records are full, before those records
  // are read from the file, and at the close, which every stop runs. A table
  // with a memo file, a name that no longer leads to this file, or records
  // that a failed write left out (an open would count them from its size)
  // take the real close: false.
  bool reopen() {
    if (!open) return false;
    if (memo || !file.is_named(name)) {
      close();
      return false;
    }
    commit();
    if (!records_held()) {
      close();
      return false;
    }
    go_to(1);
    return true;
  }

  // Every record is whole in the file or gathered right behind the whole
  // ones: no failed write left a gap.
  bool records_held() const {
    if (on_disk == count) return true;
    return !out.empty() && out.first() <= on_disk + 1 && out.end() - 1 == count;
  }

  // Writes what it can without raising: the pending record, the gathered
  // records and the header when records were appended.
  void close_quietly() noexcept {
    if (!open) return;
    try {
      if (pending && !phantom) {
        store_record(recno, buffer.data(), true);
        pending = false;
      }
    } catch (...) {
    }
    try {
      flush(true);
      if (header_rewrite) write_header(true);
    } catch (...) {
    }
    if (memo) memo->close(true);
    file.close();
    open = false;
  }
};

TableFile::TableFile() = default;

TableFile::~TableFile() {
  if (impl_) impl_->close_quietly();
}

namespace {

// Why a structure cannot be written: the open would refuse or misread it.
bool valid_structure(const std::vector<FieldSpec>& specs) {
  std::uint64_t record_length = 1;
  for (const FieldSpec& s : specs) {
    char t = upper_byte(s.type);
    if (t == 'C') {
      if (s.width < 0 || s.width > 65535) return false;
    } else if (t == 'N') {
      if (s.width < 1 || s.width > 255 || s.decimals < 0 || s.decimals > 255) return false;
    } else if (t == 'M') {
      if (s.width < 0 || s.width > 255) return false;
    } else {
      return false;
    }
    record_length += static_cast<std::uint64_t>(t == 'M' && s.width == 0 ? 10 : s.width);
  }
  std::uint64_t header_length = kHeaderSize + kDescriptorSize * specs.size() + 2;
  return record_length <= 65535 && header_length <= 65535;
}

}  // namespace

std::unique_ptr<TableFile> TableFile::create(Services& services, const std::string& name_in,
                                             const std::vector<FieldSpec>& specs) {
  const std::string name = with_extension(name_in, ".dbf");
  if (!valid_structure(specs)) {
    raise_error(services, dbfntx_error(kCreateError, kTableCreateSubcode, Allow::Default, name));
    return nullptr;
  }

  ErrorRecord error = dbfntx_error(kCreateError, kTableCreateSubcode, Allow::RetryDefault, name);
  platform::File file = open_asking(services, error, [&](int& os_code) {
    return platform::File::create_exclusive(name, os_code);
  });
  if (!file.is_open()) return nullptr;

  // A table file whose header or memo file could not be written is no table:
  // until the table is complete, leaving this scope removes the file.
  struct Unfinished {
    const std::string& name;
    bool done = false;
    ~Unfinished() {
      if (!done) platform::erase_file(name);
    }
  } unfinished{name};
  auto impl = std::make_unique<Impl>(services, name, std::move(file));
  for (const FieldSpec& s : specs) {
    Field f;
    f.name = upper_name(std::string_view(s.name).substr(0, std::min<std::size_t>(10, s.name.size())));
    f.type = upper_byte(s.type);
    f.width = f.type == 'M' && s.width == 0 ? 10 : s.width;
    f.decimals = f.type == 'N' ? s.decimals : 0;
    impl->fields.push_back(f);
  }
  impl->finish_setup();
  impl->header_length = static_cast<std::uint16_t>(kHeaderSize + kDescriptorSize * specs.size() + 2);

  // Header, descriptors, terminator and end byte in one write.
  std::string bytes(impl->header_length + 1u, '\0');
  auto* p = reinterpret_cast<unsigned char*>(bytes.data());
  std::array<unsigned char, kHeaderSize> h = impl->header_bytes();
  std::memcpy(p, h.data(), h.size());
  impl->header = h;
  for (std::size_t i = 0; i < impl->fields.size(); ++i) {
    const Field& f = impl->fields[i];
    unsigned char* d = p + kHeaderSize + kDescriptorSize * i;
    std::memcpy(d, f.name.data(), f.name.size());
    d[11] = static_cast<unsigned char>(f.type);
    d[16] = static_cast<unsigned char>(f.width & 0xFF);
    d[17] = static_cast<unsigned char>(f.type == 'C' ? (f.width >> 8) : f.type == 'N' ? f.decimals : 0);
  }
  p[impl->header_length - 2] = 0x0D;
  p[impl->header_length] = kEndOfFile;
  impl->file_size = 0;
  platform::IoResult w = impl->write_at(bytes.data(), bytes.size(), 0);
  if (w.bytes < bytes.size()) {
    impl->open = false;
    impl->file.close();
    raise_error(services, dbfntx_error(kWriteError, kWriteSubcode, Allow::QuitOnly, name, short_write_code(w)));
    return nullptr;
  }

  if (impl->has_memo_field()) {
    impl->memo = MemoFile::create(services, memo_name_for(name));
    if (!impl->memo) {
      impl->open = false;
      impl->file.close();
      return nullptr;
    }
  }
  impl->count = 0;
  impl->go_to(1);
  std::unique_ptr<TableFile> table(new TableFile());
  table->impl_ = std::move(impl);
  unfinished.done = true;
  return table;
}

namespace {

// One attempt to read and check the header and descriptors.
struct Structure {
  std::array<unsigned char, kHeaderSize> header{};
  std::vector<Field> fields;
  std::uint16_t header_length = 0;
  std::uint64_t file_size = 0;
};

// Fills error and gives false when the structure cannot be taken.
bool read_structure(platform::File& file, const std::string& name, Structure& s, ErrorRecord& error) {
  auto fail = [&](DbfntxKind kind, int subcode, Allow allow, int os_code) {
    int tries = error.tries;
    error = dbfntx_error(kind, subcode, allow, name, os_code);
    error.tries = tries;
    return false;
  };
  platform::IoResult r = file.read_at(s.header.data(), kHeaderSize, 0);
  if (r.bytes < kHeaderSize) return fail(kReadError, kReadSubcode, Allow::RetryDefault, r.os_code);
  if (!accepted_version(s.header[0])) return fail(kCorruption, kCorruptionSubcode, Allow::RetryDefault, 0);

  int os_code = 0;
  std::int64_t size = file.size(os_code);
  if (size < 0) return fail(kReadError, kReadSubcode, Allow::RetryDefault, os_code);
  s.file_size = static_cast<std::uint64_t>(size);
  s.header_length = get_le16(&s.header[8]);
  // Below 34 there is no room for a terminator; beyond the file there is no
  // room for the descriptors it claims.
  if (s.header_length < kHeaderSize + 2 || s.header_length > s.file_size) {
    return fail(kCorruption, kCorruptionSubcode, Allow::RetryDefault, 0);
  }

  std::size_t descriptors = (s.header_length - kHeaderSize) / kDescriptorSize;
  std::string bytes(descriptors * kDescriptorSize, '\0');
  r = file.read_at(bytes.data(), bytes.size(), kHeaderSize);
  if (r.bytes < bytes.size()) {
    if (r.os_code != 0) return fail(kReadError, kReadSubcode, Allow::RetryDefault, r.os_code);
    return fail(kCorruption, kCorruptionSubcode, Allow::RetryDefault, 0);
  }

  s.fields.clear();
  std::uint32_t record_length = 1;
  for (std::size_t i = 0; i < descriptors; ++i) {
    const auto* d = reinterpret_cast<const unsigned char*>(bytes.data()) + kDescriptorSize * i;
    if (d[0] == 0x0D) break;
    Field f;
    std::size_t len = 0;
    while (len < 10 && d[len] != 0) ++len;
    f.name = upper_name(std::string_view(reinterpret_cast<const char*>(d), len));
    f.type = static_cast<char>(d[11]);
    switch (f.type) {
      case 'C':
        f.width = d[16] + 256 * d[17];
        break;
      case 'N':
        f.width = d[16];
        f.decimals = d[17];
        break;
      case 'M':
        f.width = d[16];
        break;
      default:
        return fail(kCorruption, kCorruptionSubcode, Allow::Default, 0);
    }
    f.offset = static_cast<int>(record_length);
    record_length += static_cast<std::uint32_t>(f.width);
    s.fields.push_back(f);
  }
  // The records are laid out by the descriptors; a header that says
  // otherwise does not describe this file.
  if (record_length > 65535 || record_length != get_le16(&s.header[10])) {
    return fail(kCorruption, kCorruptionSubcode, Allow::Default, 0);
  }
  return true;
}

}  // namespace

std::unique_ptr<TableFile> TableFile::open(Services& services, const std::string& name_in) {
  const std::string name = with_extension(name_in, ".dbf");
  ErrorRecord error = dbfntx_error(kOpenError, kTableOpenSubcode, Allow::RetryDefault, name);
  platform::File file = open_asking(services, error, [&](int& os_code) {
    return platform::File::open_exclusive(name, os_code);
  });
  if (!file.is_open()) return nullptr;

  Structure s;
  error = ErrorRecord{};
  while (!read_structure(file, name, s, error)) {
    if (!raise_wants_retry(services, error)) return nullptr;  // the file closes with `file`
  }

  auto impl = std::make_unique<Impl>(services, name, std::move(file));
  impl->header = s.header;
  impl->fields = std::move(s.fields);
  impl->finish_setup();
  impl->header_length = s.header_length;
  if (memo_version(s.header[0]) || impl->has_memo_field()) {
    impl->memo = MemoFile::open(services, memo_name_for(name));
    if (!impl->memo) {
      impl->open = false;
      impl->file.close();
      return nullptr;
    }
  }
  std::uint64_t records = (s.file_size - s.header_length) / impl->record_length;
  impl->count = static_cast<std::uint32_t>(std::min<std::uint64_t>(records, kMaxCount));
  impl->on_disk = impl->count;
  impl->file_size = s.file_size;
  impl->go_to(1);
  std::unique_ptr<TableFile> table(new TableFile());
  table->impl_ = std::move(impl);
  return table;
}

void TableFile::close() { impl_->close(); }

bool TableFile::reopen() { return impl_->reopen(); }

const std::string& TableFile::file_name() const { return impl_->name; }
const std::vector<Field>& TableFile::fields() const { return impl_->fields; }

int TableFile::field_number(std::string_view name) const {
  // The name upper-cased and without trailing blanks, compared in place: this
  // runs at every field read and write by name.
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  for (std::size_t i = 0; i < impl_->fields.size(); ++i) {
    const std::string& field = impl_->fields[i].name;
    if (field.size() != name.size()) continue;
    std::size_t k = 0;
    while (k < name.size() && field[k] == upper_byte(name[k])) ++k;
    if (k == name.size()) return static_cast<int>(i + 1);
  }
  return 0;
}

bool TableFile::has_memo() const { return impl_->memo != nullptr; }
std::uint16_t TableFile::header_length() const { return impl_->header_length; }
std::uint16_t TableFile::record_length() const { return impl_->record_length; }
std::uint32_t TableFile::record_count() const { return impl_->count; }
std::uint32_t TableFile::record_number() const { return impl_->recno; }
bool TableFile::on_phantom() const { return impl_->phantom; }

void TableFile::go_to(std::uint32_t n) { impl_->go_to(n); }

Value TableFile::read_field(int n) { return impl_->read_field(n); }

std::string_view TableFile::field_bytes(int n) {
  impl_->load();
  const Field& f = impl_->field(n);
  return std::string_view(impl_->buffer.data() + f.offset, static_cast<std::size_t>(f.width));
}

void TableFile::write_field(int n, const Value& v) { impl_->write_field(n, v); }

void TableFile::mark_deleted() {
  impl_->load();
  if (impl_->phantom) return;
  impl_->buffer[0] = '*';
  impl_->pending = true;
}

bool TableFile::is_deleted() {
  impl_->load();
  return impl_->buffer[0] == '*';
}

void TableFile::append_blank() {
  Impl& t = *impl_;
  t.commit();
  if (t.count >= kMaxCount) {
    // The header's 32-bit count cannot hold another record.
    raise_error(t.services, dbfntx_error(kWriteError, kWriteSubcode, Allow::QuitOnly, t.name, 112));
    return;
  }
  ++t.count;
  t.recno = t.count;
  t.phantom = false;
  t.buffer = t.blank;
  t.loaded = true;
  t.pending = true;
  t.header_rewrite = true;
}

bool TableFile::commit() { return impl_->commit(); }

void TableFile::pack() { impl_->pack(); }

std::string_view TableFile::raw_record() {
  impl_->load();
  return impl_->buffer;
}

void TableFile::write_raw_record(std::string_view bytes) {
  Impl& t = *impl_;
  t.load();
  if (t.phantom) return;
  std::memcpy(t.buffer.data(), bytes.data(), std::min(bytes.size(), t.buffer.size()));
  t.pending = true;
}

}  // namespace zolm::store
