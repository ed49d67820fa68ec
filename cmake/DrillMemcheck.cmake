# The programs under valgrind's memcheck.

find_program(DRILL_VALGRIND valgrind REQUIRED)

# <program>.memcheck runs each program under memcheck and fails on any error,
# any leak included. A program declared with LEAKS_BY_DESIGN has the leaks it
# means to have suppressed with the file it names, and only those.
function(_drill_add_memcheck_tests)
  drill_programs(programs)
  foreach(program IN LISTS programs)
    set(options --quiet --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=all)
    get_target_property(suppressions ${program} DRILL_LEAK_SUPPRESSIONS)
    if(suppressions)
      list(APPEND options "--suppressions=${suppressions}")
    endif()
    add_test(NAME ${program}.memcheck
      COMMAND ${DRILL_VALGRIND} ${options} $<TARGET_FILE:${program}>)
    set_tests_properties(${program}.memcheck PROPERTIES LABELS memcheck)
  endforeach()
endfunction()
drill_at_end(_drill_add_memcheck_tests)
