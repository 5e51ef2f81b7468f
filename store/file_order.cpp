/*
 * Joins an OrderFile to a key function so that a work area can walk, seek and maintain an index
 * over a TableFile. create takes the key's shape from the blank record and builds the file from
 * keys read across all records. Edits call note_old_key before a record changes and take_key after
 * it, so the entry moves from its old key to its new one. Navigation first places the file's
 * cursor on the current record's entry and then steps it.
 */
#include "store/file_order.h"

#include "store/table_file.h"

namespace zolm::store {

FileOrder::FileOrder(Services& services, std::unique_ptr<OrderFile> file, KeyFunction key)
    : services_(services), file_(std::move(file)), key_(std::move(key)) {}

FileOrder::~FileOrder() = default;

std::unique_ptr<FileOrder> FileOrder::create(Services& services, TableFile& table, const std::string& file_name,
                                           std::string expression, KeyFunction key) {
  const std::uint32_t here = table.record_number();
  // Record 0 is the blank record, whose key gives the shape.
  table.go_to(0);  // the blank record
  OrderShape shape = shape_of_key(key(table), std::move(expression));
  table.go_to(here);
  std::unique_ptr<OrderFile> file = OrderFile::create(services, file_name, std::move(shape));
  if (!file) return nullptr;
  std::unique_ptr<FileOrder> order(new FileOrder(services, std::move(file), std::move(key)));
  order->file_->build(order->read_keys(table));
  return order;
}

KeyList FileOrder::read_keys(TableFile& table) const {
  const OrderShape& shape = file_->shape();
  KeyList keys(shape.width);
  const std::uint32_t here = table.record_number();
  const std::uint32_t count = table.record_count();
  keys.reserve(count);
  std::string key;
  for (std::uint32_t r = 1; r <= count; ++r) {
    table.go_to(r);
    key_.key_into(table, shape, key);
    keys.add(key, r);
    // Every 4096 records the keyboard is checked, so keyboard input is looked at during a long
    // read.
    if (r % 4096 == 0) services_.keyboard.check();
  }
  table.go_to(here);
  return keys;
}

std::string FileOrder::current_key(TableFile& table) const {
  std::string key;
  key_.key_into(table, file_->shape(), key);
  return key;
}

void FileOrder::note_old_key(TableFile& table) {
  noted_record_ = table.record_number();
  noted_key_ = current_key(table);
}

void FileOrder::take_key(TableFile& table, bool appended) {
  const std::uint32_t record = table.record_number();
  const std::string key = current_key(table);
  if (appended) {
    file_->insert(key, record);
  } else if (noted_record_ == record) {
    if (key != noted_key_) file_->change(noted_key_, key, record);
  }
  // The note is used up by each take, so it cannot apply to a later change.
  noted_record_ = 0;
  noted_key_.clear();
}

std::uint32_t FileOrder::first_record(TableFile&) { return file_->first().value_or(0); }

std::uint32_t FileOrder::last_record(TableFile&) { return file_->last().value_or(0); }

bool FileOrder::place_cursor(TableFile& table) {
  const std::uint32_t record = table.record_number();
  // The cursor stays valid while the tree is unchanged; each record stands in
  // the order once, so a cursor on this record's entry is the place.
  if (file_->cursor_record() == record) return true;
  // Otherwise the entry is looked up by the record's current key and its number.
  return file_->locate(current_key(table), record);
}

std::uint32_t FileOrder::next_record(TableFile& table) {
  if (!place_cursor(table)) return 0;
  return file_->next().value_or(0);
}

std::uint32_t FileOrder::previous_record(TableFile& table) {
  if (!place_cursor(table)) return 0;
  return file_->previous().value_or(0);
}

std::uint32_t FileOrder::seek(TableFile&, std::string_view text) {
  const SeekResult r = file_->seek(text);
  return r.found ? r.record : 0;
}

std::optional<std::uint32_t> FileOrder::seek_entry(TableFile&, std::string_view key, std::uint32_t record) {
  // A found entry gives its record and a miss gives 0; nullopt means this file cannot seek by key
  // and record.
  if (!file_->equal_keys_in_record_order()) return std::nullopt;
  const SeekResult r = file_->seek_entry(key, record);
  return r.found ? r.record : 0;
}

std::optional<std::string_view> FileOrder::current_key_text(TableFile& table) {
  if (file_->cursor_record() != table.record_number()) return std::nullopt;
  return file_->cursor_key();
}

void FileOrder::rebuild(TableFile& table) {
  // Any noted key is forgotten, since the rebuilt file holds the keys as they are now.
  noted_record_ = 0;
  file_->rebuild(read_keys(table));
}

void FileOrder::close() { file_->close(); }

}  // namespace zolm::store
