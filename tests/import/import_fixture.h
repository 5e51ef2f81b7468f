// Shared pieces of the import tests: the working tables `data` and `core`
// created empty, and a reader of their records.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/services.h"
#include "store/table_file.h"
#include "store/work_areas.h"
#include "support/scripted_errors.h"
#include "support/table_fixtures.h"

namespace zolm::test {

inline std::vector<store::FieldSpec> data_fields() {
  return {{"DATA", 'C', 210, 0}, {"FIELDN", 'C', 3, 0}};
}

inline std::vector<store::FieldSpec> cs_fields() {
  return {{"NR", 'C', 8, 0}, {"CSNR", 'N', 6, 0}, {"CS", 'C', 254, 0}, {"COUNTRY", 'C', 80, 0}};
}

inline std::vector<store::FieldSpec> csau_fields() {
  return {{"NR", 'C', 8, 0}, {"AFNR", 'N', 6, 0}, {"CSNR", 'N', 6, 0}};
}

// Creates "data.dbf" and "core.dbf" (with "core.dbt") empty, as the table
// creation step leaves them; with people, also "au.dbf", "af.dbf", "em.dbf",
// "cs.dbf" and "csau.dbf".
inline void create_import_tables(Services& services, bool people = false) {
  store::TableFile::create(services, "data.dbf", data_fields());
  store::TableFile::create(services, "core.dbf", core_fields());
  if (!people) return;
  for (const char* name : {"au.dbf", "af.dbf", "em.dbf"}) store::TableFile::create(services, name, au_fields());
  store::TableFile::create(services, "cs.dbf", cs_fields());
  store::TableFile::create(services, "csau.dbf", csau_fields());
}

// Runs the steps one after the other in one set of work areas, closing every
// table after each as the full reset between the steps of the run does.
template <class... Steps>
void run_steps(Services& services, Steps... steps) {
  store::WorkAreas areas(services);
  ((steps(areas), areas.close_all()), ...);
}

// Every record of a table as field name -> value text (numbers as their
// stored digits), in record order.
struct Row {
  std::vector<std::string> names;
  std::vector<Value> values;
  const Value& operator[](const std::string& name) const {
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (names[i] == name) return values[i];
    }
    static const Value none;
    return none;
  }
};

inline std::vector<Row> read_rows(Services& services, const std::string& file) {
  std::vector<Row> rows;
  std::unique_ptr<store::TableFile> t = store::TableFile::open(services, file);
  if (!t) return rows;
  for (std::uint32_t r = 1; r <= t->record_count(); ++r) {
    t->go_to(r);
    Row row;
    for (std::size_t f = 0; f < t->fields().size(); ++f) {
      row.names.push_back(t->fields()[f].name);
      row.values.push_back(t->read_field(static_cast<int>(f) + 1));
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

inline std::string pad(std::string s, std::size_t width) {
  s.resize(width, ' ');
  return s;
}

// The lines of a CR LF text as the fixed-width import sees them.
inline std::vector<std::string> lines_of(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(bytes.substr(start));
      break;
    }
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// The tag and the text of a line as the line import splits it.
inline std::string tag_of(const std::string& line) { return pad(line.substr(0, 3), 3); }
inline std::string text_of(const std::string& line) { return pad(line.size() > 3 ? line.substr(3) : "", 210); }

// The article key of the k-th article: "n" followed by k.
inline std::string article_key(std::size_t k) {
  std::string key = "n";
  key += std::to_string(k);
  return key;
}

// A number field's stored digits: right-aligned in its width.
inline std::string pad_left(const std::string& s, std::size_t width) {
  return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

// Every record of a table as field name -> the field's bytes as stored, in
// record order.
inline std::vector<std::map<std::string, std::string>> read_raw_rows(Services& services,
                                                                      const std::string& file) {
  std::vector<std::map<std::string, std::string>> rows;
  std::unique_ptr<store::TableFile> t = store::TableFile::open(services, file);
  if (!t) return rows;
  for (std::uint32_t r = 1; r <= t->record_count(); ++r) {
    t->go_to(r);
    std::map<std::string, std::string> row;
    for (std::size_t f = 0; f < t->fields().size(); ++f) {
      row[t->fields()[f].name] = std::string(t->field_bytes(static_cast<int>(f) + 1));
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// One line of the line table, as the line import leaves it.
struct TaggedLine {
  std::string tag;   // "PT ", "CR ", "   ", ...
  std::string text;  // DATA
};

// Appends the lines to "data.dbf".
inline void append_lines(Services& services, const std::vector<TaggedLine>& lines) {
  std::unique_ptr<store::TableFile> data = store::TableFile::open(services, "data.dbf");
  for (const TaggedLine& line : lines) {
    data->append_blank();
    data->write_field(data->field_number("DATA"), Value::of_text(line.text));
    data->write_field(data->field_number("FIELDN"), Value::of_text(line.tag));
  }
  data->close();
}

// Appends one record per entry to "core.dbf", its fields written from the
// texts given (memo AB included).
using CoreRecord = std::vector<std::pair<std::string, std::string>>;
inline void append_core(Services& services, const std::vector<CoreRecord>& records) {
  std::unique_ptr<store::TableFile> core = store::TableFile::open(services, "core.dbf");
  for (const CoreRecord& record : records) {
    core->append_blank();
    for (const auto& [field, text] : record) core->write_field(core->field_number(field), Value::of_text(text));
  }
  core->close();
}

}  // namespace zolm::test
