/*
 * Builds the import's working tables from the structure table "temp". For each group, temp is
 * emptied, filled with that group's field rows and used as the layout of one or more tables; `au`,
 * `af` and `em` share one layout. Each step first records its statement line in GENERATE's frame,
 * so a cancel or Quit trace names the step it stopped in. After `csau` is made, "temp.dbf" is
 * erased and the full reset runs.
 */
#include "import/generate.h"

#include "import/generate_lines.h"
#include "platform/file.h"
#include "runtime/full_reset.h"
#include "store/schemas.h"
#include "store/table_ops.h"

namespace zolm {

namespace {

using namespace generate_line;

// Opens temp in area 1, marks every row deleted and packs it empty.
void empty_temp(RunContext& run) {
  store::WorkAreas& areas = run.areas;
  // Every row is marked deleted and then packed away, so the next group's rows do not land beside
  // the previous group's.
  areas.use("temp");
  store::evaluate(areas, "GENERATE", [&areas] { store::mark_deleted(areas); });
  store::pack(areas);
}

}  // namespace

void GENERATE(RunContext& run) {
  FrameGuard routine(run.frames, "GENERATE", true);
  store::WorkAreas& areas = run.areas;

  run.frames.line(kLineCreateStructure);
  store::create_structure_table(areas, "temp");
  run.frames.line(kLineDataRows);
  store::append_structure_rows(areas, store::data_rows());
  run.frames.line(kLineCreateData);
  store::create_from_structure(areas, "data", "temp");

  run.frames.line(kLineEmptyForPeople);
  empty_temp(run);
  run.frames.line(kLinePeopleRows);
  store::append_structure_rows(areas, store::people_rows());
  run.frames.line(kLineCreateAu);
  // The three people tables are made from one filling of temp, so they get identical fields.
  store::create_from_structure(areas, "au", "temp");
  run.frames.line(kLineCreateAf);
  store::create_from_structure(areas, "af", "temp");
  run.frames.line(kLineCreateEm);
  store::create_from_structure(areas, "em", "temp");

  run.frames.line(kLineEmptyForAddresses);
  empty_temp(run);
  run.frames.line(kLineAddressRows);
  store::append_structure_rows(areas, store::address_rows());
  run.frames.line(kLineCreateCs);
  store::create_from_structure(areas, "cs", "temp");

  run.frames.line(kLineEmptyForCitedReferences);
  empty_temp(run);
  run.frames.line(kLineCitedReferenceRows);
  store::append_structure_rows(areas, store::cited_reference_rows());
  run.frames.line(kLineCreateCr);
  store::create_from_structure(areas, "cr", "temp");

  run.frames.line(kLineEmptyForArticles);
  empty_temp(run);
  run.frames.line(kLineArticleRows);
  store::append_structure_rows(areas, store::article_rows());
  run.frames.line(kLineCreateCore);
  store::create_from_structure(areas, "core", "temp");

  run.frames.line(kLineEmptyForAuthorAddresses);
  empty_temp(run);
  run.frames.line(kLineAuthorAddressRows);
  store::append_structure_rows(areas, store::author_address_rows());
  run.frames.line(kLineCreateCsau);
  store::create_from_structure(areas, "csau", "temp");

  run.frames.line(kLineEraseTemp);
  platform::erase_file("temp.dbf");
  run.frames.line(kLineReset);
  full_reset(run);
}

}  // namespace zolm
