// Runs the game binary under test with arguments (and, before them, shell
// variable settings) and keeps its exit status and what it printed.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace testutil {

struct GameRun {
  int status;          // the exit status; -1 when it did not exit (a signal)
  std::string output;  // stdout and stderr together
};

// Any shell command, its output read through a pipe.
inline GameRun runCommand(const std::string& cmd) {
  GameRun r{-1, {}};
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 512> buf;
  while (fgets(buf.data(), buf.size(), p)) r.output += buf.data();
  const int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

#ifdef STREETLINE_BINARY
inline GameRun runGame(const std::string& args, const std::string& env = "") {
  return runCommand(env + " \"" STREETLINE_BINARY "\" " + args + " 2>&1");
}
#endif

}  // namespace testutil
