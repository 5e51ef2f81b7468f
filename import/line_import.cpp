#include "import/line_import.h"

#include "import/field_read.h"
#include "import/open_emptied.h"
#include "store/sdf_import.h"
#include "store/table_ops.h"

namespace zolm {

void import_lines(store::WorkAreas& areas) {
  open_emptied(areas, 1, "data");

  store::import_sdf(areas, "data2.txt");

  areas.go_top();
  // Every tag is taken before any text is shifted: two runs, in this order.
  store::evaluate(areas, "MAIN", [&] {
    store::write_field(areas, "FIELDN", Value::of_text(read_named_field(areas, "DATA").text.substr(0, 3)));
  });
  store::evaluate(areas, "MAIN", [&] {
    const std::string text = read_named_field(areas, "DATA").text;
    store::write_field(areas, "DATA", Value::of_text(text.size() > 3 ? text.substr(3) : std::string()));
  });
  areas.go_top();
}

}  // namespace zolm
