# cmake -D READMES=<README.md;README.en.md> -D SOURCE_DIR=<project root>
#       -D WORK_DIR=<dir> -D PROGRAM_NAME=<name> -D EXPECTED=<file>
#       -P check_readme_command.cmake
#
# Each README shows, between the lines "<!-- gxx:begin -->" and
# "<!-- gxx:end -->", the commands that build each program with a compiler
# alone, from the repository root: a "mkdir bin", then one line per program
# that ends in "-o bin/<program>". For each README, this copies the system's
# folders into a fresh folder below WORK_DIR, runs there, as written, the
# mkdir line and the line of PROGRAM_NAME, then runs the program built and
# fails unless it exits with status 0, writes nothing on standard error, and
# writes exactly the bytes of EXPECTED. Compiler warnings fail it too.

include(${CMAKE_CURRENT_LIST_DIR}/require_arguments.cmake)
require_arguments(READMES SOURCE_DIR WORK_DIR PROGRAM_NAME EXPECTED)

foreach(readme IN LISTS READMES)
  get_filename_component(name "${readme}" NAME)
  set(work "${WORK_DIR}/${name}")
  file(READ "${readme}" text)
  string(REGEX MATCH "<!-- gxx:begin -->\n(.*)<!-- gxx:end -->" block "${text}")
  if(NOT block)
    message(FATAL_ERROR "${readme}: no block between <!-- gxx:begin --> and <!-- gxx:end -->")
  endif()
  string(REPLACE "\n" ";" lines "${CMAKE_MATCH_1}")
  set(mkdir_line)
  set(build_line)
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line STREQUAL "mkdir bin")
      set(mkdir_line "${line}")
    elseif(line MATCHES " -o bin/${PROGRAM_NAME}$")
      set(build_line "${line}")
    endif()
  endforeach()
  if(NOT mkdir_line OR NOT build_line)
    message(FATAL_ERROR "${readme}: the g++ block has no \"mkdir bin\" line, or no line "
      "that ends in \"-o bin/${PROGRAM_NAME}\"")
  endif()

  file(REMOVE_RECURSE "${work}")
  file(MAKE_DIRECTORY "${work}")
  foreach(folder closeout list listdrill recdrill bstdrill exercises)
    file(COPY "${SOURCE_DIR}/${folder}" DESTINATION "${work}")
  endforeach()

  foreach(line IN ITEMS "${mkdir_line}" "${build_line}")
    message(STATUS "$ ${line}")
    execute_process(COMMAND sh -c "${line}" WORKING_DIRECTORY "${work}"
      RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT status STREQUAL "0")
      message(FATAL_ERROR "\"${line}\" failed with status ${status}:\n${out}${err}")
    endif()
    if(NOT err STREQUAL "")
      message(FATAL_ERROR "\"${line}\" wrote on standard error (a warning?):\n${err}")
    endif()
  endforeach()

  # The program built, checked as <program>.output checks the project's own.
  set(PROGRAM "${work}/bin/${PROGRAM_NAME}")
  set(ACTUAL "${work}/actual")
  include(${CMAKE_CURRENT_LIST_DIR}/check_output.cmake)
endforeach()
