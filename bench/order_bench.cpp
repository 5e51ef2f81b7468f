// Builds and walks an order over 1,000,000 numeric keys with 300 distinct
// values (the shape of the cited-year order), first from keys in memory, then
// from a table through the order hooks, then through a work area with skip.
// Prints the times; walking should cost about what building costs, not more.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include <unistd.h>

#include "core/call_frames.h"
#include "core/error.h"
#include "core/keyboard_check.h"
#include "core/services.h"
#include "store/order_commands.h"
#include "store/order_file.h"
#include "store/file_order.h"
#include "store/order_key.h"
#include "store/table_file.h"
#include "store/work_areas.h"

namespace {

using namespace zolm;
using Clock = std::chrono::steady_clock;

// Every raised error is printed to standard error with its subsystem, subcode, description and
// file, then ends the run by throwing RunStop{1}, so no timed case goes on after a failure and
// raise never returns a Choice.
class FailOnError final : public ErrorHandler {
 public:
  Choice raise(ErrorRecord& e) override {
    std::fprintf(stderr, "error %s/%d %s %s\n", e.subsystem.c_str(), e.subcode, e.description.c_str(),
                 e.file_name.c_str());
    throw RunStop{1};
  }
};

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// One million keys drawn from only 300 values, so each year repeats about 3,333 times on average
// and the order holds long runs of equal keys.
constexpr std::uint32_t kRecords = 1000000;
constexpr unsigned kDistinct = 300;

}  // namespace

int main() {
  FailOnError errors;
  CallFrames frames;
  NoKeyboardCheck keyboard;
  Services services{errors, frames, keyboard};

  // The folder name carries the process id so two runs at once do not share files; switching into
  // it makes the relative names "keys.ntx", "cr" and "rpy.ntx" land there.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("zolm-order-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);

  // The fixed seed gives the same year sequence on every run, so timings compare across runs; each
  // year falls in 1700..1999.
  std::mt19937 rng(1);
  std::vector<std::int64_t> years(kRecords);
  for (auto& y : years) y = 1700 + static_cast<std::int64_t>(rng() % kDistinct);

  // Key width 5 with no decimals, matching the RPY field N(5,0) of the table built in part 2.
  const store::OrderShape shape{"rpy", 'N', 5, 0};
  // 1. The order file alone.
  {
    auto start = Clock::now();
    // Record numbers start at 1, as in the table, so key r takes years[r - 1]; the build time
    // includes turning each year into key text.
    store::KeyList keys(5);
    keys.reserve(kRecords);
    for (std::uint32_t r = 1; r <= kRecords; ++r) keys.add(store::key_text(Value::of_whole(years[r - 1], 5), shape), r);
    auto order = store::OrderFile::create(services, "keys.ntx", shape);
    order->build(keys);
    const double build = seconds_since(start);
    start = Clock::now();
    std::uint32_t seen = 0;
    // first/next and last/previous return a record number and 0 once the walk ends; seen and back
    // should both come out at kRecords.
    for (auto r = order->first(); r; r = order->next()) ++seen;
    const double walk = seconds_since(start);
    start = Clock::now();
    std::uint32_t back = 0;
    for (auto r = order->last(); r; r = order->previous()) ++back;
    const double walk_back = seconds_since(start);
    std::printf("order file: build %.3f s, walk %.3f s (%u keys), walk back %.3f s (%u keys), file %ju bytes\n", build,
                walk, seen, walk_back, back, static_cast<std::uintmax_t>(std::filesystem::file_size("keys.ntx")));
  }

  // 2. From a table through the hooks, as the work area drives them.
  {
    // One numeric field RPY N(5,0); commit is inside the timed write so the printed time covers
    // getting every record into the file.
    auto table = store::TableFile::create(services, "cr", {{"RPY", 'N', 5, 0}});
    auto start = Clock::now();
    for (std::uint32_t r = 1; r <= kRecords; ++r) {
      table->append_blank();
      table->write_field(1, Value::of_whole(years[r - 1], 5));
    }
    table->commit();
    std::printf("table: %u records written in %.3f s\n", kRecords, seconds_since(start));
    start = Clock::now();
    // Building here reads every record's rpy field through the key function, so this build time
    // also includes the table reads that part 1 skips.
    auto order = store::FileOrder::create(services, *table, "rpy.ntx", "rpy", store::KeyFunction::field("rpy"));
    const double build = seconds_since(start);
    start = Clock::now();
    std::uint32_t seen = 0;
    // The first walk only positions the table; the second also reads the field, so the gap between
    // the two times is the cost of reading.
    for (std::uint32_t r = order->first_record(*table); r != 0; r = order->next_record(*table)) {
      table->go_to(r);
      ++seen;
    }
    const double walk = seconds_since(start);
    start = Clock::now();
    std::uint32_t reads = 0;
    std::int64_t sum = 0;
    for (std::uint32_t r = order->first_record(*table); r != 0; r = order->next_record(*table)) {
      table->go_to(r);
      sum += table->read_field(1).whole;
      ++reads;
    }
    const double walk_read = seconds_since(start);
    std::printf("table order: build %.3f s, walk %.3f s (%u records), walk reading the field %.3f s (%u, sum %lld)\n",
                build, walk, seen, walk_read, reads, static_cast<long long>(sum));
    // Both are closed so part 3 opens "cr" and builds "rpy" afresh through the work area.
    order->close();
    table->close();
  }
  // 3. The program's way: the order created in a work area, walked by skip.
  {
    store::WorkAreas areas(services);
    if (!areas.use("cr")) return 1;
    auto start = Clock::now();
    store::create_index(areas, "rpy", "rpy", store::KeyFunction::field("rpy"));
    const double build = seconds_since(start);
    start = Clock::now();
    std::uint32_t seen = 0;
    for (areas.go_top(); !areas.eof(); areas.skip(1)) ++seen;
    const double walk = seconds_since(start);
    start = Clock::now();
    std::uint32_t back = 0;
    // The backward walk starts with go_to(0) and one skip(-1), then counts each step until bof.
    for (areas.go_to(0), areas.skip(-1); !areas.bof(); areas.skip(-1)) ++back;
    const double walk_back = seconds_since(start);
    std::printf("work area: create index %.3f s, skip 1 to the end %.3f s (%u), skip -1 to the top %.3f s (%u)\n", build,
                walk, seen, walk_back, back);
    areas.close_all();
  }
  // The process leaves the folder before removing it, so it is not sitting in a deleted directory.
  std::filesystem::current_path("/");
  std::filesystem::remove_all(dir);
  return 0;
}
