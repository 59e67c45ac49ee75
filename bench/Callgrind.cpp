/*
 * Runs a command under valgrind's callgrind tool as a child process and turns the dump files it
 * leaves into instruction counts by label. RunUnderCallgrind finds valgrind on PATH, gives the run
 * a temporary folder of its own, waits with a deadline, and only after exit status 0 reads the
 * dumps in number order. A failed start, a timeout or another exit status gives a result with ok
 * false and no counts.
 */
#include "bench/Callgrind.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

extern char** environ;

namespace kr::bench {

namespace {

std::string FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= folders.size()) {
    // The last entry has no ':' after it, so find gives npos and the end is cut to the length;
    // start then passes it and the loop ends. With "/a:/b" the entries are 0-2 and 3-5, then start
    // is 6. An empty entry leaves the bare name, looked up in the current directory.
    const std::size_t end = std::min(folders.find(':', start), folders.size());
    const std::filesystem::path candidate = std::filesystem::path(folders.substr(start, end - start)) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    start = end + 1;
  }
  return {};
}

// Reads one dump of callgrind: its label ("total" for the one at the end of
// the run) and its count.
bool ReadDump(const std::filesystem::path& file, std::string& label, double& count) {
  std::ifstream in(file);
  std::string line;
  label = "total";
  bool counted = false;
  const std::string trigger = "desc: Trigger: Client Request: ";
  while (std::getline(in, line)) {
    if (line.rfind(trigger, 0) == 0) label = line.substr(trigger.size());
    // A "totals:" line replaces a count taken from "summary:", but not the other way round. strtod
    // stops after the first number, so "totals: 1200 35" counts as 1200.
    if (line.rfind("totals:", 0) == 0 || (!counted && line.rfind("summary:", 0) == 0)) {
      count = std::strtod(line.c_str() + line.find(':') + 1, nullptr);
      counted = true;
    }
  }
  return counted;
}

}  // namespace

bool CallgrindAvailable() {
#ifdef KANAROLL_HAVE_CALLGRIND
  return !FindOnPath("valgrind").empty();
#else
  return false;
#endif
}

CallgrindCounts RunUnderCallgrind(const std::vector<std::string>& command, bool collectAtStart,
                                  int timeoutSeconds) {
  CallgrindCounts result;
  const std::string valgrind = FindOnPath("valgrind");
  if (valgrind.empty() || command.empty()) return result;
  // mkdtemp writes the chosen name over the X's, so this must be a writable array.
  char folder[] = "/tmp/kanaroll-callgrind-XXXXXX";
  if (!::mkdtemp(folder)) return result;
  const std::filesystem::path out = std::filesystem::path(folder) / "callgrind.out";

  std::vector<std::string> arguments = {valgrind, "--tool=callgrind", "--callgrind-out-file=" + out.string(),
                                        collectAtStart ? "--collect-atstart=yes" : "--collect-atstart=no"};
  arguments.insert(arguments.end(), command.begin(), command.end());
  std::vector<char*> argv;
  // These pointers lead into the strings of `arguments`, which must stay unchanged until the
  // spawn.
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned == 0) {
    // Waits for the run, at most timeoutSeconds; a run that takes longer is
    // ended (it is this program's own child).
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    pid_t done = 0;
    // waitpid gives 0 while the child still runs, its pid once it has ended and -1 on an error,
    // which leaves ok false.
    while ((done = ::waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (done == 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
    } else if (done == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
      // The dumps in the order they were made: callgrind.out.1, .2, ...,
      // then the one at the end, callgrind.out.
      for (int part = 1;; ++part) {
        const std::filesystem::path dump = out.string() + "." + std::to_string(part);
        // Dumps are numbered without gaps, so the first missing number ends the list.
        if (!std::filesystem::exists(dump)) break;
        std::string label;
        double count = 0;
        if (ReadDump(dump, label, count)) result.byLabel[label].push_back(count);
      }
      std::string label;
      double count = 0;
      if (ReadDump(out, label, count)) result.byLabel["total"].push_back(count);
      result.ok = true;
    }
  }
  // The counts are in memory by now; the folder goes after a failed run too.
  std::filesystem::remove_all(folder);
  return result;
}

}  // namespace kr::bench
