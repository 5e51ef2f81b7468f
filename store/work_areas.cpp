/*
 * WorkArea holds one open table together with its pointer flags (EOF, BOF, found) and its orders,
 * and applies the commit rule: each move, append, pack or order change commits first, and a
 * successful commit makes every order take the record's key. Writes pass through before_change, so
 * that on the first change of a record that was not appended, every order notes the old key before
 * the bytes change. WorkAreas keeps the numbered areas, made on first use, plus the current
 * number. Its public operations run under a named frame and raise DBCMD 2001 when the current area
 * holds no table. Closing always closes the orders before the table.
 */
#include "store/work_areas.h"

#include <cctype>
#include <utility>

#include "core/text.h"

namespace zolm::store {

// ---------------------------------------------------------------- WorkArea

WorkArea::~WorkArea() { discard(); }

// controlling_ is cleared before orders_ so it never points at a destroyed order; orders dropped
// here close through their destructors, which the order interface requires to close quietly.
void WorkArea::discard() noexcept {
  // Closed without raising: the orders first (they close their files), then
  // the table (its destructor writes the pending record and the header).
  controlling_ = nullptr;
  orders_.clear();
  table_.reset();
  alias_.clear();
  eof_ = bof_ = true;
  found_ = false;
  changed_ = appended_ = false;
}

void WorkArea::attach(std::unique_ptr<TableFile> table, std::string alias) {
  // close() commits and closes the earlier table with its orders, so the new table starts with no
  // orders and no pending change.
  if (table_) close();
  table_ = std::move(table);
  alias_ = std::move(alias);
  changed_ = false;
  appended_ = false;
  found_ = false;
  go_top();
}

std::unique_ptr<TableFile> WorkArea::detach() {
  // The commit comes before close_orders so the orders still take the pending record's key before
  // their files close.
  commit();
  close_orders();
  std::unique_ptr<TableFile> table = std::move(table_);
  alias_.clear();
  eof_ = bof_ = true;
  found_ = false;
  changed_ = appended_ = false;
  return table;
}

void WorkArea::close() {
  if (!table_) return;
  // The table is already out of the area when its close runs, so a close that raises still leaves
  // the area empty.
  detach()->close();
}

bool WorkArea::reopen(std::string alias) {
  if (!table_) return false;
  // Taken out of the area first, as close() does: a write that fails on the
  // way leaves the area empty and the table closed quietly.
  std::unique_ptr<TableFile> table = detach();
  // On false the table was detached already: the area stays empty and the table goes with this
  // local pointer.
  if (!table->reopen()) return false;
  attach(std::move(table), std::move(alias));
  return true;
}

std::optional<std::string_view> WorkArea::controlling_key_text() {
  // A pending change or append may leave the order's entry holding the old key or no entry at all,
  // and the phantom record has no entry, so nullopt is returned without asking the order.
  if (!table_ || !controlling_ || changed_ || appended_ || table_->on_phantom()) return std::nullopt;
  return controlling_->current_key_text(*table_);
}

void WorkArea::close_orders() {
  controlling_ = nullptr;
  // Moved out first: orders_ is empty even if one close throws, and the orders left in the local
  // vector are destroyed during unwinding.
  std::vector<std::unique_ptr<WorkAreaOrder>> orders = std::move(orders_);
  orders_.clear();
  for (auto& order : orders) order->close();
}

void WorkArea::commit() {
  if (!table_) return;
  if (!changed_ && !appended_) return;
  // The flags are cleared before the table writes, so a commit that fails is not tried again on
  // the next move; appended is kept to tell the orders whether to insert a key or move an entry.
  // When table_->commit() returns false the orders hear nothing.
  const bool appended = appended_;
  changed_ = appended_ = false;
  if (table_->commit()) {
    for (auto& order : orders_) order->take_key(*table_, appended);
  }
}

void WorkArea::before_change() {
  // Only the first change of a record is noted, and the phantom record never is. An appended
  // record has no entry in any order yet, so nothing is noted for it.
  if (changed_ || table_->on_phantom()) return;
  if (!appended_) {
    for (auto& order : orders_) order->note_old_key(*table_);
  }
  changed_ = true;
}

void WorkArea::write_field(int n, const Value& v) {
  if (table_->on_phantom()) return;
  before_change();
  table_->write_field(n, v);
}

void WorkArea::mark_deleted() {
  if (table_->on_phantom()) return;
  before_change();
  table_->mark_deleted();
}

void WorkArea::write_raw_record(std::string_view bytes) {
  if (table_->on_phantom()) return;
  before_change();
  table_->write_raw_record(bytes);
}

char* WorkArea::record_to_change() {
  if (table_->on_phantom()) return nullptr;
  before_change();
  return table_->record_to_change();
}

void WorkArea::append_blank() {
  // The previous record is committed first, so its key reaches the orders before the blank record
  // becomes current; appended_ alone then makes the next commit insert the new key.
  commit();
  table_->append_blank();
  appended_ = true;
  changed_ = false;
  eof_ = bof_ = found_ = false;
}

void WorkArea::to_phantom() {
  // Record 0 is the phantom record; BOF is left to each caller to set.
  table_->go_to(0);
  eof_ = true;
}

void WorkArea::to_record(std::uint32_t n) {
  table_->go_to(n);
  eof_ = false;
}

void WorkArea::go_to(std::int64_t n) {
  commit();
  found_ = false;
  // Anything out of range, including 0 and negatives, lands on the phantom record with both flags
  // set: with 3 records, go_to(4) gives EOF and BOF true.
  if (n >= 1 && n <= static_cast<std::int64_t>(table_->record_count())) {
    to_record(static_cast<std::uint32_t>(n));
    bof_ = false;
  } else {
    to_phantom();
    bof_ = true;
  }
}

void WorkArea::go_top() {
  commit();
  found_ = false;
  std::uint32_t first = 0;
  if (controlling_) {
    first = controlling_->first_record(*table_);
  } else if (table_->record_count() > 0) {
    first = 1;
  }
  if (first == 0) {
    to_phantom();
    bof_ = true;
  } else {
    to_record(first);
    bof_ = false;
  }
}

void WorkArea::skip(int n) {
  commit();
  found_ = false;
  const bool phantom = table_->on_phantom();
  if (n >= 0) {
    bof_ = false;
    // A forward skip from the phantom record stays there with EOF true and BOF false.
    if (phantom) {
      eof_ = true;
      return;
    }
    if (!controlling_) {
      // In physical order the table steps itself, and a false result from go_to_next marks EOF.
      eof_ = !table_->go_to_next();
      return;
    }
    const std::uint32_t next = controlling_->next_record(*table_);
    if (next == 0) {
      to_phantom();
    } else {
      to_record(next);
    }
    return;
  }
  eof_ = false;
  std::uint32_t previous;
  // Skipping back from the phantom record lands on the last key's record, or on the last record in
  // physical order: with 5 records and no order this gives record 5 with both flags false.
  if (phantom) {
    previous = controlling_ ? controlling_->last_record(*table_) : table_->record_count();
    if (previous == 0) {
      // Nothing before the phantom record of an empty table (or order).
      eof_ = bof_ = true;
      return;
    }
  } else if (controlling_) {
    previous = controlling_->previous_record(*table_);
  } else {
    const std::uint32_t here = table_->record_number();
    // On record 1 there is no previous record.
    previous = here > 1 ? here - 1 : 0;
  }
  if (previous == 0) {
    bof_ = true;  // stays on the first record
    return;
  }
  bof_ = false;
  to_record(previous);
}

bool WorkArea::seek(std::string_view text) {
  commit();
  // controlling_ is dereferenced without a check; WorkAreas::seek raises before reaching here when
  // there is no order.
  return land_seek(controlling_->seek(*table_, text));
}

bool WorkArea::land_seek(std::uint32_t hit) {
  if (hit == 0) {
    to_phantom();
    found_ = false;
  } else {
    to_record(hit);
    found_ = true;
  }
  // BOF is true only for an empty table, whatever the seek found.
  bof_ = table_->record_count() == 0;
  return found_;
}

std::optional<bool> WorkArea::seek_entry(std::string_view key, std::uint32_t record) {
  commit();
  const std::optional<std::uint32_t> hit = controlling_->seek_entry(*table_, key, record);
  // On nullopt the commit has already happened but the pointer has not moved.
  if (!hit) return std::nullopt;
  return land_seek(*hit);
}

void WorkArea::pack() {
  commit();
  table_->pack();
  // After the pack every order is rebuilt from the records that remain, then the pointer goes top.
  for (auto& order : orders_) order->rebuild(*table_);
  go_top();
}

void WorkArea::install_order(std::unique_ptr<WorkAreaOrder> order) {
  commit();
  // The earlier orders are closed first, so the new order is the only one and becomes the
  // controlling one.
  close_orders();
  orders_.push_back(std::move(order));
  controlling_ = orders_.back().get();
  go_top();
}

void WorkArea::clear_orders() {
  commit();
  close_orders();
}

// --------------------------------------------------------------- WorkAreas

WorkAreas::WorkAreas(Services services) : services_(services) {}

WorkAreas::~WorkAreas() = default;

WorkArea& WorkAreas::new_area(int n) {
  // Numbers below 1 become 1, and every missing area up to n is made: area(5) on an empty list
  // makes areas 1 to 5.
  if (n < 1) n = 1;
  while (static_cast<int>(areas_.size()) < n) areas_.push_back(std::make_unique<WorkArea>());
  return *areas_[static_cast<std::size_t>(n - 1)];
}

int WorkAreas::lowest_free() {
  for (std::size_t i = 0; i < areas_.size(); ++i) {
    // With areas 1 and 2 in use and 3 free this gives 3; when all 4 existing areas are in use it
    // gives 5, which area() then makes.
    if (!areas_[i]->in_use()) return static_cast<int>(i + 1);
  }
  return static_cast<int>(areas_.size() + 1);
}

void WorkAreas::select(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  int n = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    // Accumulation stops once n reaches 100000, so a long run of digits cannot overflow, but those
    // digits are still consumed. "  12ab" gives 12; "abc" gives 0, which means the lowest free
    // area.
    if (n < 100000) n = n * 10 + (text[i] - '0');
    ++i;
  }
  select(n);
}

void WorkAreas::select(int n) {
  // Area 0 names the lowest free area.
  current_ = n >= 1 ? n : lowest_free();
  area(current_);
}

bool WorkAreas::use(const std::string& name) {
  FrameGuard frame(services_.frames, "DBUSEAREA");
  WorkArea& here = current();
  const std::string file = with_extension(name, ".dbf");
  // The table open here opened again: the file stays open where it can.
  if (here.in_use() && here.table()->file_name() == file && here.reopen(alias_of(name))) return true;
  here.close();
  std::unique_ptr<TableFile> table = TableFile::open(services_, file);
  // A failed open leaves the current area empty and returns false.
  if (!table) return false;
  here.attach(std::move(table), alias_of(name));
  return true;
}

void WorkAreas::close_area() {
  FrameGuard frame(services_.frames, "DBCLOSEAREA");
  current().close();
}

void WorkAreas::close_all() {
  FrameGuard frame(services_.frames, "DBCLOSEALL");
  for (auto& a : areas_) a->close();
  current_ = 1;
}

void WorkAreas::close_all_at_stop() noexcept {
  // Every area gets its close attempt: one that throws is discarded and the loop carries on with
  // the next.
  for (auto& a : areas_) {
    try {
      a->close();
    } catch (...) {
      a->discard();
    }
  }
  current_ = 1;
}

// Always nullptr after the raise, so when the error handler returns, the caller sees no table.
TableFile* WorkAreas::no_table(const char* operation, int subcode) {
  ErrorRecord error;
  error.subsystem = "DBCMD";
  error.generic_code = 35;
  error.subcode = subcode;
  error.description = "Workarea not in use";
  error.operation = operation;
  services_.errors.raise(error);
  return nullptr;
}

void WorkAreas::go_to(std::int64_t n) {
  FrameGuard frame(services_.frames, "DBGOTO");
  if (require_table("DBGOTO")) current().go_to(n);
}

void WorkAreas::go_top() {
  FrameGuard frame(services_.frames, "DBGOTOP");
  if (require_table("DBGOTOP")) current().go_top();
}

void WorkAreas::skip_in_frame(int n) {
  FrameGuard frame(services_.frames, "DBSKIP");
  // Any count is turned into one step: skip(5) moves one record forward, and skip(-3) moves one
  // record back.
  if (require_table("DBSKIP")) current().skip(n < 0 ? -1 : 1);
}

bool WorkAreas::seek(std::string_view text) {
  FrameGuard frame(services_.frames, "DBSEEK");
  if (!require_table("DBSEEK")) return false;
  WorkArea& here = current();
  // Without a controlling order the error is raised and false is returned before anything is
  // committed or moved.
  if (!here.controlling_order()) {
    ErrorRecord error;
    error.subsystem = "DBFNTX";
    error.generic_code = 36;
    error.subcode = 1201;
    error.description = "Workarea not indexed";
    error.operation = "DBSEEK";
    error.can_default = true;
    services_.errors.raise(error);
    return false;
  }
  return here.seek(text);
}

// ----------------------------------------------------------------- names

std::string alias_of(const std::string& name) {
  // "dir/cr.dbf" gives "CR"; the cut is made at the first dot, so "a.b.dbf" gives "A".
  const std::size_t slash = name.find_last_of('/');
  std::string base = name.substr(slash == std::string::npos ? 0 : slash + 1);
  const std::size_t dot = base.find('.');
  if (dot != std::string::npos) base.resize(dot);
  make_upper(base);
  while (!base.empty() && base.back() == ' ') base.pop_back();
  return base;
}

}  // namespace zolm::store
