#include "import/generate.h"

#include "platform/file.h"
#include "runtime/full_reset.h"
#include "store/schemas.h"
#include "store/table_ops.h"

namespace zolm {

namespace {

// Appends one row per field to the structure table open in the current area:
// name and type letter as given (lower case), the width in FIELD_LEN, which
// stays blank for the memo row.
void append_rows(RunContext& run, const std::vector<store::StructureRow>& rows) {
  store::WorkAreas& areas = run.areas;
  for (const store::StructureRow& row : rows) {
    store::append_blank(areas);
    store::write_field(areas, "FIELD_NAME", Value::of_text(std::string(row.name)));
    store::write_field(areas, "FIELD_TYPE", Value::of_text(std::string(row.type)));
    if (row.length != 0) store::write_field(areas, "FIELD_LEN", Value::of_whole(row.length, 3));
  }
}

// Opens temp in area 1, marks every row deleted and packs it empty.
void empty_temp(RunContext& run) {
  store::WorkAreas& areas = run.areas;
  areas.use("temp");
  store::evaluate(areas, "GENERATE", [&areas] { store::mark_deleted(areas); });
  store::pack(areas);
}

}  // namespace

void GENERATE(RunContext& run) {
  FrameGuard routine(run.frames, "GENERATE", true);
  store::WorkAreas& areas = run.areas;

  run.frames.line(1);
  store::create_structure_table(areas, "temp");
  run.frames.line(2);
  append_rows(run, store::data_rows());
  run.frames.line(3);
  store::create_from_structure(areas, "data", "temp");

  run.frames.line(4);
  empty_temp(run);
  run.frames.line(5);
  append_rows(run, store::people_rows());
  run.frames.line(6);
  store::create_from_structure(areas, "au", "temp");
  run.frames.line(7);
  store::create_from_structure(areas, "af", "temp");
  run.frames.line(8);
  store::create_from_structure(areas, "em", "temp");

  run.frames.line(9);
  empty_temp(run);
  run.frames.line(10);
  append_rows(run, store::address_rows());
  run.frames.line(11);
  store::create_from_structure(areas, "cs", "temp");

  run.frames.line(12);
  empty_temp(run);
  run.frames.line(13);
  append_rows(run, store::cited_reference_rows());
  run.frames.line(14);
  store::create_from_structure(areas, "cr", "temp");

  run.frames.line(15);
  empty_temp(run);
  run.frames.line(16);
  append_rows(run, store::article_rows());
  run.frames.line(17);
  store::create_from_structure(areas, "core", "temp");

  run.frames.line(18);
  empty_temp(run);
  run.frames.line(19);
  append_rows(run, store::author_address_rows());
  run.frames.line(20);
  store::create_from_structure(areas, "csau", "temp");

  run.frames.line(21);
  platform::erase_file("temp.dbf");
  run.frames.line(22);
  full_reset(run);
}

}  // namespace zolm
