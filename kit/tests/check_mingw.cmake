# cmake -D KIT=<generated kit> -D TOOLCHAIN=<MinGW-w64 toolchain file>
#       -D BUILD_DIR=<folder> -P check_mingw.cmake
#
# Cross-builds the kit as a student on Windows with MinGW-w64 would build it:
# the four stub files, the programs, and the unit tests with GoogleTest built
# from Debian's sources (/usr/src/googletest). Fails on any compiler warning
# about the kit's own files. Where wine and a prefix for it (WINEPREFIX) are
# at hand, one case runs under wine as the checker runs it, and must leave its
# output in the file named and its facts in the JSON report.

cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/require_arguments.cmake)
require_arguments(KIT TOOLCHAIN BUILD_DIR)

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status STREQUAL "0")
    message(FATAL_ERROR "${what} failed with status ${status}:\n${out}")
  endif()
  set(output "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE "${BUILD_DIR}")
run("configuring the kit for MinGW-w64"
  "${CMAKE_COMMAND}" -S "${KIT}" -B "${BUILD_DIR}"
    "-DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN}" -DCMAKE_BUILD_TYPE=Debug
    -DFETCHCONTENT_TRY_FIND_PACKAGE_MODE=NEVER
    -DFETCHCONTENT_SOURCE_DIR_GOOGLETEST=/usr/src/googletest -DBUILD_GMOCK=OFF)
file(READ "${BUILD_DIR}/alvos-Debug.cmake" facts)
if(NOT facts MATCHES "set\\(SANITIZERS OFF\\)")
  message(FATAL_ERROR "the Windows build of the kit would use the sanitizers:\n${facts}")
endif()
run("building the kit with MinGW-w64" "${CMAKE_COMMAND}" --build "${BUILD_DIR}" --parallel 2)

string(REGEX MATCHALL "[^\n]*warning:[^\n]*" warnings "${output}")
foreach(warning IN LISTS warnings)
  if(warning MATCHES "^${KIT}/" AND NOT warning MATCHES "/_deps/")
    message(FATAL_ERROR "a warning about the kit's own files:\n${warning}")
  endif()
endforeach()
foreach(executable IN ITEMS testes/testes_lista testes/testes_ex3 testes/testes_recursao
                            testes/testes_nroab programas/listdrill programas/recdrill
                            programas/bstdrill)
  if(NOT EXISTS "${BUILD_DIR}/${executable}.exe")
    message(FATAL_ERROR "${BUILD_DIR}/${executable}.exe was not built")
  endif()
endforeach()
message(STATUS "the kit builds with MinGW-w64, its tests included")

find_program(wine wine)
if(NOT wine OR NOT DEFINED ENV{WINEPREFIX})
  message(STATUS "no run under wine: it needs wine and WINEPREFIX")
  return()
endif()
set(ENV{WINEDEBUG} -all)
execute_process(COMMAND "${wine}" testes/testes_nroab.exe --gtest_list_tests
  WORKING_DIRECTORY "${BUILD_DIR}" TIMEOUT 120 OUTPUT_VARIABLE listing)
if(NOT listing MATCHES "([^ \r\n]+\.)\r?\n  ([^ \r\n]+)")
  message(FATAL_ERROR "under wine, testes_nroab.exe --gtest_list_tests wrote\n${listing}")
endif()
set(case "${CMAKE_MATCH_1}${CMAKE_MATCH_2}")
execute_process(COMMAND "${wine}" testes/testes_nroab.exe "--gtest_filter=${case}"
    --gtest_output=json:caso.json --verificar_saida=caso.txt
  WORKING_DIRECTORY "${BUILD_DIR}" TIMEOUT 120 RESULT_VARIABLE status)
file(READ "${BUILD_DIR}/caso.txt" output)
file(READ "${BUILD_DIR}/caso.json" json)
string(JSON stub GET "${json}" testsuites 0 testsuite 0 not_written)
if(NOT status STREQUAL "1" OR NOT output MATCHES "FAILED  \] ${case}" OR NOT stub STREQUAL "NroAB")
  message(FATAL_ERROR "under wine, the stub's case ended with status ${status}, "
    "not_written \"${stub}\", and wrote\n${output}")
endif()
message(STATUS "under wine, a stub's case fails and says that NroAB is not written")
