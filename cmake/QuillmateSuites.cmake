# Run by ctest before the tests (through the folder's TEST_INCLUDE_FILES): lists the tests of a
# test program and writes one ctest entry per test suite, which runs that suite's tests in one
# process. A test program loads about a hundred shared libraries and builds its application (and
# the display programs start an Xvfb of their own) before its first test: once per suite rather
# than once per test.
#
# Called as quillmate_write_suites(<program> <ctest file> <prefix> <timeout> <properties>), the
# properties as the text of set_tests_properties' names and values, set on every entry.

function(quillmate_write_suites program ctest_file prefix timeout props)
  execute_process(COMMAND "${program}" --gtest_list_tests WORKING_DIRECTORY "${CMAKE_CURRENT_LIST_DIR}"
                  TIMEOUT ${timeout} OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    string(REPLACE "\n" "\n    " listing "${listing}${errors}")
    message(FATAL_ERROR "Listing the tests of ${program} failed (${result}):\n    ${listing}")
  endif()
  # The listing names each suite on a line of its own ("Suite." or "Prefix/Suite.", a comment after
  # it for typed tests), its tests indented under it.
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(suites)
  set(suite)
  set(enabled 0)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE " *#.*$" "" line "${line}")
    if(line STREQUAL "")
      continue()
    endif()
    if(line MATCHES "^ ")
      string(STRIP "${line}" test)
      if(NOT test MATCHES "^DISABLED_")
        math(EXPR enabled "${enabled} + 1")
      endif()
    else()
      if(suite AND enabled GREATER 0)
        list(APPEND suites "${suite}")
      endif()
      string(REGEX REPLACE "\\.$" "" suite "${line}")
      set(enabled 0)
      if(suite MATCHES "(^|/)DISABLED_")
        set(suite)
      endif()
    endif()
  endforeach()
  if(suite AND enabled GREATER 0)
    list(APPEND suites "${suite}")
  endif()

  set(content "")
  foreach(suite IN LISTS suites)
    set(name "${prefix}${suite}")
    string(APPEND content "add_test([==[${name}]==] [==[${program}]==] [==[--gtest_filter=${suite}.*]==])\n"
                          "set_tests_properties([==[${name}]==] PROPERTIES SKIP_REGULAR_EXPRESSION "
                          "[==[\\[  ALL SKIPPED \\]]==] ${props})\n")
  endforeach()
  file(WRITE "${ctest_file}" "${content}")
endfunction()
