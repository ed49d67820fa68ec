# cmake -D NODE=<node> -D SOURCE_DIR=<project root> -D OUT=<file> [-D COMPARE=<file>]
#       -P leiame.cmake
#
# Makes the kit's README as a page (leiame.mjs): kit/modelo/README.md into
# OUT. With COMPARE, OUT must then be COMPARE, byte for byte.

cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/../cmake/require_arguments.cmake)
require_arguments(SOURCE_DIR OUT)
if(NOT NODE)
  message(FATAL_ERROR "node not found: install Node (Debian: apt-get install nodejs npm), "
    "then run npm ci --prefix passoapasso, and configure again")
endif()

get_filename_component(folder "${OUT}" DIRECTORY)
file(MAKE_DIRECTORY "${folder}")
execute_process(COMMAND "${NODE}" "${CMAKE_CURRENT_LIST_DIR}/leiame.mjs"
    "${SOURCE_DIR}/kit/modelo/README.md" "${OUT}"
  WORKING_DIRECTORY "${SOURCE_DIR}" COMMAND_ERROR_IS_FATAL ANY)

if(NOT DEFINED COMPARE)
  return()
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${OUT}" "${COMPARE}"
  RESULT_VARIABLE differs)
if(NOT differs STREQUAL "0")
  message(FATAL_ERROR "${COMPARE} is not what kit/modelo/README.md makes. Make it again: "
    "cmake --preset kit && cmake --build --preset kit --target leiame-regenerar")
endif()
message(STATUS "${COMPARE}: made afresh from kit/modelo/README.md, byte for byte")
