# Helpers shared by every folder of the build.

set(QUILBO_ALL_LIBRARIES "" CACHE INTERNAL "")

# The headers every target precompiles.
set(QUILBO_PCH_HEADERS
  <QString> <QStringList> <QList> <QVector> <QMap> <QHash> <QSet> <QObject>
  <QVariant> <QDebug> <QFile> <QDir> <QFileInfo>
  <string> <vector> <map> <set> <memory> <algorithm> <functional>)

# Unity build: each library compiles its .cpp files in batches, a few per
# translation unit, so the Qt headers are parsed once per batch instead of once
# per file. Batches stay small so that a new file rarely meets a clash with the
# file-local names of its neighbours, and so that an edit recompiles little.
# A clash is best mended by renaming the file-local helper; a file that cannot
# join at all is left out in its folder's CMakeLists.txt:
#   set_source_files_properties(odd.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
option(QUILBO_UNITY "Compile each library in batches of files (unity build)" ON)
set(QUILBO_UNITY_BATCH_SIZE 8 CACHE STRING "Files per unity batch")

# Static libraries make one self-contained program, which starts fastest.
# The test tree builds shared ones instead: several hundred test programs,
# each with its own copy of the sanitized libraries, would not fit the disk of
# a build machine, and linking them would cost more than compiling.
option(QUILBO_SHARED_LIBRARIES "Build each folder as a shared library" OFF)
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
  # A precompiled header costs about one parse of its headers to build and
  # saves one per translation unit: a folder of a single unity batch (plus its
  # moc file) gains nothing from it.
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(LENGTH sources count)
  if(QUILBO_PCH AND (NOT QUILBO_UNITY OR count GREATER QUILBO_UNITY_BATCH_SIZE))
    target_precompile_headers(${target} PRIVATE ${QUILBO_PCH_HEADERS})
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ${QUILBO_UNITY}
    UNITY_BUILD_BATCH_SIZE ${QUILBO_UNITY_BATCH_SIZE})
  set(QUILBO_ALL_LIBRARIES ${QUILBO_ALL_LIBRARIES} ${target} CACHE INTERNAL "")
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

# quilbo_tests(LABEL <label> LIBS <target>...)
# One Qt Test executable per tst_*.cpp of the calling folder, registered in
# CTest with the label. Tests named tst_gl_* need a real display (Xvfb);
# the others run on the offscreen platform.
function(quilbo_tests)
  cmake_parse_arguments(ARG "" "LABEL" "LIBS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp")
  foreach(src IN LISTS tests)
    get_filename_component(name "${src}" NAME_WE)
    string(REPLACE "/" "_" prefix "${ARG_LABEL}")
    set(target "${prefix}_${name}")
    add_executable(${target} "${src}")
    quilbo_link_whole(${target} ${ARG_LIBS})
    target_link_libraries(${target} PRIVATE quilbo_test_support)
    if(QUILBO_PCH)
      target_precompile_headers(${target} REUSE_FROM quilbo_test_pch)
      # The tests include their own moc output, so the moc file CMake adds
      # is empty; loading the large test header for it would cost more than
      # compiling the test itself.
      set(mocs "${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp")
      set_source_files_properties("${mocs}" PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
    add_test(NAME ${target} COMMAND ${target})
    if(name MATCHES "^tst_gl_")
      set(env "QUILBO_TEST_DISPLAY=1")
    else()
      set(env "QT_QPA_PLATFORM=offscreen")
    endif()
    set_tests_properties(${target} PROPERTIES LABELS "${ARG_LABEL}" TIMEOUT 300
      ENVIRONMENT "${env}")
    # Offscreen tests (and the program they start) see no display: with one,
    # the offscreen platform would draw GL through it (see below).
    if(NOT name MATCHES "^tst_gl_")
      set_tests_properties(${target} PROPERTIES ENVIRONMENT_MODIFICATION "DISPLAY=unset:")
    endif()
    # They share one screen and grab what is on it: two windows of theirs
    # must never overlap, so they take turns.
    # Mesa's llvmpipe registers the unwind tables of the shaders it compiles
    # while holding the unwinder's lock and then allocates: the sanitizer's
    # slow unwinder, called from that allocation, waits for the same lock
    # for ever. On a display the sanitizer takes the fast unwinder.
    if(name MATCHES "^tst_gl_")
      set_tests_properties(${target} PROPERTIES RESOURCE_LOCK display
        ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::fast_unwind_on_malloc=1")
    endif()
  endforeach()
endfunction()
