// main() of the program that holds the tests of several units: each run
// picks one unit's cases by their sources.
#include <gtest/gtest.h>

#include "tests/TestSelection.h"

int main(int argc, char** argv) {
  kr::test::SourceSelection selection(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  if (!selection.Apply()) return 1;
  return RUN_ALL_TESTS();
}
