# Helpers shared by every folder of the build.

set(QUILBO_ALL_LIBRARIES "" CACHE INTERNAL "")

# The headers every target precompiles.
set(QUILBO_PCH_HEADERS
  <QString> <QStringList> <QList> <QVector> <QMap> <QHash> <QSet> <QObject>
  <QVariant> <QDebug> <QFile> <QDir> <QFileInfo>
  <string> <vector> <map> <set> <memory> <algorithm> <functional>)

# quilbo_library(<target> [DEPS <target>...])
# One static library made of every .cpp and .h of the calling folder.
function(quilbo_library target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h"
    "${CMAKE_CURRENT_SOURCE_DIR}/*.qrc")
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}")
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  if(QUILBO_PCH)
    target_precompile_headers(${target} PRIVATE ${QUILBO_PCH_HEADERS})
  endif()
  set(QUILBO_ALL_LIBRARIES ${QUILBO_ALL_LIBRARIES} ${target} CACHE INTERNAL "")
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
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} quilbo_test_support)
    if(QUILBO_PCH)
      target_precompile_headers(${target} REUSE_FROM quilbo_test_pch)
    endif()
    add_test(NAME ${target} COMMAND ${target})
    if(name MATCHES "^tst_gl_")
      set(env "QUILBO_TEST_DISPLAY=1")
    else()
      set(env "QT_QPA_PLATFORM=offscreen")
    endif()
    set_tests_properties(${target} PROPERTIES LABELS "${ARG_LABEL}" TIMEOUT 300
      ENVIRONMENT "${env}")
  endforeach()
endfunction()
