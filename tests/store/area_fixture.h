// A scratch folder with work areas over scripted errors, and small helpers to
// make and fill tables for the work-area and table-operation tests.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "store/table_file.h"
#include "store/table_ops.h"
#include "store/work_areas.h"
#include "support/scripted_errors.h"
#include "support/temp_dir.h"

namespace zolm::test {

class AreaTest : public ::testing::Test {
 protected:
  // Creates name.dbf with the fields and n records whose first field (C)
  // holds "r1", "r2", ..., and opens it in the current area.
  void make_table(const std::string& name, const std::vector<store::FieldSpec>& fields, int n) {
    auto table = store::TableFile::create(ts.services, name + ".dbf", fields);
    ASSERT_NE(table, nullptr);
    areas.current().attach(std::move(table), store::alias_of(name));
    for (int i = 1; i <= n; ++i) {
      store::append_blank(areas);
      areas.current().write_field(1, Value::of_text(std::string("r").append(std::to_string(i))));
    }
    areas.close_area();
    ASSERT_TRUE(areas.use(name));
  }
  void make_table(const std::string& name, int n) {
    make_table(name, {{"NAME", 'C', 4, 0}, {"NUM", 'N', 4, 0}}, n);
  }
  // The first field of the current record, trailing blanks removed.
  std::string name_here() {
    std::string s = areas.current().read_field(1).text;
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
  // The first field of every record in physical order, read from the file.
  std::vector<std::string> names_in_file(const std::string& file) {
    const std::string bytes = read_file(dir.path() / file);
    const std::uint16_t header = static_cast<unsigned char>(bytes[8]) | static_cast<unsigned char>(bytes[9]) << 8;
    const std::uint16_t length = static_cast<unsigned char>(bytes[10]) | static_cast<unsigned char>(bytes[11]) << 8;
    const std::uint32_t count = static_cast<unsigned char>(bytes[4]) | static_cast<unsigned char>(bytes[5]) << 8;
    std::vector<std::string> out;
    for (std::uint32_t r = 0; r < count; ++r) {
      std::string s = bytes.substr(header + r * length, length);
      std::string first = s.substr(1, 4);
      while (!first.empty() && first.back() == ' ') first.pop_back();
      out.push_back((s[0] == '*' ? "*" : "") + first);
    }
    return out;
  }

  TempDir dir;
  TestServices ts;
  store::WorkAreas areas{ts.services};
};

}  // namespace zolm::test
