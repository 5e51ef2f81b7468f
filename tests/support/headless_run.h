// Running the built program without a terminal, as the end-to-end tests do.
#pragma once

#include <filesystem>
#include <string>

#include "support/shell.h"
#include "support/temp_dir.h"

namespace zolm::test {

struct HeadlessRun {
  int exit_code;
  std::string out;
  std::string err;
};

// Runs zolm in folder with the given bytes as standard input and the given
// command-line arguments; its outputs go to files outside the folder.
inline HeadlessRun run_headless(const std::filesystem::path& folder, const std::string& input,
                                const std::string& arguments = "") {
  TempDir io;
  write_file(io.path() / "in", input);
  std::string cmd = "cd " + quoted(folder.string()) + " && " + quoted(ZOLM_BINARY) +
                    (arguments.empty() ? "" : " " + arguments) + " < " +
                    quoted((io.path() / "in").string()) + " > " + quoted((io.path() / "out").string()) +
                    " 2> " + quoted((io.path() / "err").string());
  HeadlessRun r{shell_status(cmd), "", ""};
  r.out = read_file(io.path() / "out");
  r.err = read_file(io.path() / "err");
  return r;
}

}  // namespace zolm::test
