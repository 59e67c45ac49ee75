# Runs one fuzzer for a fixed time: first on its own corpus in the work
# folder, which keeps what earlier runs found and takes the new inputs, then
# on the committed seeds (read only). Crash files of this run are kept in the
# work folder; those of earlier runs are removed.
# cmake -DFUZZER=... -DSEEDS=... -DWORK=... -DSECONDS=... -P RunFuzzer.cmake
file(GLOB old_findings ${WORK}/crash-* ${WORK}/leak-* ${WORK}/timeout-* ${WORK}/oom-*
     ${WORK}/slow-unit-*)
if(old_findings)
  file(REMOVE ${old_findings})
endif()
file(MAKE_DIRECTORY ${WORK}/corpus)
execute_process(
  COMMAND ${FUZZER} -max_total_time=${SECONDS} -timeout=10 -rss_limit_mb=2048
          -print_final_stats=1 -artifact_prefix=${WORK}/ ${WORK}/corpus ${SEEDS}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${FUZZER} failed (${result}); the input is in ${WORK}/")
endif()
# Cut down to the inputs that bring something of their own, so that the
# corpus does not grow from run to run by inputs the fuzzer has since
# shortened. A merge that fails leaves the corpus as it is.
file(REMOVE_RECURSE ${WORK}/merged)
file(MAKE_DIRECTORY ${WORK}/merged)
execute_process(
  COMMAND ${FUZZER} -merge=1 -timeout=10 -rss_limit_mb=2048 ${WORK}/merged ${WORK}/corpus
  RESULT_VARIABLE merged OUTPUT_QUIET ERROR_QUIET)
if(merged EQUAL 0)
  file(REMOVE_RECURSE ${WORK}/corpus)
  file(RENAME ${WORK}/merged ${WORK}/corpus)
else()
  file(REMOVE_RECURSE ${WORK}/merged)
endif()
