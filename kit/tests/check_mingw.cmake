# cmake -D KIT=<generated kit> -D TOOLCHAIN=<MinGW-w64 toolchain file>
#       -D BUILD_DIR=<folder> -P check_mingw.cmake
#
# Cross-builds the kit as a student on Windows with MinGW-w64 would build it:
# the four stub files, the programs, the checker's runner, and the unit tests
# with GoogleTest built from Debian's sources (/usr/src/googletest). Fails on
# any compiler warning about the kit's own files. Where wine and a prefix for
# it (WINEPREFIX) are at hand, the runner runs under wine as on Windows: the
# record run of NroAB's tests gives their manifest, and a check of the stub
# runs each case in a process of its own, whose channel is a file, and finds
# NroAB not written.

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
                            testes/testes_nroab testes/testes_nroab_registro programas/listdrill
                            programas/recdrill programas/bstdrill juiz)
  if(NOT EXISTS "${BUILD_DIR}/${executable}.exe")
    message(FATAL_ERROR "${BUILD_DIR}/${executable}.exe was not built")
  endif()
endforeach()
message(STATUS "the kit builds with MinGW-w64, its tests and its runner included")

find_program(wine wine)
if(NOT wine OR NOT DEFINED ENV{WINEPREFIX})
  message(STATUS "no run under wine: it needs wine and WINEPREFIX")
  return()
endif()
set(ENV{WINEDEBUG} -all)
function(under_wine what)
  execute_process(COMMAND "${wine}" ${ARGN} WORKING_DIRECTORY "${BUILD_DIR}" TIMEOUT 300
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status STREQUAL "0")
    message(FATAL_ERROR "under wine, ${what} ended with status ${status}:\n${out}")
  endif()
endfunction()

under_wine("the record run" juiz.exe registrar manifesto.txt
  testes_nroab=testes/testes_nroab_registro.exe)
file(STRINGS "${BUILD_DIR}/manifesto.txt" cases REGEX "^caso\t")
list(LENGTH cases case_count)
# n = 0 to 14, three negative n, and the count of calls of NroAB(8).
if(NOT case_count EQUAL 19)
  message(FATAL_ERROR "under wine, the record run gave ${case_count} cases of NroAB, not 19")
endif()

string(CONCAT plan
  "manifesto\tmanifesto.txt\n"
  "um_processo_por_caso\n"
  "trabalhos\t2\n"
  "limite\t10\n"
  "executavel\ttestes_nroab\tplain\ttestes_nroab\ttestes/testes_nroab.exe\tbstdrill/nroab.cpp\t\n")
file(WRITE "${BUILD_DIR}/plano.txt" "${plan}")
under_wine("the check" juiz.exe verificar plano.txt "${KIT}" saida resultados)
include("${BUILD_DIR}/resultados/resultados.cmake")
set(failed 0)
foreach(n RANGE 1 19)
  if(NOT c${n}_plain_not_written STREQUAL "NroAB" OR NOT c${n}_function STREQUAL "NroAB"
     OR NOT c${n}_plain_outcome MATCHES "^(passed|failed)$")
    message(FATAL_ERROR "under wine, the stub's case ${c${n}_name} is ${c${n}_plain_outcome}, "
      "not_written \"${c${n}_plain_not_written}\": expected NroAB not written")
  endif()
  if(c${n}_plain_outcome STREQUAL "failed")
    math(EXPR failed "${failed} + 1")
  endif()
endforeach()
# The stub answers 0, which is right for the three negative numbers of keys,
# and calls itself once, where NroAB(8) calls itself thousands of times.
if(NOT failed EQUAL 16)
  message(FATAL_ERROR "under wine, ${failed} of NroAB's cases failed on the stub, not 16")
endif()
message(STATUS "under wine, each of NroAB's 19 cases ran alone, said that NroAB is not "
  "written, and the 15 the stub gets wrong failed")
