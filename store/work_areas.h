// The numbered work areas, the current one, and the record pointer of the
// table open in each: go to, go top, skip, the flags, the phantom record and
// the commit rule.
//
// Commit rule: a changed or appended record reaches its file (and its orders
// take its keys) only when its own area's pointer moves (go to, go top, skip,
// seek, scans), when an order is created or the orders are cleared, when a
// record is appended there, or when the table is closed. Selecting another
// area, reading fields and reading flags commit nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/services.h"
#include "core/value.h"
#include "store/file_names.h"
#include "store/work_area_order.h"
#include "store/table_file.h"

namespace zolm::store {

// One area: empty, or one open table with its pointer flags and its orders.
// Every method but in_use() and the flag readers needs a table (callers check).
class WorkArea {
 public:
  WorkArea() = default;
  ~WorkArea();  // closes quietly what is still open (unwinding)
  WorkArea(const WorkArea&) = delete;
  WorkArea& operator=(const WorkArea&) = delete;

  bool in_use() const { return table_ != nullptr; }
  TableFile* table() { return table_.get(); }
  const std::string& alias() const { return alias_; }

  // Flags of the pointer; an empty area answers EOF true, BOF true, found
  // false and record number 0.
  bool eof() const { return table_ ? eof_ : true; }
  bool bof() const { return table_ ? bof_ : true; }
  bool found() const { return table_ ? found_ : false; }
  std::uint32_t record_number() const { return table_ ? table_->record_number() : 0; }
  // Locate sets the found flag on the record it stops at.
  void set_found(bool found) { found_ = found; }

  // Takes an open table (closing what was here) and goes top.
  void attach(std::unique_ptr<TableFile> table, std::string alias);
  // Commit, header when appended, orders closed, table closed; area empty.
  void close();
  // What close() and attaching the table opened anew under this alias
  // leave, with the file kept open (TableFile::reopen): true. False when that
  // takes a real open: the area is empty then, its table closed.
  bool reopen(std::string alias);
  // Drops what is open without raising (the files still get what they can).
  void discard() noexcept;

  // Writes the current record when it has a pending change or was appended;
  // the orders take its keys.
  void commit();

  // Moves; each commits first and clears the found flag.
  void go_to(std::int64_t n);
  void go_top();
  void skip(int n);  // 1 or -1
  // skip(1) where it can neither write nor fail: no pending change, no
  // controlling order, and the next record a real one (taken from the
  // read-ahead when it holds it, else read when a field is). False, nothing
  // done, otherwise.
  bool step_forward() {
    if (!table_ || controlling_ || changed_ || appended_ || !table_->step_to_next_record()) return false;
    eof_ = bof_ = found_ = false;
    return true;
  }
  // Seek in the controlling order (the caller checks that there is one):
  // found -> that record, else the phantom record. Returns the found flag.
  bool seek(std::string_view text);
  // Seek of one entry of the controlling order: the first whose key is the
  // key and whose record number is at least the one given (equal keys in
  // record order). found -> that record, else the phantom record. nullopt,
  // the pointer where it was, when the order cannot tell (WorkAreaOrder).
  std::optional<bool> seek_entry(std::string_view key, std::uint32_t record);

  // Record access through the area, so that the orders hear of the first
  // change of a record. Writes are ignored on the phantom record.
  Value read_field(int n) { return table_->read_field(n); }
  void write_field(int n, const Value& v);
  void mark_deleted();
  bool is_deleted() { return table_->is_deleted(); }
  std::string_view raw_record() { return table_->raw_record(); }
  void write_raw_record(std::string_view bytes);
  // The current record's bytes to be changed where they lie (see
  // TableFile::record_to_change); nullptr on the phantom record.
  char* record_to_change();
  // Commits, then makes a blank record count + 1 current (flags all false).
  void append_blank();
  // Commits, removes the deleted records, rebuilds every order, goes top.
  void pack();

  // Orders. install_order commits, closes the other orders, makes this one the
  // only and controlling order and goes top. clear_orders commits and closes
  // them all; the pointer stays.
  void install_order(std::unique_ptr<WorkAreaOrder> order);
  void clear_orders();
  WorkAreaOrder* controlling_order() { return controlling_; }
  // The controlling order's key text of the current record, from the order
  // itself without reading the record: nullopt without a controlling order,
  // on the phantom record, for a record with a change not yet committed, or
  // when the order does not stand on the record's entry. Good until the next
  // operation on the area.
  std::optional<std::string_view> controlling_key_text();
  const std::vector<std::unique_ptr<WorkAreaOrder>>& orders() const { return orders_; }

 private:
  void before_change();
  void to_phantom();
  void to_record(std::uint32_t n);
  // Where a seek ends: on the record found (hit), else on the phantom record.
  bool land_seek(std::uint32_t hit);
  void close_orders();
  // Commit, orders closed, the table taken out (still open); area empty.
  std::unique_ptr<TableFile> detach();

  std::unique_ptr<TableFile> table_;
  std::string alias_;
  std::vector<std::unique_ptr<WorkAreaOrder>> orders_;
  WorkAreaOrder* controlling_ = nullptr;
  bool eof_ = true;
  bool bof_ = true;
  bool found_ = false;
  bool changed_ = false;   // the current record has a pending change
  bool appended_ = false;  // the current record was appended and never written
};

class WorkAreas {
 public:
  explicit WorkAreas(Services services);
  ~WorkAreas();
  WorkAreas(const WorkAreas&) = delete;
  WorkAreas& operator=(const WorkAreas&) = delete;

  Services& services() { return services_; }

  int current_number() const { return current_; }
  WorkArea& current() { return area(current_); }
  // n >= 1; areas come into being on first use. Inline: every field access
  // of a routine passes here.
  WorkArea& area(int n) {
    if (n >= 1 && static_cast<std::size_t>(n) <= areas_.size()) return *areas_[static_cast<std::size_t>(n - 1)];
    return new_area(n);
  }
  // The lowest-numbered area that holds no table.
  int lowest_free();

  // DBSELECTAREA: leading blanks skipped, leading digits read as the number.
  void select(std::string_view text);
  void select(int n);

  // DBUSEAREA: closes the current area, opens the file (".dbf" added when the
  // name has no extension) exclusively and goes top. False after Default.
  bool use(const std::string& name);
  void close_area();  // DBCLOSEAREA
  void close_all();   // DBCLOSEALL: every area closed, area 1 current
  // The stop's close: every area closed even when one fails (a failing one is
  // discarded); never throws.
  void close_all_at_stop() noexcept;

  void go_to(std::int64_t n);  // DBGOTO
  void go_top();               // DBGOTOP
  // DBSKIP. A step forward that can neither write nor fail is taken here,
  // inline: the passes over the line table take every line this way.
  void skip(int n = 1) {
    if (n < 0 || !current().step_forward()) skip_in_frame(n);
  }
  // DBSEEK in the current area; DBFNTX/1201 without a controlling order.
  bool seek(std::string_view text);
  bool eof() { return current().eof(); }
  bool bof() { return current().bof(); }
  bool found() { return current().found(); }
  std::uint32_t record_number() { return current().record_number(); }

  // The current area's table, or DBCMD "Workarea not in use" (Quit only)
  // naming the operation and nullptr when the handler returns anyway.
  TableFile* require_table(const char* operation, int subcode = 2001) {
    if (TableFile* t = current().table()) return t;
    return no_table(operation, subcode);
  }

 private:
  WorkArea& new_area(int n);  // area() for an area not made yet
  void skip_in_frame(int n);  // skip() under its frame, with its checks
  TableFile* no_table(const char* operation, int subcode);  // raises, nullptr

  Services services_;
  std::vector<std::unique_ptr<WorkArea>> areas_;  // index n - 1
  int current_ = 1;
};

// The alias of a file name: base name without folder and extension,
// upper-cased (a-z only), trailing blanks removed.
std::string alias_of(const std::string& name);

}  // namespace zolm::store
