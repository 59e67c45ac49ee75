// The sources whose test cases a program runs, when one program holds the
// tests of several (the Windows build): --kanaroll_sources=a.cpp,b.cpp
// names them by their path in the repository.
#pragma once

#include <string>
#include <vector>

namespace kr::test {

class SourceSelection {
 public:
  // Takes --kanaroll_sources=... out of the arguments; without it, every
  // source is chosen.
  SourceSelection(int& argc, char** argv);

  // Whether `file` (a __FILE__, absolute or relative) is a chosen source.
  bool Includes(const char* file) const;

  // Sets GoogleTest's filter to the cases of the chosen sources, after
  // InitGoogleTest. False (with a message) when none of the cases comes from
  // them, so that a unit whose sources went missing fails instead of
  // passing with nothing run.
  bool Apply() const;

 private:
  std::vector<std::string> sources_;
};

}  // namespace kr::test
