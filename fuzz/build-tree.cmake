# Configures and builds the fuzz targets with clang and the sanitizers in a tree of their own.
# Called as: cmake -DSOURCE=<checkout> -DTREE=<build folder> -DCC=<clang> -DCXX=<clang++> [-DLAUNCHER=<ccache>] -P ...
# -O1 builds much faster than -O2 with the sanitizers, and a replay runs each input once.
set(args -S ${SOURCE} -B ${TREE} -DQUORIX_FUZZ=ON -DCMAKE_C_COMPILER=${CC} -DCMAKE_CXX_COMPILER=${CXX}
         -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g")
if(LAUNCHER)
    list(APPEND args -DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER})
endif()
execute_process(COMMAND ${CMAKE_COMMAND} ${args} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "configuring the fuzz tree failed")
endif()
cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
execute_process(COMMAND ${CMAKE_COMMAND} --build ${TREE} -j ${cores} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "building the fuzz targets failed")
endif()
