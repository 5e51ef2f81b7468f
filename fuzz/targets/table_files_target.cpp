#include <algorithm>
#include <cstdlib>

#include "fuzz/targets/fuzz_support.h"
#include "fuzz/targets/fuzz_targets.h"
#include "store/table_file.h"
#include "support/table_consistency.h"

namespace zolm::fuzz {

namespace {

// Every field of every record (at most a few thousand), deleted or not.
void read_all(store::TableFile& table) {
  const std::uint32_t count = std::min<std::uint32_t>(table.record_count(), 4000);
  const int fields = static_cast<int>(table.fields().size());
  for (std::uint32_t r = 1; r <= count; ++r) {
    table.go_to(r);
    table.is_deleted();
    table.raw_record();
    for (int f = 1; f <= fields; ++f) table.read_field(f);
  }
}

// A value of the field's type, made from the input.
Value value_for(const store::Field& field, std::string_view input) {
  const std::string text(input.substr(0, std::min<std::size_t>(input.size(), 700)));
  if (field.type == 'N') return Value::of_whole(static_cast<long long>(text.size()) * 37 - 900, 6);
  return Value::of_text(text);
}

}  // namespace

// The input: two bytes giving the length of the table file's bytes, those
// bytes, and the rest as its memo file.
void table_files(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return;
  const std::string_view input = bytes_of(data + 2, size - 2);
  const std::size_t split = (data[0] | (data[1] << 8)) % (input.size() + 1);
  put_file("t.dbf", input.substr(0, split));
  put_file("t.dbt", input.substr(split));
  FuzzServices s;
  bool appended = false;
  try {
    std::unique_ptr<store::TableFile> table = store::TableFile::open(s.services, "t.dbf");
    if (!table) return;
    read_all(*table);
    table->append_blank();
    appended = true;
    for (int f = 1; f <= static_cast<int>(table->fields().size()); ++f) {
      table->write_field(f, value_for(table->fields()[static_cast<std::size_t>(f - 1)], input));
    }
    table->go_to(1);
    table->mark_deleted();
    table->pack();
    read_all(*table);
    table->close();
  } catch (const RunStop&) {
    // Quit at an error that offers nothing else: the table closed quietly.
  }
  if (!appended) return;
  // Once a record was appended, the close wrote the header: whatever the file
  // held, it now counts its whole records. (The memo file is the input's.)
  std::filesystem::remove("t.dbt");
  const std::string faults = test::byte_faults(".");
  if (!faults.empty()) {
    std::fputs(faults.c_str(), stderr);
    std::abort();
  }
}

}  // namespace zolm::fuzz
