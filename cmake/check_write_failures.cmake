# cmake -D PROGRAM=<exe> [-D TEST_BUILD=<exe>] -D MESSAGE=<text>
#       -P check_write_failures.cmake
#
# Runs PROGRAM with standard output on a full device (/dev/full), and with
# standard output closed. TEST_BUILD, the program linked with the seams of
# testing/seams.cpp, is run on /dev/full again with standard output
# line-buffered and unbuffered, where a failed write shows only in the
# stream's error indicator, and once with a standard output that can be
# written but whose fclose fails. Every run must exit with status 1 and write
# MESSAGE and a line break, and nothing else, on standard error.

include(${CMAKE_CURRENT_LIST_DIR}/require_arguments.cmake)
require_arguments(PROGRAM MESSAGE)

function(check_run what)
  execute_process(${ARGN} RESULT_VARIABLE status ERROR_VARIABLE err)
  if(NOT status STREQUAL "1")
    message(FATAL_ERROR "${what}: exit status ${status}, expected 1\n--- stderr ---\n${err}")
  endif()
  if(NOT err STREQUAL "${MESSAGE}\n")
    message(FATAL_ERROR "${what}: standard error was\n${err}\nexpected\n${MESSAGE}")
  endif()
endfunction()

check_run("standard output on /dev/full" COMMAND "${PROGRAM}" OUTPUT_FILE /dev/full)
check_run("standard output closed" COMMAND sh -c "exec \"$0\" >&-" "${PROGRAM}")

if(DEFINED TEST_BUILD)
  foreach(buffering linha nenhum)
    set(ENV{SAIDA_BUFFER} ${buffering})
    check_run("standard output on /dev/full, SAIDA_BUFFER=${buffering}"
      COMMAND "${TEST_BUILD}" OUTPUT_FILE /dev/full)
  endforeach()
  unset(ENV{SAIDA_BUFFER})
  set(ENV{FALHA_FCLOSE} 1)
  check_run("fclose(stdout) failing" COMMAND "${TEST_BUILD}" OUTPUT_QUIET)
endif()
