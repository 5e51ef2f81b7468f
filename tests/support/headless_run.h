// Running the built program without a terminal, as the end-to-end tests do.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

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

// Starts zolm in folder without waiting for it: standard input from the file
// keys, standard output to /dev/null, standard error into the file err.
// before_exec runs in the child first (limits, signal dispositions).
inline pid_t start_headless(const std::filesystem::path& folder, const std::filesystem::path& keys,
                            const std::filesystem::path& err, const std::function<void()>& before_exec = {}) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (before_exec) before_exec();
    if (::chdir(folder.c_str()) != 0) ::_exit(120);
    ::dup2(::open(keys.c_str(), O_RDONLY), 0);
    ::dup2(::open("/dev/null", O_WRONLY), 1);
    ::dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
    ::execl(ZOLM_BINARY, ZOLM_BINARY, static_cast<char*>(nullptr));
    ::_exit(121);
  }
  return pid;
}

// The exit code as a shell reports it: 128 + the signal's number when a
// signal ended the process.
inline int exit_code_of(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

}  // namespace zolm::test
