// Times the export normaliser, the line import and pass 1 over an export of
// about 35 MB made by repeating the medium real export, and prints the
// throughput of each (in bytes of "data.txt" per second).
//
// Usage: normaliser_bench [export] [megabytes]  (default: the medium export
// next to the project, 35 MB). Runs in a scratch folder under /tmp.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "bench/bench_support.h"
#include "core/services.h"
#include "import/generate.h"
#include "import/line_import.h"
#include "import/normaliser.h"
#include "import/pass1.h"
#include "runtime/full_reset.h"
#include "runtime/run_context.h"

namespace {

using zolm::bench::report_rate;
using zolm::bench::seconds_since;

}  // namespace

int main(int argc, char** argv) {
  const zolm::bench::ExportArguments export_file = zolm::bench::export_arguments(argc, argv, ZOLM_BENCH_REAL_EXPORTS);
  zolm::bench::ScratchFolder folder("zolm-bench");
  const std::uintmax_t input_bytes = zolm::bench::write_repeated_export(export_file.source, export_file.megabytes);
  zolm::bench::BenchServices bench;

  auto start = std::chrono::steady_clock::now();
  zolm::normalise_file(bench.services);
  report_rate("normaliser", seconds_since(start), input_bytes);

  {
    zolm::RunContext ctx;
    ctx.errors = &bench.errors;
    zolm::GENERATE(ctx);
    start = std::chrono::steady_clock::now();
    zolm::import_lines(ctx.areas);
    zolm::full_reset(ctx);
    report_rate("line import", seconds_since(start), input_bytes);
    start = std::chrono::steady_clock::now();
    zolm::build_article_table(ctx.areas);
    zolm::full_reset(ctx);
    report_rate("pass 1", seconds_since(start), input_bytes);
    std::printf("data.dbf %ju bytes, core.dbf %ju bytes\n", std::filesystem::file_size("data.dbf"),
                std::filesystem::file_size("core.dbf"));
  }
  return 0;
}
