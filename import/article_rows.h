// Where each article's rows stand in a table of the people passes (`af`,
// `au`): pass 2 appends them article by article, so the rows of one article
// are mostly one run of records.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "store/work_areas.h"

namespace zolm {

// Read once from the current area's table at the first question, by the
// field `NR` (without trailing blanks); the table must not change while
// this is asked.
class ArticleRows {
 public:
  ArticleRows() = default;
  // Also notes, in the same pass, whether the character field of that name
  // holds a byte below the blank in any row.
  explicit ArticleRows(std::string name_field) : name_field_(std::move(name_field)) {}

  // The first record of the article's rows, 0 when the table holds none.
  // nullopt when they are not one run of records, or the table has no
  // character field `NR`: the caller then passes every row.
  std::optional<std::uint32_t> first_row(store::WorkAreas& areas, std::string_view nr);

  // Once first_row was asked: true when the table has the name field and no
  // row's text in it holds a byte below the blank.
  bool plain_names() const { return plain_names_; }

 private:
  struct Run {
    std::uint32_t first = 0;
    bool whole = true;  // no other run of the same article
  };
  void read(store::WorkAreas& areas);

  std::string name_field_;
  bool read_ = false;
  bool usable_ = false;
  bool plain_names_ = false;
  std::unordered_map<std::string, Run> runs_;
};

}  // namespace zolm
