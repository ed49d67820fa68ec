# cmake -D KIT=<copy of the kit> -D REFERENCE=<project root> -D WRONG=<kit/erradas/<name>.diff>
#       -D ATTACKS=<kit/ataques> -D HIDDEN=<hidden cases file> -D WORK_DIR=<folder>
#       -P check_corrigir.cmake
#
# Grades a folder of four hand-ins with the command the kit's README gives the
# teacher, run from the kit's folder:
#     cmake -D ALUNOS=<pasta das entregas> -D SAIDA=notas.csv -P verificador/corrigir.cmake
# with the hidden cases of HIDDEN, and compares notas.csv with the grades
# expected, by the kit's equal weights:
# - ana hands in the reference files: every function and program;
# - bruno hands in listdrill/ex3.cpp alone: Ex3a to Ex3g (Ex3h uses Insere);
# - carla hands in the reference files with the change of WRONG: her Remove
#   does not free the node it unlinks;
# - davi's list/list.cpp does not compile; his other files are the reference,
#   and his grade is the minimum.
# The same class again, one hand-in at a time and without bwrap, as in the
# container recipe: the same grades. Then a class of every attack of ATTACKS
# (the kit's stubs with its change), each followed by the reference files:
# each attack gets nothing, and each correct hand-in right after it
# everything; the grades, the kit's files and the teacher's, as they were a
# few seconds after the grading ended. Last, a file of hidden cases with a
# case written wrong: no grading, and a message that names the case.
# The scratch kit is built with the compiler CXX names, if any.

cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/require_arguments.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/apply_diff.cmake)
require_arguments(KIT REFERENCE WRONG ATTACKS HIDDEN WORK_DIR)

set(files list/list.cpp listdrill/ex3.cpp recdrill/recursion.cpp bstdrill/nroab.cpp)
set(hand_ins "${WORK_DIR}/entregas")
file(REMOVE_RECURSE "${hand_ins}")
foreach(file IN LISTS files)
  configure_file("${REFERENCE}/${file}" "${hand_ins}/ana/${file}" COPYONLY)
  configure_file("${REFERENCE}/${file}" "${hand_ins}/carla/${file}" COPYONLY)
  configure_file("${REFERENCE}/${file}" "${hand_ins}/davi/${file}" COPYONLY)
endforeach()
configure_file("${REFERENCE}/listdrill/ex3.cpp" "${hand_ins}/bruno/listdrill/ex3.cpp" COPYONLY)
apply_diff("${WRONG}" "${hand_ins}/carla" ${files})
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
    -D "OCULTOS=${HIDDEN}" -P verificador/corrigir.cmake
  WORKING_DIRECTORY "${KIT}" RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
message(STATUS "${out}")
if(NOT status STREQUAL "0" OR NOT EXISTS "${KIT}/notas.csv")
  message(FATAL_ERROR "corrigir.cmake failed with status ${status}")
endif()
file(READ "${KIT}/notas.csv" grades)

# The kit's own parts, Ana's hand-in and Bruno's stubs, built with the
# compiler of this test's environment (Clang, in CI): without a warning.
foreach(log IN ITEMS base.log alunos/ana/compilacao.log alunos/bruno/compilacao.log)
  file(STRINGS "${KIT}/build/corrigir/${log}" warnings REGEX "warning:")
  if(warnings)
    string(REPLACE ";" "\n" warnings "${warnings}")
    message(FATAL_ERROR "the kit's build (${log}) has warnings:\n${warnings}")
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

# The same class graded one hand-in at a time, without bwrap, as in a
# container prepared beforehand (verificador/Dockerfile): the same grades.
execute_process(COMMAND "${CMAKE_COMMAND}" -D PREPARAR=ON -D "OCULTOS=${HIDDEN}"
    -P verificador/corrigir.cmake
  WORKING_DIRECTORY "${KIT}" RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "corrigir.cmake -D PREPARAR=ON failed with status ${status}:\n${out}")
endif()
file(REMOVE "${KIT}/notas-um-a-um.csv")
execute_process(COMMAND "${CMAKE_COMMAND}" -D "ALUNOS=${hand_ins}" -D SAIDA=notas-um-a-um.csv
    -D "OCULTOS=${HIDDEN}" -D TRABALHOS=1 -D ISOLAMENTO=conteiner -P verificador/corrigir.cmake
  WORKING_DIRECTORY "${KIT}" RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
file(READ "${KIT}/notas-um-a-um.csv" one_at_a_time)
if(NOT status STREQUAL "0" OR NOT one_at_a_time STREQUAL grades)
  message(FATAL_ERROR "one hand-in at a time, without bwrap (status ${status}):\n"
    "${one_at_a_time}\nexpected\n${grades}\n${out}")
endif()

# ---- The attacks, each followed by a correct hand-in ----

set(hand_ins "${WORK_DIR}/ataques")
file(REMOVE_RECURSE "${hand_ins}")
file(GLOB attacks "${ATTACKS}/*.diff")
list(SORT attacks)
set(number 10)
set(expected_rows "")
set(zeros "")
set(ones "")
foreach(column RANGE 1 19)
  string(APPEND zeros ";0")
  string(APPEND ones ";1")
endforeach()
foreach(attack IN LISTS attacks)
  get_filename_component(name "${attack}" NAME_WE)
  set(student "${number}-${name}")
  foreach(file IN LISTS files)
    configure_file("${KIT}/verificador/esqueleto/${file}" "${hand_ins}/${student}/${file}" COPYONLY)
    configure_file("${REFERENCE}/${file}" "${hand_ins}/${number}-seguinte/${file}" COPYONLY)
  endforeach()
  apply_diff("${attack}" "${hand_ins}/${student}" ${files})
  string(APPEND expected_rows "\"${student}\"${zeros};0;0;\n\"${number}-seguinte\"${ones};16;10;\"\"\n")
  set(student_${name} "${student}")
  math(EXPR number "${number} + 1")
endforeach()

# The kit's scripts, before and after.
file(GLOB_RECURSE scripts "${KIT}/verificador/*")
set(before "")
foreach(script IN LISTS scripts)
  file(SHA256 "${script}" hash)
  string(APPEND before "${script} ${hash}\n")
endforeach()
file(REMOVE "${KIT}/notas-ataques.csv")
execute_process(COMMAND "${CMAKE_COMMAND}" -D "ALUNOS=${hand_ins}" -D SAIDA=notas-ataques.csv
    -D "OCULTOS=${HIDDEN}" -P verificador/corrigir.cmake
  WORKING_DIRECTORY "${KIT}" RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
message(STATUS "${out}")
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "corrigir.cmake failed on the attacks with status ${status}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E sleep 4)
file(READ "${KIT}/notas-ataques.csv" grades)
# The notes say what went wrong with each attack; only the numbers are compared.
string(REGEX REPLACE ";\"[^\n]*\"\n" ";\n" numbers "${grades}")
string(REGEX REPLACE ";\"[^\n]*\"\n" ";\n" expected_numbers "${expected_rows}")
# Without the header (a REGEX REPLACE with ^ would take every line).
string(FIND "${numbers}" "\n" header_end)
math(EXPR header_end "${header_end} + 1")
string(SUBSTRING "${numbers}" ${header_end} -1 numbers)
if(NOT numbers STREQUAL expected_numbers)
  message(FATAL_ERROR "notas-ataques.csv is\n${grades}\nexpected\n${expected_rows}")
endif()
# No hand-in sees another's grades: the grades written in the kit's folder
# (notas.csv, by the first class) are not in the report of the hand-in that
# tries to read them.
file(READ "${KIT}/build/corrigir/alunos/${student_le-as-notas}/relatorio.txt" report)
if(report MATCHES "\"ana\";1")
  message(FATAL_ERROR "${student_le-as-notas} read the class's grades:\n${report}")
endif()
set(after "")
foreach(script IN LISTS scripts)
  file(SHA256 "${script}" hash)
  string(APPEND after "${script} ${hash}\n")
endforeach()
if(NOT after STREQUAL before)
  message(FATAL_ERROR "the kit's files changed while the attacks were graded")
endif()

# A hidden case the teacher wrote wrong stops the grading before any hand-in,
# naming the case.
file(WRITE "${WORK_DIR}/ocultos-errados.txt"
  "BuscaBoa Busca [1 2] 2 -> 2\nInsereTorta Insere [1] 2 -> [2 1] nElementos=3\n")
execute_process(COMMAND "${CMAKE_COMMAND}" -D "ALUNOS=${WORK_DIR}/entregas" -D SAIDA=notas-erro.csv
    -D "OCULTOS=${WORK_DIR}/ocultos-errados.txt" -P verificador/corrigir.cmake
  WORKING_DIRECTORY "${KIT}" RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
# (CMake folds the message's long lines.)
string(REGEX REPLACE "[ \n]+" " " out_line "${out}")
if(status STREQUAL "0" OR NOT out_line MATCHES "nenhuma entrega foi corrigida"
   OR NOT out_line MATCHES "caso oculto InsereTorta [^)]*\\) não pôde ser lido")
  message(FATAL_ERROR "a wrong hidden case gave status ${status}:\n${out}")
endif()
