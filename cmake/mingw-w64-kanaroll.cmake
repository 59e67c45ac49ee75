# Cross-build for 64-bit Windows with MinGW-w64 (Debian g++-mingw-w64-x86-64-posix).
# The program, its tests and the core are built this way and the tests run
# under Wine (wine64) as the cross-compiling emulator.
#
# KANAROLL_WINDOWS_QT: the static Qt for Windows that scripts/windows-qt.sh
# built; without it only the platform-free core and the registry store build.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-compilers.cmake)

if(KANAROLL_WINDOWS_QT)
  # Qt's packages live outside the MinGW root; its tools are the host's.
  list(PREPEND CMAKE_FIND_ROOT_PATH ${KANAROLL_WINDOWS_QT})
  set(QT_HOST_PATH /usr CACHE PATH "Host Qt for moc, rcc and uic")
  set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "Host Qt's CMake packages")
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KANAROLL_WINDOWS_QT)

# Link libstdc++, libgcc and winpthread into every executable, so Wine never
# has to look for the compiler's DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Debian's wine64 package installs the 64-bit loader outside PATH.
find_program(KANAROLL_WINE NAMES wine64 wine
  PATHS /usr/lib/wine /usr/lib64/wine /usr/libexec/wine
  NO_CMAKE_FIND_ROOT_PATH)
find_program(KANAROLL_WINESERVER NAMES wineserver64 wineserver
  PATHS /usr/lib/wine /usr/lib64/wine /usr/libexec/wine
  NO_CMAKE_FIND_ROOT_PATH)
# Tests run their programs through wine-run.sh, which keeps Wine's background
# processes away from the test runner's output pipes.
if(KANAROLL_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh ${KANAROLL_WINE})
endif()
