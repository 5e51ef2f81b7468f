// Times whole runs of the built program, headless, in scratch folders: on
// generated exports of 500, 5,000 and 50,000 records and on the medium real
// export. For each it prints the wall time, input MB/s, records/s, the bytes
// written, the peak resident memory of the program and the time of each step
// (from the program's own step timers), and the floor: the time to copy the
// run's output files once with 1 MB reads and writes into a sibling folder,
// with the ratio of the run's time to it. Each target stands beside its
// figure.
//
// Usage: whole_run_bench [CASE...]  where CASE is a number of records to
// generate or the path of an export (default: 500 5000 50000 and
// ../shared/wos/medium-500.txt next to the project). The prompts are answered
// from a key script: any key for the help page, then 0000 and the current year
// for the year window.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/bench_support.h"
#include "bench/export_generator.h"
#include "platform/clock.h"

namespace {

namespace fs = std::filesystem;
using zolm::bench::seconds_since;

constexpr std::size_t kCopyBlock = 1 << 20;

struct Case {
  std::string label;
  long records = 0;        // generated, or counted in the export
  fs::path export_path;    // empty: generate
};

struct StepTime {
  std::string name;
  double seconds;
};

struct Result {
  double wall = 0;
  double copy = 0;
  std::uintmax_t input_bytes = 0;
  std::uintmax_t written = 0;
  int files = 0;
  long peak_rss_kb = 0;
  std::vector<StepTime> steps;
};

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "whole_run_bench: %s\n", what.c_str());
  std::exit(1);
}

std::string read_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The program's step lines: "step SECONDS NAME".
std::vector<StepTime> parse_steps(const std::string& err, std::string& other) {
  std::vector<StepTime> steps;
  std::istringstream in(err);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("step ", 0) == 0) {
      const std::size_t blank = line.find(' ', 5);
      if (blank != std::string::npos) {
        steps.push_back({line.substr(blank + 1), std::atof(line.substr(5, blank - 5).c_str())});
        continue;
      }
    }
    other += line + "\n";
  }
  return steps;
}

// Runs the program in folder with the keys as standard input and its step
// timers on; returns the wall time and fills the peak memory and the steps.
double run_program(const fs::path& folder, const fs::path& keys, const fs::path& err, Result& r) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid < 0) fail("fork failed");
  if (pid == 0) {
    const int in = ::open(keys.c_str(), O_RDONLY);
    const int out = ::open("/dev/null", O_WRONLY);
    const int errors = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || errors < 0 || ::chdir(folder.c_str()) != 0) ::_exit(126);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(errors, 2);
    ::setenv("ZOLM_STEP_TIMES", "1", 1);
    ::execl(ZOLM_BENCH_PROGRAM, ZOLM_BENCH_PROGRAM, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  if (::wait4(pid, &status, 0, &usage) != pid) fail("wait4 failed");
  const double wall = seconds_since(start);
  r.peak_rss_kb = usage.ru_maxrss;
  std::string other;
  r.steps = parse_steps(read_text(err), other);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    fail("the program ended with status " + std::to_string(status) + "; standard error:\n" + other);
  }
  if (!other.empty()) std::printf("  standard error besides the steps:\n%s", other.c_str());
  return wall;
}

// Copies every file of from into to with 1 MB reads and writes.
double copy_outputs(const fs::path& from, const fs::path& to) {
  fs::create_directory(to);
  std::vector<char> buffer(kCopyBlock);
  const auto start = std::chrono::steady_clock::now();
  for (const auto& entry : fs::directory_iterator(from)) {
    if (!entry.is_regular_file()) continue;
    const int in = ::open(entry.path().c_str(), O_RDONLY);
    const int out = ::open((to / entry.path().filename()).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0) fail("cannot copy " + entry.path().string());
    for (;;) {
      const ssize_t n = ::read(in, buffer.data(), buffer.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) fail("read failed while copying");
      if (n == 0) break;
      if (::write(out, buffer.data(), static_cast<std::size_t>(n)) != n) fail("write failed while copying");
    }
    ::close(in);
    ::close(out);
  }
  return seconds_since(start);
}

long count_records(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::string line;
  long n = 0;
  while (std::getline(in, line)) {
    if (line.rfind("PT ", 0) == 0 || line.rfind("\xEF\xBB\xBFPT ", 0) == 0) ++n;
  }
  return n;
}

Result run_case(const Case& c, int year) {
  zolm::bench::ScratchFolder root("zolm-whole-run");
  const fs::path run = root.path() / "run";
  fs::create_directory(run);
  if (c.export_path.empty()) {
    std::ofstream out(run / "data.txt", std::ios::binary);
    zolm::bench::ExportOptions options;
    options.records = c.records;
    options.last_year = year;
    zolm::bench::write_export(out, options);
    if (!out.flush()) fail("cannot write data.txt");
  } else {
    fs::copy_file(c.export_path, run / "data.txt");
  }
  std::ofstream(root.path() / "keys", std::ios::binary) << " 0000" << year;

  Result r;
  r.input_bytes = fs::file_size(run / "data.txt");
  // The run and the copy each start with no dirty pages of anything before
  // them waiting to be written back.
  ::sync();
  r.wall = run_program(run, root.path() / "keys", root.path() / "err", r);
  fs::remove(run / "data.txt");  // the input is not an output of the run
  for (const auto& entry : fs::directory_iterator(run)) {
    if (!entry.is_regular_file()) continue;
    r.written += entry.file_size();
    ++r.files;
  }
  ::sync();
  r.copy = copy_outputs(run, root.path() / "copy");
  return r;
}

void print_case(const Case& c, const Result& r) {
  const double mb = static_cast<double>(r.input_bytes) / 1e6;
  std::printf("\n%s: %ld records, %.1f MB\n", c.label.c_str(), c.records, mb);
  std::printf("  %-22s %10.3f s%s\n", "wall time", r.wall,
              c.records == 5000 && c.export_path.empty() ? "    (target: near 1 s)" : "");
  std::printf("  %-22s %10.1f MB/s\n", "input", mb / r.wall);
  std::printf("  %-22s %10.0f records/s\n", "records", static_cast<double>(c.records) / r.wall);
  std::printf("  %-22s %10.1f MB in %d files\n", "bytes written", static_cast<double>(r.written) / 1e6,
              r.files);
  std::printf("  %-22s %10.1f MB%s\n", "peak resident memory", static_cast<double>(r.peak_rss_kb) / 1024.0,
              c.records == 50000 && c.export_path.empty() ? "   (target: below 256 MB)" : "");
  std::printf("  %-22s %10.3f s    (1 MB reads and writes)\n", "copy of the outputs", r.copy);
  std::printf("  %-22s %10.2f%s\n", "run / copy", r.wall / r.copy,
              c.records == 5000 && c.export_path.empty() ? "      (target: at most 3)" : "");
  std::printf("  steps:\n");
  double stepped = 0;
  for (const StepTime& s : r.steps) {
    std::printf("    %-20s %10.3f s\n", s.name.c_str(), s.seconds);
    stepped += s.seconds;
  }
  std::printf("    %-20s %10.3f s\n", "(outside the steps)", r.wall - stepped);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const int year = zolm::platform::today().year;
  const fs::path medium = fs::path(ZOLM_BENCH_SOURCE_DIR) / ".." / "shared" / "wos" / "medium-500.txt";
  std::vector<std::string> names;
  for (int i = 1; i < argc; ++i) names.push_back(argv[i]);
  if (names.empty()) names = {"500", "5000", "50000", medium.string()};

  std::vector<Case> cases;
  for (const std::string& name : names) {
    Case c;
    if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos) {
      c.records = std::atol(name.c_str());
      c.label = "generated export";
    } else if (fs::exists(name)) {
      c.export_path = fs::absolute(name);
      c.records = count_records(c.export_path);
      c.label = c.export_path.filename().string();
    } else {
      std::printf("%s: not found, skipped\n", name.c_str());
      continue;
    }
    cases.push_back(c);
  }

  std::printf("whole run of %s, keys \" 0000%d\"\n", ZOLM_BENCH_PROGRAM, year);
  std::map<long, Result> generated;
  for (const Case& c : cases) {
    const Result r = run_case(c, year);
    print_case(c, r);
    if (c.export_path.empty()) generated[c.records] = r;
  }
  if (generated.count(5000) && generated.count(50000)) {
    std::printf("\nlinear: 50,000 records take %.2f times as long as 5,000   (target: at most 11)\n",
                generated[50000].wall / generated[5000].wall);
  }
  return 0;
}
