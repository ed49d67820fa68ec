# cmake -D EXEMPLOS=<enunciados_exemplos> -D NODE=<node> -D SOURCE_DIR=<project root>
#       -D WORK_DIR=<folder> -D OUT=<folder> [-D COMPARE=<folder>] -P gerar.cmake
#
# Makes the page of statements: runs the facts' program (exemplos.cpp) into
# WORK_DIR/exemplos.json, then pagina.mjs, which writes the page and its
# pictures into OUT, emptied first. With COMPARE, OUT must then hold the same
# files as COMPARE, byte for byte.

cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/../cmake/require_arguments.cmake)
require_arguments(EXEMPLOS SOURCE_DIR WORK_DIR OUT)
if(NOT NODE)
  message(FATAL_ERROR "node not found: install Node (Debian: apt-get install nodejs), "
    "and configure again")
endif()

file(MAKE_DIRECTORY "${WORK_DIR}")
set(facts "${WORK_DIR}/exemplos.json")
execute_process(COMMAND "${EXEMPLOS}" "${facts}" COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND "${NODE}" "${CMAKE_CURRENT_LIST_DIR}/pagina.mjs" "${facts}" "${OUT}"
  WORKING_DIRECTORY "${SOURCE_DIR}" COMMAND_ERROR_IS_FATAL ANY)

if(NOT DEFINED COMPARE)
  return()
endif()
file(GLOB made RELATIVE "${OUT}" "${OUT}/*")
file(GLOB committed RELATIVE "${COMPARE}" "${COMPARE}/*")
set(problems "")
foreach(file IN LISTS committed)
  if(NOT file IN_LIST made)
    string(APPEND problems "${COMPARE}/${file} is made no more\n")
  endif()
endforeach()
foreach(file IN LISTS made)
  if(NOT file IN_LIST committed)
    string(APPEND problems "${COMPARE}/${file} is missing\n")
    continue()
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${OUT}/${file}" "${COMPARE}/${file}"
    RESULT_VARIABLE differs)
  if(NOT differs STREQUAL "0")
    string(APPEND problems "${COMPARE}/${file} differs from what the reference functions make\n")
  endif()
endforeach()
if(NOT problems STREQUAL "")
  message(FATAL_ERROR "${problems}Make them again: "
    "cmake --preset kit && cmake --build --preset kit --target enunciados-regenerar")
endif()
list(LENGTH made count)
message(STATUS "${COMPARE}: the ${count} files made afresh, byte for byte")
