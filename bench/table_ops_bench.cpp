// Times the table operations over a large line table: the fixed-width import
// of a text file, evaluate with a field write per record, locate of the last
// record, copy to, append from and pack.
//
// Usage: table_ops_bench [lines]  (default 1,000,000 lines of 100 bytes).
// Runs in a scratch folder under /tmp.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "core/call_frames.h"
#include "core/keyboard_check.h"
#include "core/services.h"
#include "store/sdf_import.h"
#include "store/table_ops.h"
#include "store/work_areas.h"

namespace {

class AbortOnError final : public zolm::ErrorHandler {
 public:
  zolm::Choice raise(zolm::ErrorRecord& e) override {
    std::fprintf(stderr, "error %s/%d on %s (os %d)\n", e.subsystem.c_str(), e.subcode,
                 e.file_name.c_str(), e.os_code);
    std::exit(1);
  }
};

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

template <class F>
void timed(const char* what, long records, F&& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  const double s = seconds_since(start);
  std::printf("%-28s %8.3f s  %10.0f records/s\n", what, s, static_cast<double>(records) / s);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace zolm;
  const long lines = argc > 1 ? std::atol(argv[1]) : 1000000;
  char folder[] = "/tmp/zolm-table-ops-bench-XXXXXX";
  if (!::mkdtemp(folder)) return 1;
  std::filesystem::current_path(folder);

  {
    std::FILE* f = std::fopen("data2.txt", "wb");
    std::string line(98, 'x');
    for (long i = 0; i < lines; ++i) {
      char number[24];
      std::snprintf(number, sizeof number, "%011ld ", i % 100000000000L);
      line.replace(0, 12, number);
      std::fwrite(line.data(), 1, line.size(), f);
      std::fwrite("\r\n", 1, 2, f);
    }
    std::fclose(f);
  }

  AbortOnError errors;
  CallFrames frames;
  NoKeyboardCheck keyboard;
  Services services{errors, frames, keyboard};
  store::WorkAreas areas(services);

  store::create_structure_table(areas, "temp");
  for (auto [name, len] : {std::pair{"data", 210}, std::pair{"fieldn", 3}}) {
    store::append_blank(areas);
    store::write_field(areas, "FIELD_NAME", Value::of_text(name));
    store::write_field(areas, "FIELD_TYPE", Value::of_text("c"));
    store::write_field(areas, "FIELD_LEN", Value::of_whole(len, 3));
  }
  store::create_from_structure(areas, "data", "temp");

  timed("import (__DBSDF)", lines, [&] { store::import_sdf(areas, "data2.txt"); });
  const int fieldn = store::field_number(areas, "FIELDN");
  timed("evaluate, one write each", lines, [&] {
    store::evaluate(areas, "MAIN", [&] {
      areas.current().write_field(fieldn, areas.current().read_field(1).text.substr(0, 3) == "000"
                                              ? Value::of_text("abc")
                                              : Value::of_text("x"));
    });
  });
  timed("locate (no match)", lines, [&] {
    store::locate(areas, "MAIN", [&] { return areas.current().raw_record()[1] == 'z'; });
  });
  timed("copy to", lines, [&] { store::copy_to(areas, "copy"); });
  store::copy_structure(areas, "target");
  areas.select(2);
  areas.use("target");
  timed("append from (same layout)", lines, [&] { store::append_from(areas, "copy"); });
  areas.select(1);
  long n = 0;
  timed("evaluate, delete every 2nd", lines, [&] {
    store::evaluate(areas, "MAIN", [&] {
      if (++n % 2 == 0) areas.current().mark_deleted();
    });
  });
  timed("pack", lines, [&] { store::pack(areas); });
  areas.close_all();

  std::filesystem::current_path("/tmp");
  std::filesystem::remove_all(folder);
  return 0;
}
