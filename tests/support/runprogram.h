#pragma once
// Runs a built program (lumoro itself, or a bench program beside it) as a
// user would and collects what the user sees: standard output, standard error
// and the exit status.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/testfiles.h"

namespace lumoro::testing {

struct Outcome {
  int status = -1;
  std::string out, err;
};

// Runs `binary` with `args` in `dir`. The two streams are caught in files named
// `capture` + ".out" / ".err", removed afterwards; keep `capture` outside
// `dir` when a test lists the directory. With `noname` the process gets no
// words at all, not even the program name. A process ended by a signal gives
// status 128 + the signal's number.
inline Outcome runprogram(const std::filesystem::path& binary, const std::filesystem::path& dir,
                          const std::filesystem::path& capture, const std::vector<std::string>& args,
                          bool noname = false) {
  const std::filesystem::path outpath = capture.string() + ".out";
  const std::filesystem::path errpath = capture.string() + ".err";
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    int o = open(outpath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int e = open(errpath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (o < 0 || e < 0) _exit(127);
    dup2(o, 1);
    dup2(e, 2);
    std::string name = binary.string();
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    if (!noname) argv.push_back(name.data());
    for (auto& w : copy) argv.push_back(w.data());
    argv.push_back(nullptr);
    execv(name.c_str(), argv.data());
    _exit(127);
  }
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  Outcome r;
  r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  r.out = readfile(outpath);
  r.err = readfile(errpath);
  std::filesystem::remove(outpath);
  std::filesystem::remove(errpath);
  return r;
}

// The built lumoro binary, run as above.
inline Outcome runbinary(const std::filesystem::path& dir, const std::filesystem::path& capture,
                         const std::vector<std::string>& args, bool noname = false) {
  return runprogram(LUMORO_BINARY, dir, capture, args, noname);
}

}  // namespace lumoro::testing
