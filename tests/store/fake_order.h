// An index order kept in memory over the first field of a table, for testing
// how the work area drives the order hooks. It logs every call.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "store/work_area_order.h"
#include "store/table_file.h"

namespace zolm::test {

// Keeps a list of (first-field text, record number) pairs sorted by key, with equal keys in the
// order they were placed, and answers the work area's order hooks from it. The constructor and
// rebuild read every record and then return the table to its current record. For a changed record,
// note_old_key must run before take_key, because take_key uses the key it remembered to find the
// stale entry. Moves find the current record's entry by its present key and number, and give 0
// when there is no entry or neighbour.
class FakeOrder final : public store::WorkAreaOrder {
 public:
  // Builds over every record of the table, equal keys in record order.
  explicit FakeOrder(store::TableFile& table, std::vector<std::string>* log = nullptr) : log_(log) {
    rebuild_entries(table);
  }

  const std::string& file_name() const override { return name_; }

  void note_old_key(store::TableFile& table) override {
    old_key_ = key_of(table);
    record("note " + std::to_string(table.record_number()) + " " + old_key_);
  }
  void take_key(store::TableFile& table, bool appended) override {
    const std::uint32_t rec = table.record_number();
    const std::string key = key_of(table);
    record(std::string(appended ? "append " : "change ") + std::to_string(rec) + " " + key);
    if (!appended) {
      // An unchanged key keeps its entry where it stands, so it does not move behind its equal
      // keys.
      if (key == old_key_) return;
      // Only an entry with the noted key and this record is erased; if none matches, the new entry
      // is still inserted.
      auto it = std::find(entries_.begin(), entries_.end(), std::make_pair(old_key_, rec));
      if (it != entries_.end()) entries_.erase(it);
    }
    // After every equal key.
    auto at = std::upper_bound(entries_.begin(), entries_.end(), key,
                               [](const std::string& k, const Entry& e) { return k < e.first; });
    // With entries (a,1),(b,2), record 3 with key a goes between them: (a,1),(a,3),(b,2).
    entries_.insert(at, Entry{key, rec});
  }
  std::uint32_t first_record(store::TableFile&) override {
    return entries_.empty() ? 0 : entries_.front().second;
  }
  std::uint32_t last_record(store::TableFile&) override {
    return entries_.empty() ? 0 : entries_.back().second;
  }
  std::uint32_t next_record(store::TableFile& table) override {
    const auto i = position(table);
    // If the record's key changed and take_key has not yet run, position finds nothing and this
    // gives 0.
    return i != npos && i + 1 < entries_.size() ? entries_[i + 1].second : 0;
  }
  std::uint32_t previous_record(store::TableFile& table) override {
    const auto i = position(table);
    return i != npos && i > 0 ? entries_[i - 1].second : 0;
  }
  std::uint32_t seek(store::TableFile&, std::string_view text) override {
    for (const Entry& e : entries_) {
      // The first entry whose prefix is not below the text decides: seeking "CHE" over
      // "CHEM","PHYSICS" gives CHEM's record, and seeking "MATH" over the same entries gives 0.
      if (e.first.compare(0, text.size(), text) >= 0) {
        return e.first.compare(0, text.size(), text) == 0 ? e.second : 0;
      }
    }
    return 0;
  }
  std::optional<std::uint32_t> seek_entry(store::TableFile&, std::string_view key, std::uint32_t rec) override {
    // Entries compare by key, then record number.
    if (!std::is_sorted(entries_.begin(), entries_.end())) return std::nullopt;
    auto it = std::lower_bound(entries_.begin(), entries_.end(), Entry{std::string(key), rec});
    // Gives the record of the first entry with this key at or after rec, or 0 when the key is
    // absent.
    return it != entries_.end() && it->first == key ? it->second : 0;
  }
  void rebuild(store::TableFile& table) override {
    record("rebuild");
    rebuild_entries(table);
  }
  void close() override { record("close"); }

  std::vector<std::uint32_t> sequence() const {
    std::vector<std::uint32_t> out;
    for (const Entry& e : entries_) out.push_back(e.second);
    return out;
  }

 private:
  using Entry = std::pair<std::string, std::uint32_t>;
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  static std::string key_of(store::TableFile& table) { return table.read_field(1).text; }

  void rebuild_entries(store::TableFile& table) {
    entries_.clear();
    // go_to moves the table, so the current record is saved here and restored below.
    const std::uint32_t here = table.record_number();
    for (std::uint32_t r = 1; r <= table.record_count(); ++r) {
      table.go_to(r);
      entries_.emplace_back(key_of(table), r);
    }
    table.go_to(here);
    // Records were added in ascending order, so the stable sort leaves equal keys in record order.
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& a, const Entry& b) { return a.first < b.first; });
  }
  std::size_t position(store::TableFile& table) {
    const Entry me{key_of(table), table.record_number()};
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      if (entries_[i] == me) return i;
    }
    return npos;
  }
  void record(const std::string& line) {
    if (log_) log_->push_back(line);
  }

  std::string name_ = "fake.ntx";
  std::vector<std::string>* log_;
  std::vector<Entry> entries_;
  // Set by note_old_key and read by the next take_key.
  std::string old_key_;
};

}  // namespace zolm::test
