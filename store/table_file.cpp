#include "store/table_file.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "core/text.h"
#include "platform/file.h"
#include "store/dbfntx_error.h"
#include "store/field_encoding.h"
#include "store/file_names.h"
#include "store/memo_field.h"
#include "store/memo_file.h"
#include "store/open_asking.h"
#include "store/table_header.h"
#include "store/table_pack.h"
#include "store/table_records.h"

namespace zolm::store {

namespace {

// A number no table opened before in this run had.
std::uint64_t next_serial() {
  static std::uint64_t last = 0;
  return ++last;
}

// The most records the header's 32-bit count leaves room for.
constexpr std::uint32_t kMaxCount = std::numeric_limits<std::uint32_t>::max() - 1;

}  // namespace

struct TableFile::Impl {
  Impl(Services& s, std::string n, platform::File f) : services(s), records(s, std::move(n), std::move(f)) {}

  Services& services;
  TableRecords records;
  std::unique_ptr<MemoFile> memo;
  std::vector<Field> fields;
  HeaderBytes header{};  // bytes 12-31 kept as held
  bool open = true;

  // The current record.
  std::uint32_t recno = 1;
  bool phantom = true;
  bool pending = false;
  bool header_rewrite = false;
  // The current record's bytes once loaded, where the owner reads them
  // inline: buffer, or the read-ahead's copy of the record while nothing
  // changed it (a walk that only reads copies nothing), or the blank record
  // of the shape while an appended record is not changed yet (an append
  // that writes its record whole copies it once). The read-ahead keeps its
  // copy until the next record is loaded. Null while not loaded.
  LoadedRecord own_loaded;
  LoadedRecord* loaded = &own_loaded;
  std::string buffer;

  // The owner keeps the loaded record where its reads take it.
  void attach(LoadedRecord* to) {
    *to = *loaded;
    to->fields = &fields;
    loaded = to;
  }
  std::string blank;

  std::uint32_t count() const { return records.count(); }

  // The fields laid out in records of the file.
  void set_shape(std::uint16_t header_length) {
    const std::uint16_t record_length = static_cast<std::uint16_t>(lay_out(fields));
    records.set_shape(header_length, record_length);
    blank.assign(record_length, ' ');
    buffer = blank;
    loaded->bytes = nullptr;
  }

  // The current record's bytes, loaded when they are not yet.
  const char* load() {
    if (loaded->bytes != nullptr) return loaded->bytes;
    const char* bytes = buffer.data();
    if (phantom) {
      buffer = blank;
    } else if (const char* held = records.read_in_place(recno)) {
      bytes = held;
    } else {
      records.fetch(recno, buffer.data(), false);
    }
    loaded->bytes = bytes;
    return bytes;
  }

  // The current record loaded into buffer, to be changed there.
  void load_for_change() {
    if (load() != buffer.data()) {
      std::memcpy(buffer.data(), loaded->bytes, buffer.size());
      loaded->bytes = buffer.data();
    }
  }

  // The bytes of a pending record: buffer, or the blank record of an
  // appended one not changed yet.
  const char* pending_bytes() const { return loaded->bytes != nullptr ? loaded->bytes : buffer.data(); }

  bool commit() {
    if (!pending) return false;
    if (phantom) {
      pending = false;
      return false;
    }
    // The mark stays until the record is stored: when the write of the
    // gathered records fails (Quit), the close that follows still has it.
    records.store(recno, pending_bytes());
    pending = false;
    return true;
  }

  void go_to(std::uint32_t n) {
    commit();
    if (n >= 1 && n <= count()) {
      recno = n;
      phantom = false;
    } else {
      recno = count() + 1;
      phantom = true;
    }
    loaded->bytes = nullptr;
  }

  // --- header --------------------------------------------------------------

  HeaderBytes current_header() const {
    return header_bytes(header, has_memo_field(fields), count(), records.header_length(), records.record_length());
  }

  // The end byte after the last whole record and the file cut there
  // (records_on_disk.h), then the 32 header bytes. Whatever failed before,
  // the header is written: it needs no new space, and it counts only the
  // records the file holds whole (after a failed write fewer than the count).
  // Quiet: no error raised (the destructor).
  void write_header(bool quiet = false) {
    records.flush(quiet);
    int os_code = records.end_after_whole_records();
    HeaderBytes h = current_header();
    platform::IoResult w = records.write_at(h.data(), h.size(), 0);
    header = h;
    if (w.bytes < h.size()) {
      os_code = short_write_code(w);  // the mark stays: the last close tries again
    } else {
      header_rewrite = false;
    }
    if (os_code != 0 && !quiet) {
      raise_error(services, dbfntx_error(kWriteError, kWriteSubcode, Allow::QuitOnly, records.name(), os_code));
    }
  }

  // --- fields --------------------------------------------------------------

  const Field& field(int n) const { return fields.at(static_cast<std::size_t>(n - 1)); }

  ErrorRecord field_error(DbfntxKind kind, int subcode, const Field& f) const {
    return dbfntx_error(kind, subcode, Allow::Default, {}, 0, f.name);
  }

  Value read_field(int n) {
    const char* bytes = load();
    const Field& f = field(n);
    if (f.type != 'M') {
      return decode_field(f, std::string_view(bytes + f.offset, static_cast<std::size_t>(f.width)));
    }
    if (phantom || !memo) return Value::of_text({});
    return read_memo_field(services, records.name(), *memo, f, bytes);
  }

  void write_field(int n, const Value& v) {
    load_for_change();
    if (phantom) return;
    const Field& f = field(n);
    pending = true;
    if (f.type == 'M') {
      write_memo_field(services, records.name(), memo.get(), f, v, buffer.data());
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
    const std::uint32_t kept = pack_records(services, records, fields, memo.get());
    if (kept != count()) {
      records.set_count(kept);
      write_header();
    }
    records.forget_reads();
    go_to(1);
  }

  // --- close ---------------------------------------------------------------

  void close() {
    if (!open) return;
    commit();
    records.flush();
    if (header_rewrite) write_header();
    if (memo) memo->close();
    records.file().close();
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
    if (memo || !records.file().is_named(records.name())) {
      close();
      return false;
    }
    commit();
    if (!records.holds_every_record()) {
      close();
      return false;
    }
    go_to(1);
    return true;
  }

  // Writes what it can without raising: the pending record, the gathered
  // records and the header when records were appended.
  void close_quietly() noexcept {
    if (!open) return;
    try {
      if (pending && !phantom) {
        records.store(recno, pending_bytes(), true);
        pending = false;
      }
    } catch (...) {
    }
    try {
      records.flush(true);
      if (header_rewrite) write_header(true);
    } catch (...) {
    }
    if (memo) memo->close(true);
    records.file().close();
    open = false;
  }
};

TableFile::TableFile() = default;

TableFile::~TableFile() {
  if (impl_) impl_->close_quietly();
}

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
  impl->fields = fields_for(specs);
  impl->set_shape(header_length_for(specs.size()));

  // Header, descriptors, terminator and end byte in one write.
  impl->header = impl->current_header();
  const std::string bytes = new_table_bytes(impl->header, impl->fields, impl->records.header_length());
  impl->records.start(0, 0);
  platform::IoResult w = impl->records.write_at(bytes.data(), bytes.size(), 0);
  if (w.bytes < bytes.size()) {
    impl->open = false;
    impl->records.file().close();
    raise_error(services, dbfntx_error(kWriteError, kWriteSubcode, Allow::QuitOnly, name, short_write_code(w)));
    return nullptr;
  }

  if (has_memo_field(impl->fields)) {
    impl->memo = MemoFile::create(services, memo_name_for(name));
    if (!impl->memo) {
      impl->open = false;
      impl->records.file().close();
      return nullptr;
    }
  }
  impl->go_to(1);
  std::unique_ptr<TableFile> table(new TableFile());
  table->impl_ = std::move(impl);
  table->impl_->attach(&table->loaded_);
  table->serial_ = next_serial();
  unfinished.done = true;
  return table;
}

std::unique_ptr<TableFile> TableFile::open(Services& services, const std::string& name_in) {
  const std::string name = with_extension(name_in, ".dbf");
  ErrorRecord error = dbfntx_error(kOpenError, kTableOpenSubcode, Allow::RetryDefault, name);
  platform::File file = open_asking(services, error, [&](int& os_code) {
    return platform::File::open_exclusive(name, os_code);
  });
  if (!file.is_open()) return nullptr;

  TableStructure s;
  error = ErrorRecord{};
  while (!read_structure(file, name, s, error)) {
    if (!raise_wants_retry(services, error)) return nullptr;  // the file closes with `file`
  }

  auto impl = std::make_unique<Impl>(services, name, std::move(file));
  impl->header = s.header;
  impl->fields = std::move(s.fields);
  impl->set_shape(s.header_length);
  if (memo_version(s.header[0]) || has_memo_field(impl->fields)) {
    impl->memo = MemoFile::open(services, memo_name_for(name));
    if (!impl->memo) {
      impl->open = false;
      impl->records.file().close();
      return nullptr;
    }
  }
  // The count is the whole records the file holds.
  const std::uint64_t records = (s.file_size - s.header_length) / impl->records.record_length();
  impl->records.start(static_cast<std::uint32_t>(std::min<std::uint64_t>(records, kMaxCount)), s.file_size);
  impl->go_to(1);
  std::unique_ptr<TableFile> table(new TableFile());
  table->impl_ = std::move(impl);
  table->impl_->attach(&table->loaded_);
  table->serial_ = next_serial();
  return table;
}

void TableFile::close() { impl_->close(); }

bool TableFile::reopen() { return impl_->reopen(); }

const std::string& TableFile::file_name() const { return impl_->records.name(); }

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
std::uint16_t TableFile::header_length() const { return impl_->records.header_length(); }
std::uint16_t TableFile::record_length() const { return impl_->records.record_length(); }
std::uint32_t TableFile::record_count() const { return impl_->count(); }
std::uint32_t TableFile::record_number() const { return impl_->recno; }
bool TableFile::on_phantom() const { return impl_->phantom; }

void TableFile::go_to(std::uint32_t n) { impl_->go_to(n); }

bool TableFile::go_to_next() {
  Impl& t = *impl_;
  const std::uint32_t next = !t.phantom && t.recno < t.count() ? t.recno + 1 : 0;
  t.go_to(next);
  return next != 0;
}

bool TableFile::step_to_next_record() {
  Impl& t = *impl_;
  if (t.pending || t.phantom || t.recno >= t.count()) return false;
  ++t.recno;
  // Held by the read-ahead (the usual case in a walk): taken now, as the
  // first field read would take it; otherwise read when a field is.
  t.loaded->bytes = t.records.read_in_place(t.recno);
  return true;
}

Value TableFile::read_field(int n) { return impl_->read_field(n); }

const char* TableFile::load() { return impl_->load(); }

const Field& TableFile::field_at(int n) const { return impl_->field(n); }

void TableFile::write_field(int n, const Value& v) { impl_->write_field(n, v); }

void TableFile::mark_deleted() {
  impl_->load_for_change();
  if (impl_->phantom) return;
  impl_->buffer[0] = '*';
  impl_->pending = true;
}

bool TableFile::is_deleted() { return impl_->load()[0] == '*'; }

void TableFile::append_blank() {
  Impl& t = *impl_;
  t.commit();
  if (t.count() >= kMaxCount) {
    // The header's 32-bit count cannot hold another record.
    raise_error(t.services, dbfntx_error(kWriteError, kWriteSubcode, Allow::QuitOnly, t.records.name(), 112));
    return;
  }
  t.records.set_count(t.count() + 1);
  t.recno = t.count();
  t.phantom = false;
  t.loaded->bytes = t.blank.data();  // copied into buffer at the first change
  t.pending = true;
  t.header_rewrite = true;
}

bool TableFile::commit() { return impl_->commit(); }

void TableFile::pack() { impl_->pack(); }

std::string_view TableFile::raw_record() {
  return std::string_view(impl_->load(), impl_->buffer.size());
}

void TableFile::write_raw_record(std::string_view bytes) {
  Impl& t = *impl_;
  if (bytes.size() >= t.buffer.size()) {
    // The whole record is replaced: what it held is not needed.
    if (t.phantom) return;
    std::memcpy(t.buffer.data(), bytes.data(), t.buffer.size());
    t.loaded->bytes = t.buffer.data();
    t.pending = true;
    return;
  }
  t.load_for_change();
  if (t.phantom) return;
  std::memcpy(t.buffer.data(), bytes.data(), std::min(bytes.size(), t.buffer.size()));
  t.pending = true;
}

char* TableFile::record_to_change() {
  Impl& t = *impl_;
  if (t.phantom) return nullptr;
  t.load_for_change();
  t.pending = true;
  return t.buffer.data();
}

}  // namespace zolm::store
