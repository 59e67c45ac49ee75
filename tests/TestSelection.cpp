/*
 * Narrows a GoogleTest run to the cases defined in chosen source files. The constructor takes the
 * option out of argv, Includes matches one file path against the list, and Apply joins the
 * matching cases into a filter. With no source chosen, everything is included and GoogleTest's own
 * filter is left alone.
 */
#include "tests/TestSelection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace kr::test {
namespace {

constexpr char kOption[] = "--kanaroll_sources=";

std::string Slashed(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

}  // namespace

SourceSelection::SourceSelection(int& argc, char** argv) {
  int kept = 0;
  for (int i = 0; i < argc; ++i) {
    // The size less one leaves out the terminating NUL, so only the prefix is compared.
    if (i > 0 && std::strncmp(argv[i], kOption, sizeof kOption - 1) == 0) {
      std::string list = argv[i] + sizeof kOption - 1;
      size_t start = 0;
      while (start <= list.size()) {
        size_t end = list.find(',', start);
        if (end == std::string::npos) end = list.size();
        // Empty pieces are dropped: "a.cpp,,b.cpp" gives two sources.
        if (end > start) sources_.push_back(Slashed(list.substr(start, end - start)));
        start = end + 1;
      }
      continue;
    }
    argv[kept++] = argv[i];
  }
  argv[kept] = nullptr;
  argc = kept;
}

bool SourceSelection::Includes(const char* file) const {
  if (sources_.empty()) return true;
  const std::string path = Slashed(file);
  return std::any_of(sources_.begin(), sources_.end(), [&](const std::string& source) {
    // A suffix must start right after a slash: "tests/a.cpp" matches "/src/tests/a.cpp" but not
    // "/src/mytests/a.cpp".
    return path == source || (path.size() > source.size() &&
                              path.compare(path.size() - source.size(), source.size(), source) == 0 &&
                              path[path.size() - source.size() - 1] == '/');
  });
}

bool SourceSelection::Apply() const {
  if (sources_.empty()) return true;
  std::string names;
  const auto& unit = *::testing::UnitTest::GetInstance();
  for (int s = 0; s < unit.total_test_suite_count(); ++s) {
    const auto& suite = *unit.GetTestSuite(s);
    for (int t = 0; t < suite.total_test_count(); ++t) {
      const auto& info = *suite.GetTestInfo(t);
      if (!Includes(info.file())) continue;
      // GoogleTest's filter separates its patterns with colons.
      if (!names.empty()) names += ':';
      names += std::string(info.test_suite_name()) + '.' + info.name();
    }
  }
  if (names.empty()) {
    std::fprintf(stderr, "No test cases come from the sources given with %s\n", kOption);
    return false;
  }
  GTEST_FLAG_SET(filter, names);
  return true;
}

}  // namespace kr::test
