# Checks one layer's include setup with its probes (see CMakeLists.txt).
# cmake -DBUILD_DIR=<build tree> -DCONFIG=<config> -DGENERATOR=<generator>
#       -DLAYER=<folder> -DCASES=<expect>:<probe target>:<header>,... -P CheckLayer.cmake
# expect "sees": the probe must build. expect "hidden": the probe must fail
# because <header> is not found; a failure for any other reason fails the
# check, so a probe that is broken in itself cannot pass as hidden. All
# probes of the layer are built in one go that keeps going past failures.
string(REPLACE "," ";" cases "${CASES}")
set(targets)
foreach(case IN LISTS cases)
  string(REPLACE ":" ";" fields "${case}")
  list(GET fields 1 probe)
  list(APPEND targets ${probe})
endforeach()
if(GENERATOR MATCHES "Ninja")
  set(keep_going -k 0)
else()
  set(keep_going -k)
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --config "${CONFIG}" --target ${targets}
          -- ${keep_going}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)

set(wrong 0)
foreach(case IN LISTS cases)
  string(REPLACE ":" ";" fields "${case}")
  list(GET fields 0 expect)
  list(GET fields 1 probe)
  list(GET fields 2 header)
  # The build tool names each failed object (Ninja "FAILED: <object>",
  # make "*** [<object>]"); each header is probed once
  # per layer, so its "not found" can only come from its own probe.
  # GCC: "<header>: No such file or directory"; clang: "'<header>' file not found".
  string(REPLACE "." "\\." pattern "${header}")
  if(output MATCHES "(FAILED: |\\*\\*\\* \\[)[^\n]*[/\\\\]${probe}\\.dir[/\\\\]")
    set(built FALSE)
  else()
    set(built TRUE)
  endif()
  if(output MATCHES "${pattern}: No such file or directory|'${pattern}' file not found")
    set(not_found TRUE)
  else()
    set(not_found FALSE)
  endif()
  if(expect STREQUAL "sees" AND built)
    message(STATUS "${LAYER} sees ${header}: builds")
  elseif(expect STREQUAL "hidden" AND NOT built AND not_found)
    message(STATUS "${LAYER} does not see ${header}: not found, as it must be")
  else()
    math(EXPR wrong "${wrong} + 1")
    if(expect STREQUAL "sees")
      message(STATUS "${LAYER} should see ${header}, but its probe does not build")
    elseif(built)
      message(STATUS "${LAYER} should not see ${header}, but its probe builds")
    else()
      message(STATUS "${LAYER}: the probe of ${header} fails for another reason than a missing header")
    endif()
  endif()
endforeach()
if(wrong GREATER 0)
  message(FATAL_ERROR "${LAYER}: ${wrong} include check(s) wrong; the build said:\n${output}")
endif()
