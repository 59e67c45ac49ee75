# Runs at install time, after the desktop files are in place: refreshes the
# MIME database, the desktop entries' MIME cache and the icon cache under the
# install prefix, so that the application list shows Kanaroll and .kr files
# open in it straight away. Staged installs (DESTDIR set, as packagers do) are
# left alone: the packaging system refreshes the caches on the target machine.
if(DEFINED ENV{DESTDIR} AND NOT "$ENV{DESTDIR}" STREQUAL "")
  return()
endif()

set(share "${CMAKE_INSTALL_PREFIX}/${KANAROLL_DATADIR}")

function(kanaroll_refresh tool)
  find_program(program ${tool})
  if(NOT program)
    message(STATUS "${tool} not found: run it by hand once it is installed")
    return()
  endif()
  execute_process(COMMAND ${program} ${ARGN} RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
  if(NOT result EQUAL 0)
    message(WARNING "${tool} ${ARGN} failed (${result})")
  else()
    message(STATUS "Ran ${tool} ${ARGN}")
  endif()
  unset(program CACHE)
endfunction()

kanaroll_refresh(update-mime-database "${share}/mime")
kanaroll_refresh(update-desktop-database -q "${share}/applications")
if(EXISTS "${share}/icons/hicolor/index.theme")
  kanaroll_refresh(gtk-update-icon-cache -q -t -f "${share}/icons/hicolor")
endif()
