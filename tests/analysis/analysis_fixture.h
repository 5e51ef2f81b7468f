// Shared pieces of the analysis tests: a run on a memory console with
// scripted errors, in a scratch folder, with the import's tables (`wc`,
// `core`, `au`, `cr`) written directly.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "import/import_fixture.h"
#include "platform/memory_console.h"
#include "runtime/run_context.h"
#include "store/table_file.h"
#include "support/scripted_errors.h"
#include "support/table_fixtures.h"
#include "support/temp_dir.h"

namespace zolm::test {

inline std::vector<store::FieldSpec> wc_fields() {
  return {{"NR", 'C', 8, 0}, {"WC", 'C', 60, 0}, {"WCNR", 'N', 4, 0}};
}

inline std::vector<store::FieldSpec> cr_fields() {
  return {{"NR", 'C', 8, 0},  {"CR", 'C', 254, 0},       {"RAU", 'C', 254, 0},
          {"RPY", 'N', 5, 0}, {"JOURNALCR", 'C', 40, 0}, {"DOI", 'C', 90, 0}};
}

// One record: field name -> value (fields not named stay blank).
using Record = std::map<std::string, Value>;

// Creates the table (replacing a file of that name) with these records.
inline void write_table(const std::string& name, const std::vector<store::FieldSpec>& fields,
                        const std::vector<Record>& records) {
  TestServices s;
  std::unique_ptr<store::TableFile> t = store::TableFile::create(s.services, name, fields);
  ASSERT_TRUE(t);
  for (const Record& r : records) {
    t->append_blank();
    for (const auto& [field, value] : r) {
      const int n = t->field_number(field);
      ASSERT_NE(n, 0) << field;
      t->write_field(n, value);
    }
  }
  t->close();
  ASSERT_TRUE(s.errors.raised.empty());
}

inline Value text(const std::string& t) { return Value::of_text(t); }
inline Value whole(std::int64_t n) { return Value::of_whole(n); }

// `cr` with, for each year, that many references (in an order that mixes the
// years), plus references without a year.
inline void write_cited_years(const std::map<std::int64_t, int>& counts, int without_year = 0) {
  std::vector<Record> records;
  for (int round = 0;; ++round) {
    bool any = false;
    for (auto it = counts.rbegin(); it != counts.rend(); ++it) {
      if (round < it->second) {
        records.push_back({{"NR", text("n1")}, {"RPY", whole(it->first)}});
        any = true;
      }
    }
    if (round < without_year) {
      records.push_back({{"NR", text("n1")}});
      any = true;
    }
    if (!any) break;
  }
  write_table("cr", cr_fields(), records);
}

// A memory console that remembers the screen as it stood when the year-window
// form first read a key from the console, and how much of its key script was
// still unread when the year-window text first appeared.
class FormWatchingConsole final : public platform::ConsoleBackend {
 public:
  platform::MemoryConsole inner{25, 80};

  struct Snapshot {
    std::vector<std::string> rows;
    std::vector<std::vector<unsigned char>> attributes;
    int cursor_row = -1;
    int cursor_col = -1;
    bool cursor_visible = false;
  };
  bool snapshot_taken = false;
  Snapshot snapshot;
  long unread_when_shown = -1;  // -1: the text never appeared

  std::string shown_row(int row) const {
    std::string s;
    for (int col = 0; col < inner.cols(); ++col) s += static_cast<char>(inner.shown(row, col).byte);
    return s;
  }

  int rows() const override { return inner.rows(); }
  int cols() const override { return inner.cols(); }
  void draw(int row, int col, const platform::Cell* cells, int n) override {
    inner.draw(row, col, cells, n);
    if (unread_when_shown < 0 && shown_row(2).rfind("The user can specify", 0) == 0) {
      unread_when_shown = static_cast<long>(inner.pending_input());
    }
  }
  void place_cursor(int row, int col, bool visible) override { inner.place_cursor(row, col, visible); }
  void flush() override {}
  platform::InputEvent read_input(int timeout_ms) override {
    if (!snapshot_taken && shown_row(15).rfind(" Initial year?", 0) == 0) take_snapshot();
    return inner.read_input(timeout_ms);
  }
  bool input_ended() const override { return inner.input_ended(); }
  int take_break() override { return inner.take_break(); }
  void release() override {}

 private:
  void take_snapshot() {
    snapshot_taken = true;
    for (int r = 0; r < inner.rows(); ++r) {
      snapshot.rows.push_back(shown_row(r));
      std::vector<unsigned char> attrs;
      for (int c = 0; c < inner.cols(); ++c) attrs.push_back(inner.shown(r, c).attribute);
      snapshot.attributes.push_back(attrs);
    }
    snapshot.cursor_row = inner.shown_cursor_row();
    snapshot.cursor_col = inner.shown_cursor_col();
    snapshot.cursor_visible = inner.shown_cursor_visible();
  }
};

// A run in a scratch folder: console output off (as the import leaves it),
// errors answered from a script, keyboard checks at every call.
struct AnalysisRun {
  TempDir dir;
  ScriptedErrors errors;
  platform::MemoryConsole* console = nullptr;
  std::unique_ptr<RunContext> ctx;

  explicit AnalysisRun(std::unique_ptr<platform::ConsoleBackend> backend = nullptr) {
    if (!backend) {
      auto memory = std::make_unique<platform::MemoryConsole>(25, 80);
      console = memory.get();
      backend = std::move(memory);
    }
    ctx = std::make_unique<RunContext>(std::move(backend));
    ctx->errors = &errors;
    ctx->settings.console = false;
    ctx->keyboard.set_check_interval(std::chrono::milliseconds(0));
  }

  // Every record of a table, read back after the step.
  std::vector<Row> rows(const std::string& file) {
    TestServices s;
    return read_rows(s.services, file);
  }
};

// The raw bytes of one field of every record, in record order (numbers as
// stored: right-aligned digits, blanks when never written).
inline std::vector<std::string> raw_field(const std::string& file, const std::string& field) {
  TestServices s;
  std::vector<std::string> out;
  std::unique_ptr<store::TableFile> t = store::TableFile::open(s.services, file);
  if (!t) return out;
  const int n = t->field_number(field);
  for (std::uint32_t r = 1; r <= t->record_count(); ++r) {
    t->go_to(r);
    out.emplace_back(t->field_bytes(n));
  }
  return out;
}

}  // namespace zolm::test
