#include "import/split_tables.h"

#include "core/text.h"
#include "import/main_lines.h"
#include "import/row_bytes.h"
#include "runtime/names.h"
#include "runtime/run_context.h"
#include "store/table_ops.h"

namespace zolm {

namespace {

// The work areas of the split: the table that receives the rows (de, id, wc,
// and temp while wc is made) in 1, core in 2.
constexpr int kRowsArea = 1;
constexpr int kArticlesArea = 2;

using namespace main_line::split_tables;

struct SplitStep {
  const char* source;    // the list field of `core`
  const char* value;     // the value field of the target
  const char* position;  // the position field of the target
  int first_line;
};

bool first_above_blank(std::string_view text) { return text_greater(trim_right(text), " "); }

// list_values into views of the field, the vector used again.
void split_list(std::string_view field, std::vector<std::string_view>& values) {
  values.clear();
  if (!first_above_blank(field)) return;
  std::string_view rest = field;
  if (!contains(rest, ";")) {
    values.push_back(trim_right(field));
    return;
  }
  while (contains(rest, ";")) {
    const std::int64_t separator = first_position(";", rest);
    values.push_back(substring(rest, 1, separator - 1));
    rest = substring(rest, separator + 2);  // the ";" and the character after it dropped
  }
  if (first_above_blank(rest)) values.push_back(rest);
}

// `de` or `id`: an empty copy of the structure of `au`, opened in area 1.
void copy_people_structure(RunContext& ctx, const std::string& table) {
  store::WorkAreas& areas = ctx.areas;
  areas.select(kRowsArea);
  areas.use("au");
  ctx.files.FERASE(table + ".dbf");
  store::copy_structure(areas, table);
  areas.use(table);
}

// `wc`: "temp.dbf" written from the structure of `au`, its value row renamed
// WC with 60 characters and its position row WCNR; `wc` created from it.
void create_category_table(RunContext& ctx) {
  store::WorkAreas& areas = ctx.areas;
  areas.select(kRowsArea);
  areas.use("au");
  ctx.files.FERASE("sc.dbf");
  ctx.files.FERASE("temp.dbf");
  store::copy_structure_extended(areas, "temp");
  areas.use("temp");
  ctx.frames.line(kLineCategoriesRename);
  areas.go_to(2);
  store::write_field(areas, "FIELD_NAME", Value::of_text("WC"));
  store::write_field(areas, "FIELD_LEN", Value::of_whole(60, 3));
  areas.skip(1);
  store::write_field(areas, "FIELD_NAME", Value::of_text("WCNR"));
  ctx.frames.line(kLineCategoriesCreate);
  store::create_from_structure(areas, "wc", "temp");
}

// One row per value of the step's field of every `core` record, into the
// table open in area 1.
void split_into_table(RunContext& ctx, const SplitStep& step) {
  store::WorkAreas& areas = ctx.areas;
  ctx.frames.line(step.first_line + kLineOpenCore);
  areas.select(kArticlesArea);
  areas.use("core");
  NamedField key_field("NR");
  NamedField list_field(step.source);
  RowField row_key("NR");
  RowField value_field(step.value);
  RowField position_field(step.position);
  RowField* const row_fields[] = {&row_key, &value_field, &position_field};
  for (RowField* field : row_fields) field->find(areas.area(kRowsArea).table());
  // Kept from record to record: the key and the list as copies (the rows
  // are written while `core` stays on its record), the values as views
  // into the list, a row no record holds (see start_row).
  std::string key;
  std::string list;
  std::vector<std::string_view> values;
  std::string scratch;
  while (!areas.eof()) {
    ctx.keyboard.check();
    ctx.frames.line(step.first_line + kLineRecord);
    key.assign(substring(key_field.text(areas), 1, 8));
    list.assign(list_field.text(areas));
    split_list(list, values);
    for (std::size_t k = 0; k < values.size(); ++k) {
      ctx.frames.line(step.first_line + kLineRow);
      areas.select(kRowsArea);
      char* const row = start_row(areas, scratch);
      row_key.put_text(row, key);
      value_field.put_text_cut(row, values[k]);
      position_field.put(row, Value::of_whole(static_cast<std::int64_t>(k) + 1));
      finish_row(areas, row_fields);
      areas.select(kArticlesArea);
    }
    ctx.frames.line(step.first_line + kLineNext);
    areas.skip(1);
  }
}

}  // namespace

std::vector<std::string> list_values(std::string_view field) {
  std::vector<std::string_view> views;
  split_list(field, views);
  return std::vector<std::string>(views.begin(), views.end());
}

void write_split_tables(RunContext& ctx) {
  ctx.frames.line(kLineKeywordsTable);
  copy_people_structure(ctx, "de");
  split_into_table(ctx, {"DE", "AU", "AUNR", kLineKeywordsTable});

  ctx.frames.line(kLineKeywordsPlusTable);
  copy_people_structure(ctx, "id");
  split_into_table(ctx, {"ID", "AU", "AUNR", kLineKeywordsPlusTable});

  ctx.frames.line(kLineCategoriesTable);
  create_category_table(ctx);
  split_into_table(ctx, {"WC", "WC", "WCNR", kLineCategoriesCreate});
}

}  // namespace zolm
