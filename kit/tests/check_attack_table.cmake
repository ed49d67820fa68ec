# cmake -D ATTACKS=<kit/ataques> -P check_attack_table.cmake
#
# The table of ATTACKS/README.md names each attack of the folder, once, and
# no other.

cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/require_arguments.cmake)
require_arguments(ATTACKS)
get_filename_component(ATTACKS "${ATTACKS}" ABSOLUTE)

file(GLOB files RELATIVE "${ATTACKS}" "${ATTACKS}/*.diff")
list(SORT files)
file(STRINGS "${ATTACKS}/README.md" rows REGEX "^\\| `[^`]+\\.diff` \\|")
set(named)
foreach(row IN LISTS rows)
  string(REGEX MATCH "^\\| `([^`]+)`" ignored "${row}")
  list(APPEND named "${CMAKE_MATCH_1}")
endforeach()
list(SORT named)
if(NOT named STREQUAL files)
  message(FATAL_ERROR "${ATTACKS}/README.md names\n  ${named}\nand the folder holds\n  ${files}")
endif()
