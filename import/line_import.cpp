#include "import/line_import.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>

#include "import/open_emptied.h"
#include "runtime/names.h"
#include "store/sdf_import.h"
#include "store/table_ops.h"

namespace zolm {

namespace {

constexpr std::size_t kTagLength = 3;

// Where `DATA` and `FIELDN` stand in a record of the line table.
struct LineLayout {
  std::size_t data_offset = 0;
  std::size_t data_width = 0;
  std::size_t tag_offset = 0;
  std::size_t tag_width = 0;
};

// The layout when the current table has both fields as character fields;
// nothing otherwise.
std::optional<LineLayout> line_layout(store::WorkAreas& areas) {
  store::TableFile* table = areas.current().table();
  if (table == nullptr) return std::nullopt;
  const int data = table->field_number("DATA");
  const int tag = table->field_number("FIELDN");
  if (data == 0 || tag == 0) return std::nullopt;
  const store::Field& d = table->fields()[static_cast<std::size_t>(data - 1)];
  const store::Field& t = table->fields()[static_cast<std::size_t>(tag - 1)];
  if (d.type != 'C' || t.type != 'C') return std::nullopt;
  return LineLayout{static_cast<std::size_t>(d.offset), static_cast<std::size_t>(d.width),
                    static_cast<std::size_t>(t.offset), static_cast<std::size_t>(t.width)};
}

// The tag taken and the text shifted in the bytes of one imported line: the
// first three characters of `DATA` go to `FIELDN` (blank-padded, cut to its
// width), and `DATA` keeps the rest, blank-padded. The tag is taken before
// the text moves.
void split_line(const LineLayout& layout, std::span<char> record) {
  char* data = record.data() + layout.data_offset;
  if (layout.data_width >= kTagLength && layout.tag_width >= kTagLength) {
    // Both wide enough for a whole tag, as the line table is made: copies of
    // a known length.
    char* field = record.data() + layout.tag_offset;
    std::memcpy(field, data, kTagLength);
    std::memset(field + kTagLength, ' ', layout.tag_width - kTagLength);
    const std::size_t kept = layout.data_width - kTagLength;
    std::memmove(data, data + kTagLength, kept);
    std::memcpy(data + kept, "   ", kTagLength);
    return;
  }
  char tag[kTagLength];
  const std::size_t tag_length = std::min(kTagLength, layout.data_width);
  std::memcpy(tag, data, tag_length);
  char* field = record.data() + layout.tag_offset;
  const std::size_t tag_take = std::min(tag_length, layout.tag_width);
  std::memcpy(field, tag, tag_take);
  std::memset(field + tag_take, ' ', layout.tag_width - tag_take);
  const std::size_t kept = layout.data_width - tag_length;
  std::memmove(data, data + tag_length, kept);
  std::memset(data + kept, ' ', tag_length);
}

// The same through the fields by name, in two runs over the table: every tag
// first, then every text. For a line table without the two character fields,
// whose names then raise their errors as any expression's would.
void split_lines_by_field(store::WorkAreas& areas) {
  NamedField data("DATA");
  NamedField fieldn("FIELDN");
  store::evaluate(areas, "MAIN", [&] {
    fieldn.write(areas, Value::of_text(std::string(data.text(areas).substr(0, kTagLength))));
  });
  store::evaluate(areas, "MAIN", [&] {
    const std::string_view text = data.text(areas);
    data.write(areas, Value::of_text(std::string(text.size() > kTagLength ? text.substr(kTagLength)
                                                                           : std::string_view())));
  });
}

}  // namespace

void import_lines(store::WorkAreas& areas) {
  open_emptied(areas, 1, "data");

  // Each line is split as it is appended, so the table is written once.
  if (const std::optional<LineLayout> layout = line_layout(areas)) {
    store::import_sdf(areas, "data2.txt", [&](std::span<char> record) { split_line(*layout, record); });
  } else {
    store::import_sdf(areas, "data2.txt");
    areas.go_top();
    split_lines_by_field(areas);
  }
  areas.go_top();
}

}  // namespace zolm
