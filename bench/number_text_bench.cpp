// Times the number conversions as the table store uses them per field: number
// to text into a record buffer (whole N(4,0), floating-point N(7,2)) and text to
// number over field texts, and prints nanoseconds per call.
//
// Usage: number_text_bench [millions of calls per case] (default 5).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/number_text.h"

namespace {

template <typename F>
void time_case(const char* name, long calls, F&& body) {
  const auto start = std::chrono::steady_clock::now();
  long sink = 0;
  for (long i = 0; i < calls; ++i) sink += body(i);
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%-34s %7.1f ns/call  (check %ld)\n", name, s * 1e9 / static_cast<double>(calls), sink);
}

}  // namespace

int main(int argc, char** argv) {
  const long calls = (argc > 1 ? std::atol(argv[1]) : 5) * 1000000L;
  char field[32];

  time_case("whole to text N(4,0)", calls, [&](long i) {
    return zolm::write_number_text(zolm::Value::of_whole(i % 10000), 4, 0, field) ? field[3] : 0;
  });
  time_case("floating point to text N(7,2)", calls, [&](long i) {
    const double q = 100.0 * static_cast<double>(i % 997) / 997.0 + 1.0 / 1994.0;
    return zolm::write_number_text(zolm::Value::of_real(q), 7, 2, field) ? field[6] : 0;
  });
  time_case("floating point to text N(20,9)", calls, [&](long i) {
    const double q = static_cast<double>(i) / 7.0;
    return zolm::write_number_text(zolm::Value::of_real(q), 20, 9, field) ? field[19] : 0;
  });

  const std::vector<std::string> texts = {"   1", "  12", " 123", "1995", "  66.83", "   0.07",
                                          "          ", "********"};
  time_case("text to number (field texts)", calls, [&](long i) {
    const zolm::Value v = zolm::text_to_number(texts[static_cast<std::size_t>(i) % texts.size()]);
    return static_cast<long>(v.as_double());
  });
  return 0;
}
