# voskar_discover_qtests(TARGET PREFIX prefix [TIMEOUT seconds])
#
# Registers every test function of a QtTest executable as a CTest test of its own, named
# <prefix><function> and run as "<executable> <function>". The functions are not listed by hand:
# each time the executable is linked, it is asked for them (-functions) and the tests are written
# into a file that CTest includes, as gtest_discover_tests does for GoogleTest. A new test function
# therefore runs without a change here, and none can be left out by a forgotten entry.
#
# Until the executable is built, or when it cannot list its functions, CTest shows the one failing
# test <prefix>NOT_BUILT instead.
#
# This file is also the script that writes the list (cmake -P).

if(CMAKE_SCRIPT_MODE_FILE)
  # Nothing stale may survive a failed listing.
  file(REMOVE "${CTEST_FILE}")
  execute_process(
    COMMAND "${TEST_EXECUTABLE}" -functions
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE errors
    RESULT_VARIABLE status
    TIMEOUT 60)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${TEST_EXECUTABLE} -functions failed (${status}):\n${listing}${errors}")
  endif()
  string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*\\(\\)" functions "${listing}")
  if(NOT functions)
    message(FATAL_ERROR "${TEST_EXECUTABLE} -functions listed no test function:\n${listing}")
  endif()
  set(content "# Written from ${TEST_EXECUTABLE} -functions; do not edit.\n")
  foreach(function IN LISTS functions)
    string(REPLACE "()" "" function "${function}")
    set(name "${TEST_PREFIX}${function}")
    string(APPEND content "add_test([==[${name}]==] [==[${TEST_EXECUTABLE}]==] [==[${function}]==])\n")
    if(TEST_TIMEOUT)
      string(APPEND content "set_tests_properties([==[${name}]==] PROPERTIES TIMEOUT ${TEST_TIMEOUT})\n")
    endif()
  endforeach()
  file(WRITE "${CTEST_FILE}" "${content}")
  return()
endif()

set(VOSKAR_QTEST_DISCOVERY_SCRIPT "${CMAKE_CURRENT_LIST_FILE}")

function(voskar_discover_qtests target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "PREFIX;TIMEOUT" "")
  if(NOT arg_PREFIX)
    message(FATAL_ERROR "voskar_discover_qtests(${target}) needs a PREFIX")
  endif()
  set(ctest_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_functions.cmake")
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND "${CMAKE_COMMAND}"
      "-DTEST_EXECUTABLE=$<TARGET_FILE:${target}>"
      "-DTEST_PREFIX=${arg_PREFIX}"
      "-DTEST_TIMEOUT=${arg_TIMEOUT}"
      "-DCTEST_FILE=${ctest_file}"
      -P "${VOSKAR_QTEST_DISCOVERY_SCRIPT}"
    BYPRODUCTS "${ctest_file}"
    COMMENT "Listing the test functions of ${target}"
    VERBATIM)
  file(WRITE "${include_file}"
    "if(EXISTS [==[${ctest_file}]==])\n"
    "  include([==[${ctest_file}]==])\n"
    "else()\n"
    "  add_test([==[${arg_PREFIX}NOT_BUILT]==] [==[${target}_NOT_BUILT]==])\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
