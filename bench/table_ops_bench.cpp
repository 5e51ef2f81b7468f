// Times the table operations over a large line table: the fixed-width import
// of a text file, evaluate with a field write per record, locate of the last
// record, copy to, append from and pack.
//
// Usage: table_ops_bench [lines]  (default 1,000,000 lines of 100 bytes).
// Runs in a scratch folder under /tmp.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/bench_support.h"
#include "core/call_frames.h"
#include "core/keyboard_check.h"
#include "core/services.h"
#include "store/sdf_import.h"
#include "store/table_ops.h"
#include "store/work_areas.h"

int main(int argc, char** argv) {
  using namespace zolm;
  using bench::timed;
  const long lines = argc > 1 ? std::atol(argv[1]) : 1000000;
  bench::ScratchFolder folder("zolm-table-ops-bench");

  {
    // Each line is 98 bytes plus CR LF, 100 in all, matching the default of 100-byte lines.
    std::FILE* f = std::fopen("data2.txt", "wb");
    std::string line(98, 'x');
    for (long i = 0; i < lines; ++i) {
      char number[24];
      // The modulo keeps the number to 11 digits, so with the trailing blank exactly 12 characters
      // replace the first 12; for example i = 42 gives "00000000042 ".
      std::snprintf(number, sizeof number, "%011ld ", i % 100000000000L);
      line.replace(0, 12, number);
      std::fwrite(line.data(), 1, line.size(), f);
      std::fwrite("\r\n", 1, 2, f);
    }
    std::fclose(f);
  }

  bench::AbortOnError errors;
  CallFrames frames;
  NoKeyboardCheck keyboard;
  Services services{errors, frames, keyboard};
  store::WorkAreas areas(services);

  // The structure table gets one row per field, DATA C(210) and FIELDN C(3), and
  // create_from_structure makes the table "data" from those rows.
  store::create_structure_table(areas, "temp");
  for (auto [name, len] : {std::pair{"data", 210}, std::pair{"fieldn", 3}}) {
    store::append_blank(areas);
    store::write_field(areas, "FIELD_NAME", Value::of_text(name));
    store::write_field(areas, "FIELD_TYPE", Value::of_text("c"));
    store::write_field(areas, "FIELD_LEN", Value::of_whole(len, 3));
  }
  store::create_from_structure(areas, "data", "temp");

  timed("import (__DBSDF)", lines, [&] { store::import_sdf(areas, "data2.txt"); });
  // The field number is looked up once, outside the timed loop, so the timed writes pay no name
  // lookup.
  const int fieldn = store::field_number(areas, "FIELDN");
  timed("evaluate, one write each", lines, [&] {
    store::evaluate(areas, "MAIN", [&] {
      // Numbers below 100,000,000 are padded with at least three zeros, so for the default million
      // lines every record gets "abc", which exactly fills the 3-character FIELDN.
      areas.current().write_field(fieldn, areas.current().read_field(1).text.substr(0, 3) == "000"
                                              ? Value::of_text("abc")
                                              : Value::of_text("x"));
    });
  });
  timed("locate (no match)", lines, [&] {
    // The generated text holds only digits, blanks and 'x', and FIELDN only "abc" or "x", so no
    // record matches and locate scans to the last record.
    store::locate(areas, "MAIN", [&] { return areas.current().raw_record()[1] == 'z'; });
  });
  timed("copy to", lines, [&] { store::copy_to(areas, "copy"); });
  store::copy_structure(areas, "target");
  // Area 2 holds "target", which has the layout of the current table, as the append destination;
  // area 1 is selected again afterwards so the later steps act on "data".
  areas.select(2);
  areas.use("target");
  timed("append from (same layout)", lines, [&] { store::append_from(areas, "copy"); });
  areas.select(1);
  long n = 0;
  timed("evaluate, delete every 2nd", lines, [&] {
    store::evaluate(areas, "MAIN", [&] {
      // n counts calls across the whole evaluate, so every second record is marked and pack then
      // removes half of them.
      if (++n % 2 == 0) areas.current().mark_deleted();
    });
  });
  timed("pack", lines, [&] { store::pack(areas); });
  areas.close_all();
  return 0;
}
