# Runs a fuzz target once over every file of its corpus folder; fails when any input makes it fail.
# Called as: cmake -DFUZZER=<target> -DCORPUS=<folder> -P replay.cmake
file(GLOB inputs LIST_DIRECTORIES false ${CORPUS}/*)
list(LENGTH inputs count)
if(count EQUAL 0)
    message(FATAL_ERROR "no inputs in ${CORPUS}")
endif()
execute_process(COMMAND ${FUZZER} -rss_limit_mb=4096 ${inputs} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${FUZZER} failed on an input of ${CORPUS}")
endif()
message(STATUS "${count} inputs replayed")
