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
  NamedField data("DATA");
  NamedField fieldn("FIELDN");
  store::evaluate(areas, "MAIN", [&] {
    fieldn.write(areas, Value::of_text(std::string(data.text(areas).substr(0, 3))));
  });
  store::evaluate(areas, "MAIN", [&] {
    const std::string_view text = data.text(areas);
    data.write(areas, Value::of_text(std::string(text.size() > 3 ? text.substr(3) : std::string_view())));
  });
  areas.go_top();
}

}  // namespace zolm
