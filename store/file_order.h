// An open index order on a table: the order file, the key function and the
// shape, behind the interface a work area asks of its orders.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/services.h"
#include "store/work_area_order.h"
#include "store/order_file.h"
#include "store/order_key.h"

namespace zolm::store {

class FileOrder final : public WorkAreaOrder {
 public:
  // Creates the order file (replacing one of that name) for the table and
  // builds it from every record, deleted ones included. The key function on
  // the blank record gives the key's type, width and decimals. The table is
  // left on the record it was on. nullptr after Default on the create error.
  static std::unique_ptr<FileOrder> create(Services& services, TableFile& table, const std::string& file_name,
                                          std::string expression, KeyFunction key);
  ~FileOrder() override;

  const std::string& file_name() const override { return file_->file_name(); }
  void note_old_key(TableFile& table) override;
  void take_key(TableFile& table, bool appended) override;
  std::uint32_t first_record(TableFile& table) override;
  std::uint32_t last_record(TableFile& table) override;
  std::uint32_t next_record(TableFile& table) override;
  std::uint32_t previous_record(TableFile& table) override;
  std::uint32_t seek(TableFile& table, std::string_view text) override;
  std::optional<std::uint32_t> seek_entry(TableFile& table, std::string_view key, std::uint32_t record) override;
  bool equal_keys_in_record_order() const override { return file_->equal_keys_in_record_order(); }
  std::optional<std::string_view> current_key_text(TableFile& table) override;
  void rebuild(TableFile& table) override;
  void close() override;

  const OrderShape& shape() const { return file_->shape(); }
  const OrderFile& file() const { return *file_; }
  // The key text of the table's current record as it is now.
  std::string current_key(TableFile& table) const;

 private:
  FileOrder(Services& services, std::unique_ptr<OrderFile> file, KeyFunction key);
  KeyList read_keys(TableFile& table) const;
  // Puts the file's cursor on the current record's entry; false when absent.
  bool place_cursor(TableFile& table);

  Services& services_;
  std::unique_ptr<OrderFile> file_;
  KeyFunction key_;
  std::uint32_t noted_record_ = 0;  // 0: nothing noted
  std::string noted_key_;
};

}  // namespace zolm::store
