// Where each article's rows stand in a table of the people passes (`af`,
// `au`): pass 2 appends them article by article, so the rows of one article
// are mostly one run of records.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "store/work_areas.h"

namespace zolm {

// Read once from the current area's table at the first question, by the
// field `NR` (without trailing blanks); the table must not change while
// this is asked.
class ArticleRows {
 public:
  // The first record of the article's rows, 0 when the table holds none.
  // nullopt when they are not one run of records, or the table has no
  // character field `NR`: the caller then passes every row.
  std::optional<std::uint32_t> first_row(store::WorkAreas& areas, std::string_view nr);

 private:
  struct Run {
    std::uint32_t first = 0;
    bool whole = true;  // no other run of the same article
  };
  void read(store::WorkAreas& areas);

  bool read_ = false;
  bool usable_ = false;
  std::unordered_map<std::string, Run> runs_;
};

}  // namespace zolm
