# Helper functions shared by every folder's CMakeLists.txt.

# zk_library(name SOURCES ... [LIBS ...]) : one static library per subsystem.
function(zk_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  if(ARG_LIBS)
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  endif()
  if(ZK_FUZZ_ONLY)
    # A fuzzing build compiles only what some fuzz target links.
    set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endfunction()

# zk_test(name SOURCES ... [LIBS ...]) : one GoogleTest executable, its cases registered with CTest.
# Tests run with the binary folder's testdata/ as working folder scratch space.
# Parameterised cases carry their own names (the name generator of INSTANTIATE_TEST_SUITE_P), so CTest
# lists them as Suite/Test.Case/Name without the printed parameter (NO_PRETTY_VALUES). Every instantiation
# therefore gives a name generator (tests/support/ParamName.h helps); without one its cases show as /0, /1.
function(zk_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  find_package(GTest REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE ZK_SOURCE_DIR="${CMAKE_SOURCE_DIR}" ZK_GAME_DIR="${ZK_GAME_DIR}")
  if(ZK_TESTS_BY_PROGRAM)
    # One CTest entry per program: each sanitized process start costs, and a failing case is
    # still named in the program's output.
    add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "ZK_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  else()
    include(GoogleTest)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                         PROPERTIES ENVIRONMENT "ZK_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  endif()
endfunction()

# zk_fuzzer(name SOURCES ... [LIBS ...]) : a libFuzzer target (clang only, ZK_FUZZ=ON).
function(zk_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_property(GLOBAL APPEND PROPERTY ZK_FUZZERS ${name})
endfunction()

# zk_bench(name SOURCES ... [LIBS ...]) : a Google Benchmark executable.
function(zk_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
endfunction()

# zk_tool(name SOURCES ... [LIBS ...]) : a command-line tool, placed in its own binary folder
# (build/tools/<folder>/<name>; a folder named like the tool cannot also be its file).
function(zk_tool name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()

# Adds every subfolder of the current folder that holds a CMakeLists.txt.
macro(zk_add_subfolders)
  file(GLOB _zk_dirs LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT _zk_dirs)
  foreach(_zk_dir ${_zk_dirs})
    if(IS_DIRECTORY ${_zk_dir} AND EXISTS ${_zk_dir}/CMakeLists.txt)
      add_subdirectory(${_zk_dir})
    endif()
  endforeach()
endmacro()
