// Times whole runs of the built program, headless, in scratch folders: on
// generated exports of 5,000, 20,000 and 50,000 records and on the real
// exports next to the project. Each case runs several times (5 by default);
// after each run its output files are copied once with 1 MB reads and writes
// into a new folder, right away and without a sync: that copy is the floor
// the run is measured against (the median of the runs' ratios to their own
// copies). For each case it prints the median wall time and CPU time, input
// MB/s, records/s, the bytes left in the folder, the bytes the run's system
// calls read and wrote (the program's own I/O counters) as multiples of the
// bytes left, the peak resident memory, the time of each step (from the
// program's own step timers) and the floor; then how the time, the CPU time
// and the floor grow with the records. Each target stands beside its figure.
//
// Usage: whole_run_bench [--runs N] [CASE...]  where CASE is a number of
// records to generate, the same behind "wang-xm:" for an export whose every
// record names its author "Wang, XM" (full name "Wang, Xiaoming") in its
// address lists, or the path of an export (default: 5000 20000 50000, the
// real exports, in ../shared/wos/ next to the project unless the cache
// variable ZOLM_REAL_EXPORTS names another folder, and wang-xm:3000 and
// wang-xm:12000, with how the time grows from 3,000 to 12,000). The prompts are
// answered from a key script: any key for the help page, then 0000 and the
// current year for the year window.
#include <algorithm>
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
#include <string_view>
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
// The prefix of a case generated with the short name "Wang, XM" in every
// address list, whose lookups all fall back to the author names.
constexpr std::string_view kShortName = "wang-xm:";

struct Case {
  std::string label;
  long records = 0;        // generated, or counted in the export
  fs::path export_path;    // empty: generate
  bool short_name = false;  // generated with "Wang, XM" in every address list
};

struct StepTime {
  std::string name;
  double seconds;
};

// The program's I/O counters (/proc/PID/io): bytes and calls of its read and
// write system calls, whatever they reached (page cache or disk).
struct IoCounters {
  std::uint64_t rchar = 0;
  std::uint64_t wchar = 0;
  std::uint64_t syscr = 0;
  std::uint64_t syscw = 0;
};

// One run and the copy of its outputs right after it.
struct Pair {
  double wall = 0;
  double cpu = 0;     // user and system time of the program
  double system = 0;  // of which system time
  double user = 0;    // and user time
  double copy = 0;
  IoCounters io;
  long peak_rss_kb = 0;
  std::vector<StepTime> steps;
};

struct Result {
  std::vector<Pair> pairs;
  std::uintmax_t input_bytes = 0;
  std::uintmax_t left = 0;     // every file in the folder after the run, data.txt included
  std::uintmax_t outputs = 0;  // the files the run made (what the floor copies)
  int files = 0;

  double median(double Pair::*member) const {
    std::vector<double> v;
    for (const Pair& p : pairs) v.push_back(p.*member);
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  }
  double median_ratio() const {
    std::vector<double> v;
    for (const Pair& p : pairs) v.push_back(p.wall / p.copy);
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  }
  // The run whose wall time is the median.
  const Pair& median_run() const {
    std::vector<const Pair*> v;
    for (const Pair& p : pairs) v.push_back(&p);
    std::sort(v.begin(), v.end(), [](const Pair* a, const Pair* b) { return a->wall < b->wall; });
    return *v[v.size() / 2];
  }
  long peak_rss_kb() const {
    long most = 0;
    for (const Pair& p : pairs) most = std::max(most, p.peak_rss_kb);
    return most;
  }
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

IoCounters read_io(pid_t pid) {
  IoCounters io;
  std::ifstream in("/proc/" + std::to_string(pid) + "/io");
  std::string name;
  std::uint64_t value = 0;
  while (in >> name >> value) {
    if (name == "rchar:") io.rchar = value;
    if (name == "wchar:") io.wchar = value;
    if (name == "syscr:") io.syscr = value;
    if (name == "syscw:") io.syscw = value;
  }
  if (io.rchar == 0) fail("no I/O counters in /proc/" + std::to_string(pid) + "/io");
  return io;
}

// Runs the program in folder with the keys as standard input and its step
// timers on; fills the wall time, the I/O counters (read while the ended
// process is not yet reaped), the peak memory and the steps.
void run_program(const fs::path& folder, const fs::path& keys, const fs::path& err, Pair& r) {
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
  siginfo_t ended{};
  if (::waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOWAIT) != 0) fail("waitid failed");
  r.wall = seconds_since(start);
  r.io = read_io(pid);
  int status = 0;
  rusage usage{};
  if (::wait4(pid, &status, 0, &usage) != pid) fail("wait4 failed");
  r.peak_rss_kb = usage.ru_maxrss;
  r.system = static_cast<double>(usage.ru_stime.tv_sec) + static_cast<double>(usage.ru_stime.tv_usec) / 1e6;
  r.user = static_cast<double>(usage.ru_utime.tv_sec) + static_cast<double>(usage.ru_utime.tv_usec) / 1e6;
  r.cpu = r.system + r.user;
  std::string other;
  r.steps = parse_steps(read_text(err), other);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    fail("the program ended with status " + std::to_string(status) + "; standard error:\n" + other);
  }
  if (!other.empty()) std::printf("  standard error besides the steps:\n%s", other.c_str());
}

// Copies every file of from but the input into to with 1 MB reads and writes.
double copy_outputs(const fs::path& from, const fs::path& to) {
  fs::create_directory(to);
  std::vector<char> buffer(kCopyBlock);
  const auto start = std::chrono::steady_clock::now();
  for (const auto& entry : fs::directory_iterator(from)) {
    if (!entry.is_regular_file() || entry.path().filename() == "data.txt") continue;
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

Result run_case(const Case& c, int year, int runs) {
  zolm::bench::ScratchFolder root("zolm-whole-run");
  const fs::path input = root.path() / "data.txt";
  if (c.export_path.empty()) {
    std::ofstream out(input, std::ios::binary);
    zolm::bench::ExportOptions options;
    options.records = c.records;
    options.last_year = year;
    options.short_name_in_every_address = c.short_name;
    zolm::bench::write_export(out, options);
    if (!out.flush()) fail("cannot write data.txt");
  } else {
    fs::copy_file(c.export_path, input);
  }
  std::ofstream(root.path() / "keys", std::ios::binary) << " 0000" << year;

  Result r;
  r.input_bytes = fs::file_size(input);
  for (int i = 0; i < runs; ++i) {
    const fs::path run = root.path() / "run";
    const fs::path copy = root.path() / "copy";
    fs::remove_all(run);
    fs::remove_all(copy);
    fs::create_directory(run);
    fs::copy_file(input, run / "data.txt");
    // The run starts with no dirty pages of anything before it waiting to be
    // written back; its copy follows at once, as a user's next step would.
    ::sync();
    Pair pair;
    run_program(run, root.path() / "keys", root.path() / "err", pair);
    pair.copy = copy_outputs(run, copy);
    r.pairs.push_back(pair);
    if (i == 0) {
      for (const auto& entry : fs::directory_iterator(run)) {
        if (!entry.is_regular_file()) continue;
        r.left += entry.file_size();
        if (entry.path().filename() != "data.txt") {
          r.outputs += entry.file_size();
          ++r.files;
        }
      }
    }
  }
  fs::remove_all(root.path() / "run");
  fs::remove_all(root.path() / "copy");
  return r;
}

bool is_generated(const Case& c, long records) {
  return c.export_path.empty() && !c.short_name && c.records == records;
}

void print_case(const Case& c, const Result& r) {
  const double mb = static_cast<double>(r.input_bytes) / 1e6;
  const double wall = r.median(&Pair::wall);
  const Pair& median = r.median_run();
  const double left = static_cast<double>(r.left);
  // The byte targets hold for the 5,000-record generated export and the real exports.
  const bool byte_targets = is_generated(c, 5000) || !c.export_path.empty();
  std::printf("\n%s: %ld records, %.1f MB, %zu run%s\n", c.label.c_str(), c.records, mb, r.pairs.size(),
              r.pairs.size() == 1 ? "" : "s (medians)");
  std::printf("  %-26s %10.3f s%s\n", "wall time", wall, is_generated(c, 5000) ? "    (target: near 1 s)" : "");
  std::printf("  %-26s %10.3f s    (of which system %.3f s)\n", "CPU time", r.median(&Pair::cpu),
              r.median(&Pair::system));
  std::printf("  %-26s %10.1f MB/s\n", "input", mb / wall);
  std::printf("  %-26s %10.0f records/s\n", "records", static_cast<double>(c.records) / wall);
  std::printf("  %-26s %10.1f MB in %d files and data.txt\n", "left in the folder", left / 1e6, r.files);
  std::printf("  %-26s %10.1f MB = %5.2f x left%s\n", "written by the run",
              static_cast<double>(median.io.wchar) / 1e6, static_cast<double>(median.io.wchar) / left,
              byte_targets ? "   (target: at most 1.3)" : "");
  std::printf("  %-26s %10.1f MB = %5.2f x left%s\n", "read by the run", static_cast<double>(median.io.rchar) / 1e6,
              static_cast<double>(median.io.rchar) / left, byte_targets ? "   (target: at most 3.5)" : "");
  std::printf("  %-26s %10llu reads, %llu writes\n", "system calls", static_cast<unsigned long long>(median.io.syscr),
              static_cast<unsigned long long>(median.io.syscw));
  std::printf("  %-26s %10.1f MB%s\n", "peak resident memory", static_cast<double>(r.peak_rss_kb()) / 1024.0,
              is_generated(c, 50000) ? "   (target: below 256 MB)" : "");
  std::printf("  %-26s %10.3f s    (%.1f MB, 1 MB reads and writes, right after the run)\n",
              "floor: copy of the outputs", r.median(&Pair::copy), static_cast<double>(r.outputs) / 1e6);
  std::printf("  %-26s %10.2f%s\n", "run / floor", r.median_ratio(),
              is_generated(c, 5000) ? "      (target: at most 3)" : "");
  std::printf("  steps of the median run:\n");
  double stepped = 0;
  for (const StepTime& s : median.steps) {
    std::printf("    %-24s %10.3f s\n", s.name.c_str(), s.seconds);
    stepped += s.seconds;
  }
  std::printf("    %-24s %10.3f s\n", "(outside the steps)", median.wall - stepped);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const int year = zolm::platform::today().year;
  const fs::path wos = fs::path(ZOLM_BENCH_REAL_EXPORTS);
  int runs = 5;
  std::vector<std::string> names;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else {
      names.push_back(arg);
    }
  }
  if (names.empty()) {
    names = {"5000", "20000", "50000", (wos / "medium-500.txt").string(), (wos / "small-50.txt").string(),
             std::string(kShortName) + "3000", std::string(kShortName) + "12000"};
  }

  std::vector<Case> cases;
  for (const std::string& name : names) {
    Case c;
    const std::string digits = name.rfind(kShortName, 0) == 0 ? name.substr(kShortName.size()) : name;
    if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos) {
      c.records = std::atol(digits.c_str());
      c.short_name = digits.size() < name.size();
      c.label = c.short_name ? "generated export, \"Wang, XM\" in every address list" : "generated export";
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

  std::printf("whole run of %s, keys \" 0000%d\", %d run%s per case\n", ZOLM_BENCH_PROGRAM, year, runs,
              runs == 1 ? "" : "s");
  // Medians of the generated cases by records: the run, its CPU time and its floor.
  struct Growth {
    double wall, cpu, user, system, copy;
  };
  std::map<long, Growth> generated;
  std::map<long, double> short_name;  // median wall time of the exports with "Wang, XM" everywhere
  for (const Case& c : cases) {
    const Result r = run_case(c, year, runs);
    print_case(c, r);
    if (c.export_path.empty() && c.short_name) {
      short_name[c.records] = r.median(&Pair::wall);
    } else if (c.export_path.empty()) {
      generated[c.records] = {r.median(&Pair::wall), r.median(&Pair::cpu), r.median(&Pair::user),
                              r.median(&Pair::system), r.median(&Pair::copy)};
    }
  }
  if (short_name.count(3000) && short_name.count(12000)) {
    std::printf("\n\"Wang, XM\" in every address list: 12,000 records take %.2f times as long as 3,000"
                "   (target: at most 5)\n",
                short_name[12000] / short_name[3000]);
  }
  if (generated.count(5000)) {
    // The floor shows what the machine does with more bytes: once the outputs
    // pass what the kernel lets wait in memory, every writer is held back, the
    // run and its copy alike; and on a virtual machine that hands freed memory
    // back to its host, every page cache page of a large output is a fresh
    // page the host must supply first, which the kernel's copy into it (system
    // time) pays. The user time is the program's own work.
    std::printf("\ngrowth from 5,000 records (the run; its CPU time, user and system; the floor):\n");
    const Growth& base = generated[5000];
    const std::map<long, const char*> targets = {{20000, "at most 4.5"}, {50000, "at most 11"}};
    for (const auto& [records, g] : generated) {
      if (records == 5000) continue;
      const auto target = targets.find(records);
      std::printf("  %ld records (%.1f times): %.2f times as long%s%s%s; CPU %.2f times (user %.2f, system %.2f);"
                  " floor %.2f times\n",
                  records, static_cast<double>(records) / 5000.0, g.wall / base.wall,
                  target == targets.end() ? "" : " (target: ", target == targets.end() ? "" : target->second,
                  target == targets.end() ? "" : ")", g.cpu / base.cpu, g.user / base.user,
                  g.system / base.system, g.copy / base.copy);
    }
  }
  return 0;
}
