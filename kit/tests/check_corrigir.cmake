# cmake -D KIT=<copy of the kit> -D REFERENCE=<project root> -D WRONG=<wrong solution>
#       -D WORK_DIR=<folder> -P check_corrigir.cmake
#
# Grades a folder of four hand-ins with the command the kit's README gives the
# teacher, run from the kit's folder:
#     cmake -D ALUNOS=<pasta das entregas> -D SAIDA=notas.csv -P verificador/corrigir.cmake
# and compares notas.csv with the grades expected, by the kit's equal weights:
# - ana hands in the reference files: every function and program;
# - bruno hands in listdrill/ex3.cpp alone: Ex3a to Ex3g (Ex3h uses Insere);
# - carla's Remove does not free the node it unlinks;
# - davi's list/list.cpp does not compile; his other files are the reference,
#   and his grade is the minimum.
# The scratch kit is built with the compiler CXX names, if any.

cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/require_arguments.cmake)
require_arguments(KIT REFERENCE WRONG WORK_DIR)

set(files list/list.cpp listdrill/ex3.cpp recdrill/recursion.cpp bstdrill/nroab.cpp)
set(hand_ins "${WORK_DIR}/entregas")
file(REMOVE_RECURSE "${hand_ins}")
foreach(file IN LISTS files)
  configure_file("${REFERENCE}/${file}" "${hand_ins}/ana/${file}" COPYONLY)
  configure_file("${REFERENCE}/${file}" "${hand_ins}/carla/${file}" COPYONLY)
  configure_file("${REFERENCE}/${file}" "${hand_ins}/davi/${file}" COPYONLY)
endforeach()
configure_file("${REFERENCE}/listdrill/ex3.cpp" "${hand_ins}/bruno/listdrill/ex3.cpp" COPYONLY)
configure_file("${WRONG}/list/list.cpp" "${hand_ins}/carla/list/list.cpp" COPYONLY)
file(APPEND "${hand_ins}/davi/list/list.cpp" "\nint Conta(ListaLinearEnc l) { return l.n }\n")

file(READ "${KIT}/README.md" readme)
string(FIND "${readme}"
  "\n    cmake -D ALUNOS=<pasta das entregas> -D SAIDA=notas.csv -P verificador/corrigir.cmake\n"
  shown)
if(shown EQUAL -1)
  message(FATAL_ERROR "${KIT}/README.md does not give the command this test runs")
endif()
file(REMOVE "${KIT}/notas.csv")
execute_process(COMMAND "${CMAKE_COMMAND}" -D "ALUNOS=${hand_ins}" -D SAIDA=notas.csv
    -P verificador/corrigir.cmake
  WORKING_DIRECTORY "${KIT}" RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
message(STATUS "${out}")
if(NOT status STREQUAL "0" OR NOT EXISTS "${KIT}/notas.csv")
  message(FATAL_ERROR "corrigir.cmake failed with status ${status}")
endif()
file(READ "${KIT}/notas.csv" grades)

# Ana's hand-in built the whole scratch kit, and Bruno's the stubs, with the
# compiler of this test's environment (Clang, in CI): without a warning.
foreach(student IN ITEMS ana bruno)
  file(STRINGS "${KIT}/build/corrigir/alunos/${student}/compilacao.log" warnings
    REGEX "warning:")
  if(warnings)
    string(REPLACE ";" "\n" warnings "${warnings}")
    message(FATAL_ERROR "the kit's build for ${student} has warnings:\n${warnings}")
  endif()
endforeach()

string(CONCAT expected
  "aluno;Insere;Remove;Busca;Imprime;Ex3a;Ex3b;Ex3c;Ex3dver1;Ex3dver2;Ex3f;Ex3g;Ex3h;"
  "NumVal;Produto;Maior;NroAB;listdrill;recdrill;bstdrill;prontas;nota;observacoes\n"
  "\"ana\";1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;16;10;\"\"\n"
  "\"bruno\";0;0;0;0;1;1;1;1;1;1;1;0;0;0;0;0;0;0;0;7;4,38;"
  "\"sem list/list.cpp, recdrill/recursion.cpp, bstdrill/nroab.cpp\"\n"
  "\"carla\";1;0;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;15;9,38;\"\"\n"
  "\"davi\";0;0;0;0;0;0;0;0;0;0;0;0;1;1;1;1;0;1;1;4;0;\"não compila: list/list.cpp\"\n")
if(NOT grades STREQUAL expected)
  message(FATAL_ERROR "notas.csv is\n${grades}\nexpected\n${expected}")
endif()
