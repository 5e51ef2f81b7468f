// Running the built program without a terminal, as the end-to-end tests do.
#pragma once

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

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
// before_exec runs in the child last, in the folder with the streams in place,
// just before the program starts (limits, signal dispositions, another user,
// a stream closed).
inline pid_t start_headless(const std::filesystem::path& folder, const std::filesystem::path& keys,
                            const std::filesystem::path& err, const std::function<void()>& before_exec = {}) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(folder.c_str()) != 0) ::_exit(120);
    ::dup2(::open(keys.c_str(), O_RDONLY), 0);
    ::dup2(::open("/dev/null", O_WRONLY), 1);
    ::dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
    if (before_exec) before_exec();
    ::execl(ZOLM_BINARY, ZOLM_BINARY, static_cast<char*>(nullptr));
    ::_exit(121);
  }
  return pid;
}

// The exit code as a shell reports it: 128 + the signal's number when a
// signal ended the process.
inline int exit_code_of(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

// Runs zolm as start_headless starts it and waits for its end; its exit code.
inline int run_headless_to_end(const std::filesystem::path& folder, const std::filesystem::path& keys,
                               const std::filesystem::path& err, const std::function<void()>& before_exec = {}) {
  int status = 0;
  ::waitpid(start_headless(folder, keys, err, before_exec), &status, 0);
  return exit_code_of(status);
}

// Runs zolm twice in folder to its end, as start_headless starts it: how long
// the shorter of the two runs took here (what the tests that stop a run at a
// spread of its moments measure the moments by), or nothing when a run did
// not end with exit code 0 (err then holds its standard error).
inline std::optional<std::chrono::steady_clock::duration> shorter_of_two_runs(const std::filesystem::path& folder,
                                                                              const std::filesystem::path& keys,
                                                                              const std::filesystem::path& err) {
  using Clock = std::chrono::steady_clock;
  Clock::duration shorter = Clock::duration::max();
  for (int run = 0; run < 2; ++run) {
    const auto start = Clock::now();
    if (run_headless_to_end(folder, keys, err) != 0) return std::nullopt;
    shorter = std::min(shorter, Clock::now() - start);
  }
  return shorter;
}

// Starts zolm as start_headless does, lets it work for the given time, stops
// it and sends it the signals, then lets it go on; its exit status, or
// nothing when the run had already ended (that moment does not count). The
// run is stopped first, so that a signal cannot come after its end unnoticed.
inline std::optional<int> signalled_run(const std::filesystem::path& folder, const std::filesystem::path& keys,
                                        const std::filesystem::path& err, std::chrono::steady_clock::duration after,
                                        const std::vector<int>& signals,
                                        const std::function<void()>& before_exec = {}) {
  const pid_t pid = start_headless(folder, keys, err, before_exec);
  std::this_thread::sleep_for(after);
  int status = 0;
  ::kill(pid, SIGSTOP);
  ::waitpid(pid, &status, WUNTRACED);
  if (!WIFSTOPPED(status)) return std::nullopt;
  for (int s : signals) ::kill(pid, s);
  ::kill(pid, SIGCONT);
  ::waitpid(pid, &status, 0);
  return status;
}

// A folder of the given name inside parent, made afresh, that holds data as
// its "data.txt": where one of several runs on the same export works.
inline std::filesystem::path folder_with_data(const std::filesystem::path& parent, const std::string& name,
                                              const std::string& data) {
  const std::filesystem::path folder = parent / name;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directory(folder);
  write_file(folder / "data.txt", data);
  return folder;
}

}  // namespace zolm::test
