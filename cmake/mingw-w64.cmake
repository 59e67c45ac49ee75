# Cross-build for 64-bit Windows with MinGW-w64 (Debian g++-mingw-w64-x86-64-posix).
# The platform-free core, the registry preference store and their tests are
# built this way and run under Wine (wine64) as the cross-compiling emulator.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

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
if(KANAROLL_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KANAROLL_WINE})
endif()
