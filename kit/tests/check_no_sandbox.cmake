# cmake -D KIT=<generated kit> -D WORK_DIR=<folder> -P check_no_sandbox.cmake
#
# Class grading where bubblewrap cannot be found: corrigir.cmake stops before
# it builds or grades anything, says why, and gives the command that installs
# it; no grades are written.

cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/require_arguments.cmake)
require_arguments(KIT WORK_DIR)

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/sem-bwrap" "${WORK_DIR}/entregas/ana")
# A PATH that holds CMake alone: in script mode, find_program looks nowhere
# else.
file(CREATE_LINK "${CMAKE_COMMAND}" "${WORK_DIR}/sem-bwrap/cmake" SYMBOLIC)
execute_process(COMMAND "${CMAKE_COMMAND}" -E env "PATH=${WORK_DIR}/sem-bwrap"
    "${WORK_DIR}/sem-bwrap/cmake" -D "ALUNOS=${WORK_DIR}/entregas"
    -D "SAIDA=${WORK_DIR}/notas.csv" -P "${KIT}/verificador/corrigir.cmake"
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
string(REGEX REPLACE "[ \n]+" " " out_line "${out}")
if(status STREQUAL "0" OR NOT out_line MATCHES "Falta o bubblewrap"
   OR NOT out MATCHES "\n +sudo apt-get install bubblewrap\n" OR EXISTS "${WORK_DIR}/notas.csv"
   OR EXISTS "${KIT}/build/corrigir")
  message(FATAL_ERROR "without bwrap, corrigir.cmake gave status ${status}:\n${out}")
endif()
