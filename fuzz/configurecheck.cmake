# Configures the fuzz build (QUILBO_FUZZ with clang) in a folder of its own
# and removes it again: the targets' sources, libraries and toolchain are
# checked in seconds, without building anything.
#   cmake -DSOURCE=<source folder> -DBINARY=<scratch folder> -P configurecheck.cmake
find_program(CLANGXX clang++)
if(NOT CLANGXX)
  message(FATAL_ERROR "clang++ is missing: install scripts/debian-packages-fuzz.txt")
endif()
file(REMOVE_RECURSE "${BINARY}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -S "${SOURCE}" -B "${BINARY}" -G Ninja
    "-DCMAKE_CXX_COMPILER=${CLANGXX}" -DQUILBO_FUZZ=ON -DQUILBO_PCH=OFF -DQUILBO_TESTS=OFF
    -DQUILBO_BENCH=OFF
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
file(REMOVE_RECURSE "${BINARY}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "The fuzz build does not configure:\n${output}")
endif()
message(STATUS "The fuzz build configures.")
