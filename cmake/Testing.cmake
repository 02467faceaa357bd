# GoogleTest from Debian's sources, built with the project's own compiler,
# and a helper that registers one test executable with a ctest label.
if(NOT BUILD_TESTING)
  return()
endif()

set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
include(GoogleTest)

if(WIN32)
  # Windows tests run under Wine, in a prefix and on an Xvfb display of this build tree.
  set(ORVA_WINEPREFIX "${CMAKE_BINARY_DIR}/wineprefix")
  configure_file(${CMAKE_SOURCE_DIR}/tools/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run.sh
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE
                 @ONLY)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run.sh)
endif()

# orva_add_test(name LABEL label SOURCES ... LIBS ... [LOCKS resource ...])
# Natively each test case is a ctest test of its own. Under Wine a process start
# costs far more than most test cases, so each executable is one ctest test that
# runs all its cases (pick cases with --gtest_filter when running it by hand).
# Programs that name the same lock (one clipboard per display) never run at once.
function(orva_add_test name)
  cmake_parse_arguments(T "" "LABEL" "SOURCES;LIBS;LOCKS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE ORVA_TEST_DATA="${ORVA_TEST_DATA}")
  if(WIN32)
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${name} PROPERTIES LABELS ${T_LABEL} TIMEOUT 600 RESOURCE_LOCK "${T_LOCKS}")
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120 PROPERTIES LABELS ${T_LABEL} TIMEOUT 300)
  endif()
endfunction()
