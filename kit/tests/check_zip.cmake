# cmake -D KIT=<kit folder> -D ZIP=<its zip> -D WORK_DIR=<folder> -P check_zip.cmake
#
# The zip unpacks into one folder named as the kit's, holding the same files
# with the same bytes.

cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/require_arguments.cmake)
require_arguments(KIT ZIP WORK_DIR)

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
file(ARCHIVE_EXTRACT INPUT "${ZIP}" DESTINATION "${WORK_DIR}")
get_filename_component(name "${KIT}" NAME)
file(GLOB top RELATIVE "${WORK_DIR}" "${WORK_DIR}/*")
if(NOT top STREQUAL name)
  message(FATAL_ERROR "${ZIP} unpacks into [${top}], expected one folder ${name}")
endif()

file(GLOB_RECURSE expected RELATIVE "${KIT}" "${KIT}/*")
file(GLOB_RECURSE unpacked RELATIVE "${WORK_DIR}/${name}" "${WORK_DIR}/${name}/*")
list(SORT expected)
list(SORT unpacked)
if(NOT expected STREQUAL unpacked)
  message(FATAL_ERROR "${ZIP} holds\n  ${unpacked}\nbut ${KIT} holds\n  ${expected}")
endif()
foreach(file IN LISTS expected)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${KIT}/${file}"
    "${WORK_DIR}/${name}/${file}" RESULT_VARIABLE differs)
  if(NOT differs STREQUAL "0")
    message(FATAL_ERROR "${file} differs between ${ZIP} and ${KIT}")
  endif()
endforeach()
list(LENGTH expected count)
message(STATUS "${ZIP}: the ${count} files of ${KIT}")
