# Checks one layer's include setup with its probes (see CMakeLists.txt).
# cmake -DBUILD_DIR=<build tree> -DCONFIG=<config> -DLAYER=<folder>
#       -DCASES=<expect>:<probe target>:<header>,... -P CheckLayer.cmake
# expect "sees": the probe must build. expect "hidden": the build must fail
# because <header> is not found; a failure for any other reason fails the
# check, so a probe that is broken in itself cannot pass as hidden.
string(REPLACE "," ";" cases "${CASES}")
set(wrong 0)
foreach(case IN LISTS cases)
  string(REPLACE ":" ";" fields "${case}")
  list(GET fields 0 expect)
  list(GET fields 1 probe)
  list(GET fields 2 header)
  execute_process(
    COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --config "${CONFIG}" --target ${probe}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  # GCC: "<header>: No such file or directory"; clang: "'<header>' file not found".
  string(REPLACE "." "\\." pattern "${header}")
  if(output MATCHES "${pattern}: No such file or directory|'${pattern}' file not found")
    set(not_found TRUE)
  else()
    set(not_found FALSE)
  endif()
  if(expect STREQUAL "sees" AND result EQUAL 0)
    message(STATUS "${LAYER} sees ${header}: builds")
  elseif(expect STREQUAL "hidden" AND NOT result EQUAL 0 AND not_found)
    message(STATUS "${LAYER} does not see ${header}: not found, as it must be")
  else()
    math(EXPR wrong "${wrong} + 1")
    if(expect STREQUAL "sees")
      message(STATUS "${LAYER} should see ${header}, but the probe does not build:\n${output}")
    elseif(result EQUAL 0)
      message(STATUS "${LAYER} should not see ${header}, but the probe builds")
    else()
      message(STATUS "${LAYER}: the probe of ${header} fails for another reason than a missing header:\n${output}")
    endif()
  endif()
endforeach()
if(wrong GREATER 0)
  message(FATAL_ERROR "${LAYER}: ${wrong} include check(s) wrong")
endif()
