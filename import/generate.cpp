#include "import/generate.h"

#include "platform/file.h"
#include "runtime/full_reset.h"
#include "store/schemas.h"
#include "store/table_ops.h"

namespace zolm {

namespace {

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
  store::append_structure_rows(areas, store::data_rows());
  run.frames.line(3);
  store::create_from_structure(areas, "data", "temp");

  run.frames.line(4);
  empty_temp(run);
  run.frames.line(5);
  store::append_structure_rows(areas, store::people_rows());
  run.frames.line(6);
  store::create_from_structure(areas, "au", "temp");
  run.frames.line(7);
  store::create_from_structure(areas, "af", "temp");
  run.frames.line(8);
  store::create_from_structure(areas, "em", "temp");

  run.frames.line(9);
  empty_temp(run);
  run.frames.line(10);
  store::append_structure_rows(areas, store::address_rows());
  run.frames.line(11);
  store::create_from_structure(areas, "cs", "temp");

  run.frames.line(12);
  empty_temp(run);
  run.frames.line(13);
  store::append_structure_rows(areas, store::cited_reference_rows());
  run.frames.line(14);
  store::create_from_structure(areas, "cr", "temp");

  run.frames.line(15);
  empty_temp(run);
  run.frames.line(16);
  store::append_structure_rows(areas, store::article_rows());
  run.frames.line(17);
  store::create_from_structure(areas, "core", "temp");

  run.frames.line(18);
  empty_temp(run);
  run.frames.line(19);
  store::append_structure_rows(areas, store::author_address_rows());
  run.frames.line(20);
  store::create_from_structure(areas, "csau", "temp");

  run.frames.line(21);
  platform::erase_file("temp.dbf");
  run.frames.line(22);
  full_reset(run);
}

}  // namespace zolm
