# Runs one test program in a configuration folder of its own (XDG_CONFIG_HOME), which is removed afterwards, so
# that no test reads or writes the user's settings or another test's.
#   cmake -DPROGRAM=<test program> -DCONFIG=<folder> -P isolated.cmake
file(REMOVE_RECURSE "${CONFIG}")
file(MAKE_DIRECTORY "${CONFIG}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E env "XDG_CONFIG_HOME=${CONFIG}" "${PROGRAM}" RESULT_VARIABLE result)
file(REMOVE_RECURSE "${CONFIG}")
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} failed: ${result}")
endif()
