// Times the last steps of the import over an export of about 35 MB made by
// repeating the medium real export: the cited references (with their second
// pass over `cr`), the keyword and category tables and the abstracts file.
// The steps before them (up to pass 2, which fills the fields that the last
// two split and write) run untimed. For comparison it times a plain write
// of as many bytes as `cr.dbf` holds, in large sequential writes.
//
// Usage: import_end_bench [export] [megabytes]  (default: the medium export
// next to the project, 35 MB). Runs in a scratch folder under /tmp.
#include <fcntl.h>
#include <unistd.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/bench_support.h"
#include "core/services.h"
#include "import/abstracts_file.h"
#include "import/cited_references.h"
#include "import/generate.h"
#include "import/line_import.h"
#include "import/normaliser.h"
#include "import/pass1.h"
#include "import/pass2_long_fields.h"
#include "import/split_tables.h"
#include "runtime/full_reset.h"
#include "runtime/run_context.h"

namespace {

using zolm::bench::report_rate;
using zolm::bench::seconds_since;

// Processor time of the process so far (user and system), which a loaded
// machine does not inflate as it does the wall-clock time.
double cpu_seconds() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Runs a step and prints its wall-clock time with the rate over the bytes
// that bytes_of() gives afterwards, then its processor time.
template <class Step, class Bytes>
void timed_step(const char* what, Step&& step, Bytes&& bytes_of) {
  const double cpu = cpu_seconds();
  const auto start = std::chrono::steady_clock::now();
  step();
  const double wall = seconds_since(start);
  const double used = cpu_seconds() - cpu;
  report_rate(what, wall, bytes_of());
  std::printf("%-22s %8.3f s  processor time\n", "", used);
}

// Writes that many blanks to a new file in 1 MB writes, syncing nothing, as
// the table store's gathered writes do, and removes it again.
void plain_write(std::uintmax_t bytes) {
  const std::string chunk(1 << 20, ' ');
  const int fd = ::open("plain.bin", O_CREAT | O_TRUNC | O_WRONLY, 0644);
  for (std::uintmax_t done = 0; done < bytes;) {
    const std::size_t n = std::min<std::uintmax_t>(chunk.size(), bytes - done);
    if (::write(fd, chunk.data(), n) != static_cast<ssize_t>(n)) {
      std::perror("write");
      std::exit(1);
    }
    done += n;
  }
  ::close(fd);
  std::filesystem::remove("plain.bin");
}

}  // namespace

int main(int argc, char** argv) {
  const zolm::bench::ExportArguments export_file = zolm::bench::export_arguments(argc, argv, ZOLM_BENCH_REAL_EXPORTS);
  zolm::bench::ScratchFolder folder("zolm-bench");
  const std::uintmax_t input_bytes = zolm::bench::write_repeated_export(export_file.source, export_file.megabytes);
  zolm::bench::BenchServices bench;
  zolm::normalise_file(bench.services);

  zolm::RunContext ctx;
  ctx.errors = &bench.errors;
  ctx.settings.console = false;  // as the normaliser leaves it in the run
  zolm::GENERATE(ctx);
  zolm::import_lines(ctx.areas);
  zolm::full_reset(ctx);
  zolm::build_article_table(ctx.areas);
  zolm::full_reset(ctx);
  zolm::fill_long_fields_and_people(ctx.areas);
  zolm::full_reset(ctx);
  std::printf("export %ju bytes\n", input_bytes);

  timed_step("cited references", [&] { zolm::write_cited_references(ctx); },
             [] { return std::filesystem::file_size("cr.dbf"); });
  const std::uintmax_t cr_bytes = std::filesystem::file_size("cr.dbf");
  timed_step("plain write of cr", [&] { plain_write(cr_bytes); }, [&] { return cr_bytes; });

  timed_step("split tables", [&] { zolm::write_split_tables(ctx); }, [] {
    return std::filesystem::file_size("de.dbf") + std::filesystem::file_size("id.dbf") +
           std::filesystem::file_size("wc.dbf");
  });
  timed_step("abstracts file", [&] { zolm::write_abstracts_file(ctx); },
             [] { return std::filesystem::file_size("abstract.txt"); });
  zolm::full_reset(ctx);
  return 0;
}
