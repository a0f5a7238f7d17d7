# Helpers for the test, benchmark and fuzz folders.
include(GoogleTest)

# Adds every folder below `dir` that holds a CMakeLists.txt, so a new module's
# test folder needs no edit anywhere else.
function(qz_add_subdirectories_below dir)
  file(GLOB_RECURSE lists CONFIGURE_DEPENDS "${dir}/*/CMakeLists.txt")
  list(SORT lists)
  foreach(list_file ${lists})
    get_filename_component(folder "${list_file}" DIRECTORY)
    add_subdirectory("${folder}")
  endforeach()
endfunction()

# qz_add_gtest(<name> SOURCES ... [LIBS ...] [LABELS ...] [TIMEOUT s] [PROCESSORS n])
# One executable per module; every test case runs in its own process, so
# process-wide singletons start fresh in each case. PROCESSORS: the cores each case keeps
# busy (a program under its own display), so ctest -j runs fewer of them at once.
function(qz_add_gtest name)
  cmake_parse_arguments(ARG "" "TIMEOUT;PROCESSORS" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} qz_test_support GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    QZ_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    QZ_BINARY_DIR="${CMAKE_BINARY_DIR}"
    QZ_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data")
  set(properties
    TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-home")
  if(ARG_PROCESSORS)
    list(APPEND properties PROCESSORS ${ARG_PROCESSORS})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${properties})
  if(ARG_LABELS)
    qz_label_discovered_tests(${name} ${ARG_LABELS})
  endif()
endfunction()

# Gives every test discovered in program <name> all of the labels. gtest_discover_tests hands
# its PROPERTIES on as one flat list, where `LABELS e2e threads` keeps only `e2e`; so ctest
# sets the labels from a script of its own, run after the discovery on the list of the
# program's tests (<name>_TESTS).
function(qz_label_discovered_tests name)
  set(script "${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake")
  file(WRITE "${script}"
    "foreach(test IN LISTS ${name}_TESTS)\n"
    "  set_tests_properties(\"\${test}\" PROPERTIES LABELS \"${ARGN}\")\n"
    "endforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
endfunction()

# qz_add_benchmark(<name> SOURCES ... [LIBS ...]): a program in bench/ that prints
# `name: value unit` lines; built, never run by CTest.
function(qz_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
endfunction()

# qz_add_fuzzer(<name> SOURCES ... [LIBS ...]): a libFuzzer target fuzz_<name> in the fuzz
# build (QZ_FUZZ=ON, clang); scripts/test runs each one for a fixed time.
function(qz_add_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT QZ_FUZZ)
    return()
  endif()
  add_executable(fuzz_${name} ${ARG_SOURCES})
  target_link_libraries(fuzz_${name} PRIVATE ${ARG_LIBS})
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(fuzz_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
endfunction()
