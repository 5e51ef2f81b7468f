// Shared pieces of the import tests: the working tables `data` and `core`
// created empty, and a reader of their records.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/services.h"
#include "store/table_file.h"
#include "support/scripted_errors.h"
#include "support/table_fixtures.h"

namespace zolm::test {

inline std::vector<store::FieldSpec> data_fields() {
  return {{"DATA", 'C', 210, 0}, {"FIELDN", 'C', 3, 0}};
}

// Creates "data.dbf" and "core.dbf" (with "core.dbt") empty, as the table
// creation step leaves them.
inline void create_import_tables(Services& services) {
  store::TableFile::create(services, "data.dbf", data_fields());
  store::TableFile::create(services, "core.dbf", core_fields());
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

}  // namespace zolm::test
