# Helpers shared by every folder of the build.

set(QUILBO_ALL_LIBRARIES "" CACHE INTERNAL "")
# The libraries the program loads as modules rather than links, and the
# modules' targets (quilbo_module).
set(QUILBO_MODULE_LIBRARIES "" CACHE INTERNAL "")
set(QUILBO_MODULES "" CACHE INTERNAL "")

# The headers every target precompiles.
set(QUILBO_PCH_HEADERS
  <QString> <QStringList> <QList> <QVector> <QMap> <QHash> <QSet> <QObject>
  <QVariant> <QDebug> <QFile> <QDir> <QFileInfo>
  <string> <vector> <map> <set> <memory> <algorithm> <functional>)

# Unity build: each library compiles its .cpp files in batches, a few per
# translation unit, so the Qt headers are parsed once per batch instead of once
# per file. Sixteen files a batch: a cold Release tree built on two cores in
# 580 s against 629 s with eight (the sanitized tree, whose time goes to the
# sanitizers' code, about as fast), and a new file still rarely meets a clash
# with the file-local names of its neighbours.
# A clash is best mended by renaming the file-local helper; a file that cannot
# join at all is left out in its folder's CMakeLists.txt:
#   set_source_files_properties(odd.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# quilbo_pch_checksum(<target>)
# Writes a checksum of the target's precompiled header beside it (.gch.sum)
# each time the header is built. With the compiler cache's pch_external_checksum
# option (scripts/setup.sh) a cached compile hashes that small file instead of
# the header itself, which is 80 to 160 MB: hashing it cost every cache hit
# most of a second, most of a warm build's time.
function(quilbo_pch_checksum target)
  get_target_property(dir ${target} BINARY_DIR)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND "${CMAKE_COMMAND}" "-DFILE=${dir}/CMakeFiles/${target}.dir/cmake_pch.hxx.gch"
      -P "${QUILBO_CMAKE_DIR}/checksum.cmake"
    VERBATIM)
endfunction()
set(QUILBO_CMAKE_DIR "${CMAKE_CURRENT_LIST_DIR}")

option(QUILBO_UNITY "Compile each library in batches of files (unity build)" ON)
set(QUILBO_UNITY_BATCH_SIZE 16 CACHE STRING "Files per unity batch")

# Static libraries make one self-contained program, which starts fastest.
# The sanitized tree and the trees with full debug information build shared
# ones instead: every test program with its own copy of the libraries and
# their debug information would not fit the disk of a build machine, and
# linking them would cost more than compiling.
if(CMAKE_BUILD_TYPE MATCHES "^(Debug|RelWithDebInfo)$")
  set(quilbo_shared_default ON)
else()
  set(quilbo_shared_default OFF)
endif()
option(QUILBO_SHARED_LIBRARIES "Build each folder as a shared library" ${quilbo_shared_default})
if(QUILBO_SHARED_LIBRARIES)
  set(QUILBO_LIBRARY_TYPE SHARED)
else()
  set(QUILBO_LIBRARY_TYPE STATIC)
endif()

# quilbo_library(<target> [DEPS <target>...])
# One library made of every .cpp and .h of the calling folder.
function(quilbo_library target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h"
    "${CMAKE_CURRENT_SOURCE_DIR}/*.qrc")
  add_library(${target} ${QUILBO_LIBRARY_TYPE} ${sources})
  target_include_directories(${target} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}")
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  # Every library uses the one precompiled header of the tree. Built once it
  # saves most of a second per translation unit; built per library it cost
  # about as much as it saved.
  if(QUILBO_PCH)
    if(NOT TARGET quilbo_library_pch)
      set(pch_source "${CMAKE_BINARY_DIR}/quilbo_library_pch.cpp")
      file(CONFIGURE OUTPUT "${pch_source}" CONTENT "// The libraries' precompiled header.\n")
      # A static library that nothing links: only its header is used, and
      # unlike an object library it runs the checksum step after each build.
      add_library(quilbo_library_pch STATIC "${pch_source}")
      set_target_properties(quilbo_library_pch PROPERTIES AUTOMOC OFF)
      target_link_libraries(quilbo_library_pch PRIVATE Qt5::Core)
      target_precompile_headers(quilbo_library_pch PRIVATE ${QUILBO_PCH_HEADERS})
      quilbo_pch_checksum(quilbo_library_pch)
    endif()
    target_precompile_headers(${target} REUSE_FROM quilbo_library_pch)
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ${QUILBO_UNITY}
    UNITY_BUILD_BATCH_SIZE ${QUILBO_UNITY_BATCH_SIZE})
  set(QUILBO_ALL_LIBRARIES ${QUILBO_ALL_LIBRARIES} ${target} CACHE INTERNAL "")
endfunction()

# quilbo_module(<module> <library> [LIBS <library>...])
# Makes the library of the calling folder a module the program loads when a
# feature first needs it (QLibrary) instead of linking it: <module>.so beside
# the program. Its heavy dependencies (LIBS) are then mapped only once the
# feature is used. The module's code calls the program's own, which the
# program exports; in a tree of shared libraries the module is a small
# library that needs the folder's one. Tests link the library itself.
function(quilbo_module module library)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  set(source "${CMAKE_CURRENT_BINARY_DIR}/${module}_module.cpp")
  file(CONFIGURE OUTPUT "${source}" CONTENT "// The module's code is in its library.\n")
  add_library(${module} MODULE "${source}")
  set_target_properties(${module} PROPERTIES PREFIX "" AUTOMOC OFF
    LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")
  if(QUILBO_SHARED_LIBRARIES)
    target_link_libraries(${module} PRIVATE -Wl,--no-as-needed ${library} -Wl,--as-needed)
  else()
    # Only the folder's own objects: the rest of our code is the program's.
    add_dependencies(${module} ${library})
    target_link_libraries(${module} PRIVATE -Wl,--whole-archive "$<TARGET_FILE:${library}>"
      -Wl,--no-whole-archive ${ARG_LIBS})
  endif()
  set(QUILBO_MODULE_LIBRARIES ${QUILBO_MODULE_LIBRARIES} ${library} CACHE INTERNAL "")
  set(QUILBO_MODULES ${QUILBO_MODULES} ${module} CACHE INTERNAL "")
endfunction()

# quilbo_link_whole(<target> <library>...)
# Links every object of the libraries, as the program does: command handlers,
# panel factories and format registrations are static objects that nothing
# refers to, and a static library would otherwise leave them out.
function(quilbo_link_whole target)
  if(QUILBO_SHARED_LIBRARIES)
    target_link_libraries(${target} PRIVATE ${ARGN})
  else()
    target_link_libraries(${target} PRIVATE -Wl,--whole-archive ${ARGN}
      -Wl,--no-whole-archive ${ARGN})
  endif()
endfunction()

# quilbo_test_extra_libs(<test>... LIBS <target>...)
# Links more libraries (whole) into the named tests of the calling folder,
# given as their file names without extension (tst_notes). Called before
# quilbo_tests: those tests get a test program of their own.
function(quilbo_test_extra_libs)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  foreach(name IN LISTS ARG_UNPARSED_ARGUMENTS)
    set(QUILBO_TEST_EXTRA_LIBS_${name} ${ARG_LIBS} PARENT_SCOPE)
  endforeach()
endfunction()

# quilbo_links(<variable> <wanted> <target>...)
# Whether one of the targets is <wanted> or links it, directly or through the
# libraries it links.
function(quilbo_links variable wanted)
  set(queue ${ARGN})
  set(seen "")
  set(${variable} FALSE PARENT_SCOPE)
  while(queue)
    list(POP_FRONT queue target)
    if(target STREQUAL wanted)
      set(${variable} TRUE PARENT_SCOPE)
      return()
    endif()
    if(NOT TARGET ${target} OR target IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${target})
    get_target_property(imported ${target} IMPORTED)
    if(imported)
      continue()
    endif()
    get_target_property(links ${target} LINK_LIBRARIES)
    if(links)
      list(APPEND queue ${links})
    endif()
  endwhile()
endfunction()

# quilbo_tests(LABEL <label> LIBS <target>... [SKIP <test>...])
# Every tst_*.cpp of the calling folder is a Qt Test program of its own with
# its own CTest test, <label>_<file> (slashes of the label as underscores),
# labelled <label>. They are linked together into one test program per folder,
# <label>_tests, which runs the test named by its first argument:
#   tests/xsheet/xsheet_tests tst_notes [Qt Test options] [functions]
# A test program of several hundred costs its own moc step, moc object and
# link; a folder's one program costs those once. Tests that link more
# libraries (quilbo_test_extra_libs) share a program with the tests that link
# the same ones, <label>_tests_<libraries>.
# Tests named tst_gl_* need a real display (Xvfb); the others run on the
# offscreen platform. Sets QUILBO_TEST_PROGRAMS to the folder's programs;
# quilbo_test_program() tells which one holds a test. Tests named by SKIP are
# not built; their CTest tests are listed, disabled.
function(quilbo_tests)
  cmake_parse_arguments(ARG "" "LABEL" "LIBS;SKIP" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp")
  string(REPLACE "/" "_" prefix "${ARG_LABEL}")
  set(programs "")
  foreach(src IN LISTS tests)
    get_filename_component(name "${src}" NAME_WE)
    if(name IN_LIST ARG_SKIP)
      add_test(NAME ${prefix}_${name} COMMAND ${prefix}_tests ${name})
      set_tests_properties(${prefix}_${name} PROPERTIES LABELS "${ARG_LABEL}" DISABLED ON)
      continue()
    endif()
    set(program ${prefix}_tests)
    set(extra ${QUILBO_TEST_EXTRA_LIBS_${name}})
    if(extra)
      string(REPLACE "quilbo_" "" suffix "${extra}")
      string(REPLACE ";" "_" suffix "${suffix}")
      set(program ${program}_${suffix})
    endif()
    if(NOT program IN_LIST programs)
      list(APPEND programs ${program})
      set(extra_of_${program} ${extra})
      set(tests_of_${program} "")
    endif()
    list(APPEND tests_of_${program} ${name})
  endforeach()

  foreach(program IN LISTS programs)
    # Each test's main registers itself under its file's name (testmain.h).
    list(TRANSFORM tests_of_${program} APPEND ".cpp" OUTPUT_VARIABLE sources)
    list(TRANSFORM sources PREPEND "${CMAKE_CURRENT_SOURCE_DIR}/")
    set(main "${CMAKE_CURRENT_BINARY_DIR}/${program}_main.cpp")
    file(CONFIGURE OUTPUT "${main}" @ONLY CONTENT [[
// Made by quilbo_tests(): runs one of the tests linked into @program@.
#include "testdriver.h"

int main(int argc, char **argv) { return quilboRunTest("@prefix@_", argc, argv); }
]])
    add_executable(${program} "${main}" ${sources})
    set_source_files_properties("${main}" PROPERTIES SKIP_AUTOMOC ON)
    quilbo_test_batches(${program} ${sources})
    quilbo_link_whole(${program} ${ARG_LIBS} ${extra_of_${program}})
    target_link_libraries(${program} PRIVATE quilbo_test_support)
    quilbo_links(opens quilbo_platform_gui ${ARG_LIBS} ${extra_of_${program}})
    if(opens)
      target_sources(${program} PRIVATE $<TARGET_OBJECTS:quilbo_test_desktopopenguard>)
    endif()
    if(QUILBO_PCH)
      target_precompile_headers(${program} REUSE_FROM quilbo_test_pch)
      # The tests include their own moc output, so the moc file CMake adds
      # is empty; loading the large test header for it would cost more than
      # compiling it.
      set(mocs "${CMAKE_CURRENT_BINARY_DIR}/${program}_autogen/mocs_compilation.cpp")
      set_source_files_properties("${mocs}" "${main}" PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()

    foreach(name IN LISTS tests_of_${program})
      set(test ${prefix}_${name})
      set_property(GLOBAL PROPERTY QUILBO_TEST_PROGRAM_${test} ${program})
      add_test(NAME ${test} COMMAND ${program} ${name})
      set(runs ${test})
      # The tests that open things with the desktop run once more as on a
      # machine without xdg-utils (QUILBO_TESTS_WITHOUT_XDG_OPEN).
      if(test IN_LIST QUILBO_TESTS_WITHOUT_XDG_OPEN)
        add_test(NAME ${test}_without_xdg_open
          COMMAND "${CMAKE_SOURCE_DIR}/scripts/without-xdg-open" $<TARGET_FILE:${program}> ${name})
        list(APPEND runs ${test}_without_xdg_open)
      endif()
      if(name MATCHES "^tst_gl_")
        set(env "QUILBO_TEST_DISPLAY=1")
      else()
        set(env "QT_QPA_PLATFORM=offscreen")
      endif()
      set_tests_properties(${runs} PROPERTIES LABELS "${ARG_LABEL}" TIMEOUT 300
        ENVIRONMENT "${env}")
      if(DEFINED QUILBO_TEST_COST_${test})
        set_tests_properties(${runs} PROPERTIES COST ${QUILBO_TEST_COST_${test}})
      endif()
      # Offscreen tests (and the program they start) see no display: with one,
      # the offscreen platform would draw GL through it.
      if(NOT name MATCHES "^tst_gl_")
        set_tests_properties(${runs} PROPERTIES ENVIRONMENT_MODIFICATION "DISPLAY=unset:")
      else()
        # They share one screen and grab what is on it: two windows of theirs
        # must never overlap, so they take turns.
        set_tests_properties(${runs} PROPERTIES RESOURCE_LOCK display)
      endif()
    endforeach()
  endforeach()
  set(QUILBO_TEST_PROGRAMS ${programs} PARENT_SCOPE)
endfunction()

# Test sources are compiled in unity batches too: most of a test's compile time
# goes to the headers it shares with the other tests of its folder. Their
# file-level helpers live in anonymous namespaces, and many tests name theirs
# alike, so the files are grouped by cmake/testbatches.py, which keeps two
# files that declare the same name apart. Files with compile settings of their
# own are compiled alone.
set(QUILBO_TEST_UNITY_BATCH_SIZE 16 CACHE STRING "Test files per unity batch")
# Debian's interpreter when there is one: a version manager's launcher earlier
# on PATH costs half a second per run, and the script runs per test program.
if(NOT DEFINED Python3_EXECUTABLE AND EXISTS /usr/bin/python3)
  set(Python3_EXECUTABLE /usr/bin/python3 CACHE FILEPATH "The Python interpreter")
endif()
find_package(Python3 COMPONENTS Interpreter)
function(quilbo_test_batches program)
  if(NOT QUILBO_UNITY OR NOT Python3_Interpreter_FOUND)
    return()
  endif()
  execute_process(COMMAND "${Python3_EXECUTABLE}" -B "${CMAKE_SOURCE_DIR}/cmake/testbatches.py"
      ${QUILBO_TEST_UNITY_BATCH_SIZE} "${CMAKE_SOURCE_DIR}/tests" ${ARGN}
    OUTPUT_VARIABLE batches RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake/testbatches.py failed for ${program}")
  endif()
  string(REPLACE "\n" ";" batches "${batches}")
  foreach(line IN LISTS batches)
    if(line MATCHES "^([0-9]+) (.*)$")
      set_property(SOURCE "${CMAKE_MATCH_2}" PROPERTY UNITY_GROUP ${program}_${CMAKE_MATCH_1})
    endif()
  endforeach()
  set_target_properties(${program} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()

# quilbo_test_program(<variable> <test>)
# The test program that holds a CTest test made by quilbo_tests (app_tst_notes).
function(quilbo_test_program variable test)
  get_property(program GLOBAL PROPERTY QUILBO_TEST_PROGRAM_${test})
  if(NOT program)
    message(FATAL_ERROR "quilbo_test_program: no test named ${test}")
  endif()
  set(${variable} ${program} PARENT_SCOPE)
endfunction()
