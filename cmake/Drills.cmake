# Build settings shared by every target of the system.

include(GNUInstallDirs)
include(CheckIPOSupported)

# Release builds optimise across translation units where the toolchain can.
# The list's operations live in list.cpp; this lets the compiler inline Busca
# and Insere into their callers, such as Ex3h, as it inlines the header-only
# std::forward_list.
check_ipo_supported(RESULT DRILL_IPO_SUPPORTED LANGUAGES CXX)
if(DRILL_IPO_SUPPORTED)
  set(CMAKE_INTERPROCEDURAL_OPTIMIZATION_RELEASE ON)
endif()

# The warning set, linked by every library, program and test of the project.
add_library(drill_warnings INTERFACE)
if(MSVC)
  target_compile_options(drill_warnings INTERFACE /W4 /permissive- /utf-8
    $<$<BOOL:${DRILL_WARNINGS_AS_ERRORS}>:/WX>)
else()
  target_compile_options(drill_warnings INTERFACE -Wall -Wextra -Wpedantic
    $<$<BOOL:${DRILL_WARNINGS_AS_ERRORS}>:-Werror>)
endif()

# add_drill_library(<name> <sources>...): a library of the system's functions.
# Its headers, and those of the libraries it links, are included by their path
# from the project root, as in "list/list.h".
function(add_drill_library name)
  add_library(${name} ${ARGN})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE drill_warnings)
endfunction()

# Every program lands in bin/ of the build tree.
set(DRILL_PROGRAM_DIR "${PROJECT_BINARY_DIR}/bin")

# add_drill_program(<name> <sources>... [LEAKS_BY_DESIGN <suppressions>]): a
# program of the system. It links `closeout`, whose EncerraSaida() its main
# returns, lands in bin/, and is installed in bin/ under the install prefix.
# Whatever lists the programs (the `run` target, the install test, the
# memcheck tests, ...) is made once the whole project is declared, so a program
# declared anywhere is in every list.
#
# LEAKS_BY_DESIGN is for a program that leaves memory to the end of the process
# on purpose: it names a file of valgrind suppressions for exactly those
# blocks. The program's memcheck test uses them, and its other whole-program
# runs turn LeakSanitizer off (see drill_program_test_properties).
function(add_drill_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "LEAKS_BY_DESIGN" "")
  add_executable(${name} ${arg_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE closeout drill_warnings)
  # As a generator expression, the folder is used as it is: a multi-config
  # generator (Visual Studio) adds no Debug/ or Release/ below it.
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "$<1:${DRILL_PROGRAM_DIR}>")
  if(arg_LEAKS_BY_DESIGN)
    cmake_path(ABSOLUTE_PATH arg_LEAKS_BY_DESIGN NORMALIZE)
    if(NOT EXISTS "${arg_LEAKS_BY_DESIGN}")
      message(FATAL_ERROR "add_drill_program(${name}): ${arg_LEAKS_BY_DESIGN} does not exist")
    endif()
    set_target_properties(${name} PROPERTIES DRILL_LEAK_SUPPRESSIONS "${arg_LEAKS_BY_DESIGN}")
  endif()
  set_property(GLOBAL APPEND PROPERTY DRILL_PROGRAMS ${name})
  install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()

# drill_programs(<variable>): every program declared, in the order declared.
# Complete only once the whole project is declared: call it from a function
# deferred with drill_at_end().
function(drill_programs variable)
  get_property(programs GLOBAL PROPERTY DRILL_PROGRAMS)
  set(${variable} "${programs}" PARENT_SCOPE)
endfunction()

# drill_at_end(<function>): calls the function, with no arguments, at the end
# of the top-level CMakeLists.txt, when every program has been declared.
macro(drill_at_end function)
  cmake_language(DEFER DIRECTORY "${PROJECT_SOURCE_DIR}" CALL ${function})
endmacro()

# The `run` target prints each program's name, then runs it. The blank line
# after each one also ends a last line that the program leaves open.
function(_drill_add_run_target)
  drill_programs(programs)
  set(commands)
  foreach(program IN LISTS programs)
    list(APPEND commands
      COMMAND ${CMAKE_COMMAND} -E echo "== ${program} =="
      COMMAND $<TARGET_FILE:${program}>
      COMMAND ${CMAKE_COMMAND} -E echo "")
  endforeach()
  add_custom_target(run ${commands} DEPENDS ${programs} USES_TERMINAL VERBATIM)
endfunction()
drill_at_end(_drill_add_run_target)
