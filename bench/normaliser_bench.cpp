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
#include <fstream>
#include <iterator>
#include <string>

#include "bench/bench_support.h"
#include "core/services.h"
#include "import/generate.h"
#include "import/line_import.h"
#include "import/normaliser.h"
#include "import/pass1.h"
#include "runtime/full_reset.h"
#include "runtime/run_context.h"

namespace {

using zolm::bench::seconds_since;

void report(const char* what, double seconds, std::uintmax_t bytes) {
  std::printf("%-22s %8.3f s  %8.1f MB/s  (%ju bytes)\n", what, seconds,
              static_cast<double>(bytes) / 1e6 / seconds, bytes);
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path source =
      argc > 1 ? std::filesystem::path(argv[1])
               : std::filesystem::path(ZOLM_BENCH_SOURCE_DIR) / ".." / "shared" / "wos" /
                     "medium-500.txt";
  const double megabytes = argc > 2 ? std::atof(argv[2]) : 35.0;
  std::ifstream in(source, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", source.c_str());
    return 1;
  }
  const std::string one(std::istreambuf_iterator<char>(in), {});

  zolm::bench::ScratchFolder folder("zolm-bench");
  {
    std::ofstream out("data.txt", std::ios::binary);
    std::uintmax_t written = 0;
    while (static_cast<double>(written) < megabytes * 1e6) {
      out.write(one.data(), static_cast<std::streamsize>(one.size()));
      written += one.size();
    }
  }
  const std::uintmax_t input_bytes = std::filesystem::file_size("data.txt");

  zolm::bench::AbortOnError errors;
  zolm::CallFrames frames;
  zolm::NoKeyboardCheck keyboard;
  zolm::Services services{errors, frames, keyboard};

  auto start = std::chrono::steady_clock::now();
  zolm::normalise_file(services);
  report("normaliser", seconds_since(start), input_bytes);

  {
    zolm::RunContext ctx;
    ctx.errors = &errors;
    zolm::GENERATE(ctx);
    start = std::chrono::steady_clock::now();
    zolm::import_lines(ctx.areas);
    zolm::full_reset(ctx);
    report("line import", seconds_since(start), input_bytes);
    start = std::chrono::steady_clock::now();
    zolm::build_article_table(ctx.areas);
    zolm::full_reset(ctx);
    report("pass 1", seconds_since(start), input_bytes);
    std::printf("data.dbf %ju bytes, core.dbf %ju bytes\n", std::filesystem::file_size("data.dbf"),
                std::filesystem::file_size("core.dbf"));
  }
  return 0;
}
