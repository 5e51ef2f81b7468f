// What the benchmarks share: an error handler that ends the benchmark at the
// first error, timing and printing of rates, and a scratch folder.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include <unistd.h>

#include "core/call_frames.h"
#include "core/error.h"
#include "core/keyboard_check.h"
#include "core/services.h"

namespace zolm::bench {

// A benchmark has no one to ask: any error is printed and ends it.
class AbortOnError final : public ErrorHandler {
 public:
  Choice raise(ErrorRecord& e) override {
    std::fprintf(stderr, "error %s/%d %s on %s (os %d)\n", e.subsystem.c_str(), e.subcode,
                 e.description.c_str(), e.file_name.c_str(), e.os_code);
    std::exit(1);
  }
};

inline double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs f once and prints its time and the rate of records per second.
template <class F>
void timed(const char* what, long records, F&& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  const double s = seconds_since(start);
  std::printf("%-36s %8.3f s  %12.0f records/s\n", what, s, static_cast<double>(records) / s);
}

// A fresh folder under the system's temporary directory, made the working
// directory while it lives and removed with everything in it afterwards.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      std::perror("mkdtemp");
      std::exit(1);
    }
    path_ = pattern;
    std::filesystem::current_path(path_);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::current_path(path_.parent_path(), ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// What the store needs from a run, with errors that end the benchmark.
struct BenchServices {
  AbortOnError errors;
  CallFrames frames;
  NoKeyboardCheck keyboard;
  Services services{errors, frames, keyboard};
};

// The arguments [export] [megabytes] of the benchmarks that repeat an export:
// by default the medium real export of the real-export folder, 35 MB.
struct ExportArguments {
  std::filesystem::path source;  // absolute, so that it holds in a scratch folder
  double megabytes;
};
inline ExportArguments export_arguments(int argc, char** argv, const char* real_exports) {
  return {std::filesystem::absolute(
              argc > 1 ? std::filesystem::path(argv[1])
                       : std::filesystem::path(real_exports) / "medium-500.txt"),
          argc > 2 ? std::atof(argv[2]) : 35.0};
}

// Writes "data.txt" in the working directory as the export repeated until it
// holds at least the given megabytes; returns its size.
inline std::uintmax_t write_repeated_export(const std::filesystem::path& source, double megabytes) {
  std::ifstream in(source, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", source.c_str());
    std::exit(1);
  }
  const std::string one(std::istreambuf_iterator<char>(in), {});
  {
    std::ofstream out("data.txt", std::ios::binary);
    std::uintmax_t written = 0;
    while (static_cast<double>(written) < megabytes * 1e6) {
      out.write(one.data(), static_cast<std::streamsize>(one.size()));
      written += one.size();
    }
  }
  return std::filesystem::file_size("data.txt");
}

// Prints a step's time and its throughput in bytes of a file per second.
inline void report_rate(const char* what, double seconds, std::uintmax_t bytes) {
  std::printf("%-22s %8.3f s  %8.1f MB/s  (%ju bytes)\n", what, seconds,
              static_cast<double>(bytes) / 1e6 / seconds, bytes);
}

}  // namespace zolm::bench
