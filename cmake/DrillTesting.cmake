# Test support: GoogleTest, the unit-test and whole-program test helpers, and
# the tests that cover every program.
#
# Every test is named after the module or program it checks, then a dot:
# list.*, listdrill.*, recdrill.*, ... so that ctest -R "^listdrill\." selects
# all of listdrill's tests, unit tests included.

# The unit tests need GoogleTest. A build whose tests run under an emulator
# (for Windows under wine) turns them off and keeps the whole-program tests.
if(DRILL_UNIT_TESTS)
  include(DrillGoogleTest)
endif()

# add_drill_unit_tests(<module> <executable> SOURCES <file>... LINKS <target>...
#                      [LABEL <label>])
# A GoogleTest executable; CTest runs each of its tests on its own, as
# "<module>.<suite>.<test>", with the label `unit` unless LABEL names another.
# Nothing is added where the unit tests are off.
function(add_drill_unit_tests module executable)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "LABEL" "SOURCES;LINKS")
  if(NOT DRILL_UNIT_TESTS)
    return()
  endif()
  if(NOT arg_LABEL)
    set(arg_LABEL unit)
  endif()
  add_executable(${executable} ${arg_SOURCES})
  target_link_libraries(${executable} PRIVATE ${arg_LINKS} GTest::gtest_main drill_warnings)
  gtest_discover_tests(${executable} TEST_PREFIX "${module}." NO_PRETTY_VALUES
    PROPERTIES LABELS ${arg_LABEL})
endfunction()

# drill_program_test_properties(<test> <program> <label>): what every test that
# runs a whole program gets. A program that leaves memory to the end of the
# process by design (add_drill_program's LEAKS_BY_DESIGN) runs with
# LeakSanitizer off; the unit tests check that its functions leak nothing, and
# its memcheck test checks the rest with exact suppressions.
function(drill_program_test_properties test program label)
  set_tests_properties(${test} PROPERTIES LABELS ${label})
  get_target_property(suppressions ${program} DRILL_LEAK_SUPPRESSIONS)
  if(suppressions)
    set_property(TEST ${test} APPEND PROPERTY
      ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=path_list_append:detect_leaks=0")
  endif()
endfunction()

# A test build of a program is the program linked with testing/seams.cpp,
# whose failures and buffering the tests set through the environment. Only
# GNU-style linkers have the --wrap it needs.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(DRILL_TEST_BUILDS ON)
else()
  set(DRILL_TEST_BUILDS OFF)
endif()

# drill_test_build(<program> <variable>): the path of the program's test build.
function(drill_test_build program variable)
  set(${variable} "$<TARGET_FILE:${program}_test_build>" PARENT_SCOPE)
endfunction()

# add_output_test(<program> <expected file>): the tests of a whole program.
# - <program>.output runs it and requires status 0, nothing on standard error,
#   and standard output equal byte for byte to the expected file; on Windows,
#   each line break is to be CR LF. A program built for another system runs
#   under CMAKE_CROSSCOMPILING_EMULATOR (one command, such as wine).
# - <program>.docs requires the program's page, docs/<program>.md, to show that
#   same output.
# - <program>.write_failure (where there is a /dev/full and a POSIX shell)
#   requires the program to report a standard output it could not write to.
# - <program>.readme_command (where g++ is found) builds the program with the
#   g++ line that each README gives for it, and checks its output.
function(add_output_test program expected)
  set(expected "${CMAKE_CURRENT_SOURCE_DIR}/${expected}")
  set(options)
  if(CMAKE_CROSSCOMPILING_EMULATOR)
    list(APPEND options -D "EMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}")
  endif()
  if(WIN32)
    list(APPEND options -D LINE_END=CRLF)
  endif()
  add_test(NAME ${program}.output
    COMMAND ${CMAKE_COMMAND}
      -D PROGRAM=$<TARGET_FILE:${program}>
      -D EXPECTED=${expected}
      -D ACTUAL=${CMAKE_CURRENT_BINARY_DIR}/${program}.actual
      ${options}
      -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/check_output.cmake)
  drill_program_test_properties(${program}.output ${program} output)

  add_test(NAME ${program}.docs
    COMMAND ${CMAKE_COMMAND}
      -D PAGE=${PROJECT_SOURCE_DIR}/docs/${program}.md
      -D EXPECTED=${expected}
      -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/check_docs_output.cmake)
  set_tests_properties(${program}.docs PROPERTIES LABELS docs)

  if(UNIX AND EXISTS /dev/full)
    set(test_build)
    if(DRILL_TEST_BUILDS)
      drill_test_build(${program} path)
      set(test_build -D "TEST_BUILD=${path}")
    endif()
    add_test(NAME ${program}.write_failure
      COMMAND ${CMAKE_COMMAND}
        -D PROGRAM=$<TARGET_FILE:${program}>
        ${test_build}
        -D "MESSAGE=Erro: nao foi possivel escrever na saida padrao."
        -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/check_write_failures.cmake)
    drill_program_test_properties(${program}.write_failure ${program} output)
  endif()

  if(DRILL_README_COMPILER AND UNIX AND NOT CMAKE_CROSSCOMPILING)
    add_test(NAME ${program}.readme_command
      COMMAND ${CMAKE_COMMAND}
        -D "READMES=${PROJECT_SOURCE_DIR}/README.md;${PROJECT_SOURCE_DIR}/README.en.md"
        -D SOURCE_DIR=${PROJECT_SOURCE_DIR}
        -D WORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/readme_command/${program}
        -D PROGRAM_NAME=${program}
        -D EXPECTED=${expected}
        -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/check_readme_command.cmake)
    set_tests_properties(${program}.readme_command PROPERTIES LABELS docs)
  endif()
endfunction()

# The README's lines for building with a compiler alone name g++.
find_program(DRILL_README_COMPILER g++)

# add_allocation_failure_test(<program> <expected file> <message>):
# <program>.allocation_failure runs the program's test build with its 1st, 2nd,
# ... malloc failing, one run each, until a run gets through; each failing run
# must end with status 1 and the message, and keep what it printed whole.
function(add_allocation_failure_test program expected message)
  if(NOT DRILL_TEST_BUILDS)
    return()
  endif()
  drill_test_build(${program} path)
  add_test(NAME ${program}.allocation_failure
    COMMAND ${CMAKE_COMMAND}
      -D PROGRAM=${path}
      -D EXPECTED=${CMAKE_CURRENT_SOURCE_DIR}/${expected}
      -D "MESSAGE=${message}"
      -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/check_allocation_failures.cmake)
  drill_program_test_properties(${program}.allocation_failure ${program} output)
endfunction()

# <program>_test_build: the program's own sources and settings, as they stand
# once the project is declared, linked with the seams. Tests run it where they
# need a failure injected; it is built with the tests and not installed.
function(_drill_add_test_builds)
  if(NOT DRILL_TEST_BUILDS)
    return()
  endif()
  drill_programs(programs)
  foreach(program IN LISTS programs)
    get_target_property(sources ${program} SOURCES)
    get_target_property(source_dir ${program} SOURCE_DIR)
    set(absolute)
    foreach(source IN LISTS sources)
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${source_dir}")
      list(APPEND absolute "${source}")
    endforeach()
    set(test_build ${program}_test_build)
    add_executable(${test_build} ${absolute})
    foreach(property LINK_LIBRARIES INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS
                     LINK_OPTIONS)
      get_target_property(value ${program} ${property})
      if(value)
        set_property(TARGET ${test_build} PROPERTY ${property} "${value}")
      endif()
    endforeach()
    target_link_libraries(${test_build} PRIVATE drill_seams)
    set_target_properties(${test_build} PROPERTIES
      RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/test-builds")
  endforeach()
endfunction()
drill_at_end(_drill_add_test_builds)

# In a 32-bit Windows cross build, <program>.pe32 checks that each program is a
# PE32 executable that needs no DLL beyond Windows' own.
function(_drill_add_windows_program_tests)
  if(NOT (WIN32 AND CMAKE_CROSSCOMPILING AND CMAKE_SIZEOF_VOID_P EQUAL 4 AND CMAKE_OBJDUMP))
    return()
  endif()
  drill_programs(programs)
  foreach(program IN LISTS programs)
    add_test(NAME ${program}.pe32
      COMMAND ${CMAKE_COMMAND}
        -D PROGRAM=$<TARGET_FILE:${program}>
        -D OBJDUMP=${CMAKE_OBJDUMP}
        -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/check_windows_program.cmake)
    set_tests_properties(${program}.pe32 PROPERTIES LABELS windows)
  endforeach()
endfunction()
drill_at_end(_drill_add_windows_program_tests)

# drills.install installs the build into a folder of the build tree and checks
# that bin/ there holds the programs and nothing else.
function(_drill_add_install_test)
  drill_programs(programs)
  list(JOIN programs "," program_list)
  add_test(NAME drills.install
    COMMAND ${CMAKE_COMMAND}
      -D BUILD_DIR=${PROJECT_BINARY_DIR}
      -D CONFIG=$<CONFIG>
      -D PREFIX=${PROJECT_BINARY_DIR}/install-check
      -D PROGRAMS=${program_list}
      -D SUFFIX=${CMAKE_EXECUTABLE_SUFFIX}
      -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/check_install.cmake)
  set_tests_properties(drills.install PROPERTIES LABELS install)
endfunction()
drill_at_end(_drill_add_install_test)

# drills.links: every link of the project's Markdown pages to another of its
# files resolves, headings included (check_links.py). Where there is a Python 3.
find_package(Python3 COMPONENTS Interpreter QUIET)
if(Python3_Interpreter_FOUND)
  add_test(NAME drills.links
    COMMAND "${Python3_EXECUTABLE}" ${CMAKE_CURRENT_LIST_DIR}/check_links.py ${PROJECT_SOURCE_DIR})
  set_tests_properties(drills.links PROPERTIES LABELS docs)
  # drills.trechos: the lines the teacher's page shows of the example hidden
  # cases and of the weights are those files' lines (check_excerpts.py).
  add_test(NAME drills.trechos
    COMMAND "${Python3_EXECUTABLE}" ${CMAKE_CURRENT_LIST_DIR}/check_excerpts.py ${PROJECT_SOURCE_DIR}
      ${PROJECT_SOURCE_DIR}/docs/exercicios-professor.md)
  set_tests_properties(drills.trechos PROPERTIES LABELS docs)
  # drills.contagens: where a page says how many functions a student writes,
  # the number is that of the table of exercises (check_counts.py).
  add_test(NAME drills.contagens
    COMMAND "${Python3_EXECUTABLE}" ${CMAKE_CURRENT_LIST_DIR}/check_counts.py ${PROJECT_SOURCE_DIR})
  set_tests_properties(drills.contagens PROPERTIES LABELS docs)
endif()
