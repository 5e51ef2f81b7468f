// Times the table file as the import uses it: append records field by field,
// close, then read them back in record order several times; and a pack that
// removes every other record. Prints seconds and records per second.
//
// Usage: table_file_bench [records] (default 1000000). Works in a scratch
// folder under the system's temporary directory and removes it afterwards.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/bench_support.h"
#include "core/call_frames.h"
#include "core/error.h"
#include "core/keyboard_check.h"
#include "core/services.h"
#include "store/table_file.h"

int main(int argc, char** argv) {
  using namespace zolm;
  using store::TableFile;
  const long records = argc > 1 ? std::atol(argv[1]) : 1000000L;

  bench::ScratchFolder folder("zolm-bench");

  bench::AbortOnError errors;
  CallFrames frames;
  NoKeyboardCheck keyboard;
  Services services{errors, frames, keyboard};
  const std::vector<store::FieldSpec> fields = {
      {"NR", 'C', 8, 0}, {"CR", 'C', 254, 0}, {"RPY", 'N', 5, 0}, {"QUANTILE", 'N', 7, 2}};

  bench::timed("append (4 field writes per record)", records, [&] {
    auto table = TableFile::create(services, "bench", fields);
    const std::string text = "SMITH J, 1999, J BIBLIOMETRICS, V12, P345";
    for (long i = 1; i <= records; ++i) {
      table->append_blank();
      table->write_field(1, Value::of_text(std::string(1, 'n').append(std::to_string(i % 100000))));
      table->write_field(2, Value::of_text(text));
      table->write_field(3, Value::of_whole(1900 + i % 120));
      table->write_field(4, Value::of_real(static_cast<double>(i % 1000) / 7.0, 10, 2));
    }
    table->close();
  });
  long sum = 0;
  for (int pass = 1; pass <= 3; ++pass) {
    bench::timed("read in record order (2 fields)", records, [&] {
      auto table = TableFile::open(services, "bench");
      for (std::uint32_t n = 1; n <= table->record_count(); ++n) {
        table->go_to(n);
        sum += table->read_field(3).whole;
        sum += static_cast<long>(table->field_bytes(2).size());
      }
      table->close();
    });
  }
  bench::timed("replace one field in every record", records, [&] {
    auto table = TableFile::open(services, "bench");
    for (std::uint32_t n = 1; n <= table->record_count(); ++n) {
      table->go_to(n);
      table->write_field(3, Value::of_whole(2000));
    }
    table->close();
  });
  bench::timed("mark every other deleted, pack", records, [&] {
    auto table = TableFile::open(services, "bench");
    for (std::uint32_t n = 1; n <= table->record_count(); n += 2) {
      table->go_to(n);
      table->mark_deleted();
    }
    table->pack();
    sum += table->record_count();
    table->close();
  });
  std::printf("(check %ld)\n", sum);
  return 0;
}
