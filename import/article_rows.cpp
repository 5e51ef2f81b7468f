/*
 * Maps each trimmed NR key to the first record of its run and whether that run is its only one,
 * built by one record-order pass over the current area's table at the first question. The same
 * pass clears plain_names when the name field holds a byte below the blank.
 */
#include "import/article_rows.h"

#include "core/text.h"

namespace zolm {

std::optional<std::uint32_t> ArticleRows::first_row(store::WorkAreas& areas, std::string_view nr) {
  if (!read_) read(areas);
  if (!usable_) return std::nullopt;
  const auto it = runs_.find(std::string(trim_right(nr)));
  // A key absent from the map has no rows, distinct from nullopt.
  if (it == runs_.end()) return 0;
  if (!it->second.whole) return std::nullopt;
  return it->second.first;
}

void ArticleRows::read(store::WorkAreas& areas) {
  read_ = true;
  store::WorkArea& area = areas.current();
  store::TableFile* table = area.table();
  if (table == nullptr) return;
  const int nr = table->field_number("NR");
  if (nr == 0 || table->fields()[static_cast<std::size_t>(nr - 1)].type != 'C') return;
  usable_ = true;
  const int name = name_field_.empty() ? 0 : table->field_number(name_field_);
  plain_names_ = name != 0 && table->fields()[static_cast<std::size_t>(name - 1)].type == 'C';
  // Straight through the table, then back to the area's record.
  area.commit();
  const std::uint32_t here = table->record_number();
  const std::uint32_t count = table->record_count();
  std::string previous;
  for (std::uint32_t r = 1; r <= count; ++r) {
    if (r % 4096 == 0) areas.services().keyboard.check();
    table->go_to(r);
    if (plain_names_) {
      // The bytes after the text are blanks.
      for (const char c : trim_right(table->field_bytes(name))) {
        if (static_cast<unsigned char>(c) < ' ') plain_names_ = false;
      }
    }
    const std::string_view key = trim_right(table->field_bytes(nr));
    // Equal neighbouring keys continue one run; a key seen again after another key marks its run
    // not whole.
    if (r > 1 && key == previous) continue;
    previous.assign(key);
    const auto [it, fresh] = runs_.try_emplace(previous, Run{r, true});
    if (!fresh) it->second.whole = false;
  }
  table->go_to(here);
}

}  // namespace zolm
