# cmake -D ALUNOS=<pasta> -D SAIDA=<arquivo.csv> [-D OCULTOS=<casos.txt>]
#       [-D TRABALHOS=<n>] [-D ISOLAMENTO=bwrap|conteiner] -P verificador/corrigir.cmake
#
# Grades a folder that holds one folder per student, each with the student's
# files at the kit's paths (list/list.cpp, listdrill/ex3.cpp,
# recdrill/recursion.cpp, bstdrill/nroab.cpp). A file missing there is taken
# as the kit gave it, not written.
#
# What the students' files do not change (the tests, GoogleTest, the checker's
# runner and the manifest of the cases) is built once, here, before any
# student file is read. Then the runner, verificador/juiz, grades the hand-ins
# side by side, as many at once as there are CPUs (TRABALHOS): for each, it
# compiles and links its four files with the tests and runs its cases and its
# programs, every step in a sandbox of bubblewrap (bwrap) of its own: no
# network, a read-only view of the system and of the kit, its own processes
# only, and hard limits of time, memory, processes and file size. Nothing a
# hand-in does reaches the kit, another hand-in, or the teacher's files.
#
# Each hand-in's row goes to SAIDA as soon as it and those before it are
# known: 1 for each function done and 0 otherwise, the same for each program,
# the number of functions done, the grade from 0 to 10 by the weights of
# verificador/pesos.txt (empty where the check could not be made), and what
# went wrong with the hand-in. The report and resultado.json of each student
# stay in build/corrigir/alunos/<student>/.
#
# OCULTOS names a file of the teacher's hidden cases (testing/hidden_cases.h),
# which grade the class beside the kit's own cases; no sandbox sees it.
#
# ISOLAMENTO=conteiner grades without bwrap, for a container that is already
# the sandbox, one for each hand-in (verificador/Dockerfile and the teacher's
# page show how); the default, bwrap, never grades without it.
#
# PREPARAR=ON builds what the hand-ins do not change and stops: the
# container's image is made with it, so that each hand-in's container starts
# from the same prepared kit.

cmake_minimum_required(VERSION 3.25)

get_filename_component(kit "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
foreach(argument ALUNOS SAIDA)
  if(NOT DEFINED ${argument} AND NOT PREPARAR)
    message(FATAL_ERROR
      "corrigir.cmake: falta -D ${argument}=... / ${argument} is not set.\n"
      "Uso / usage: cmake -D ALUNOS=<pasta> -D SAIDA=notas.csv -P verificador/corrigir.cmake")
  endif()
endforeach()
# Relative paths are taken from the folder the command runs in.
if(NOT PREPARAR)
  cmake_path(ABSOLUTE_PATH ALUNOS BASE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}" NORMALIZE)
  cmake_path(ABSOLUTE_PATH SAIDA BASE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}" NORMALIZE)
endif()
if(DEFINED OCULTOS)
  cmake_path(ABSOLUTE_PATH OCULTOS BASE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}" NORMALIZE)
  if(NOT EXISTS "${OCULTOS}" OR IS_DIRECTORY "${OCULTOS}")
    message(FATAL_ERROR "corrigir.cmake: o arquivo de casos ocultos ${OCULTOS} não existe / "
      "does not exist")
  endif()
else()
  set(OCULTOS "${kit}/verificador/ocultos/casos.txt")
endif()
if(NOT PREPARAR AND NOT IS_DIRECTORY "${ALUNOS}")
  message(FATAL_ERROR "corrigir.cmake: a pasta ${ALUNOS} não existe / does not exist")
endif()
if(NOT DEFINED ISOLAMENTO)
  set(ISOLAMENTO bwrap)
endif()
if(NOT ISOLAMENTO MATCHES "^(bwrap|conteiner)$")
  message(FATAL_ERROR "corrigir.cmake: ISOLAMENTO é bwrap ou conteiner, não ${ISOLAMENTO}")
endif()

# The sandbox first: without it, nothing is graded.
if(ISOLAMENTO STREQUAL "bwrap" AND NOT PREPARAR)
  if(NOT CMAKE_HOST_SYSTEM_NAME STREQUAL "Linux")
    message(FATAL_ERROR
      "A correção da turma roda o código de cada aluno numa caixa de areia do bubblewrap, "
      "que só existe no Linux. No Windows ou no macOS, corrija dentro de um contêiner, um "
      "para cada entrega, como mostra a página do professor (docs/exercicios-professor.md).\n"
      "Grading a class runs each student's code in a bubblewrap sandbox, which is Linux's "
      "alone; elsewhere, grade in a container per hand-in, as the teacher's page shows.")
  endif()
  find_program(bwrap bwrap)
  if(NOT bwrap)
    message(FATAL_ERROR
      "Falta o bubblewrap (bwrap), que isola o código de cada aluno na correção. Instale com\n"
      "    sudo apt-get install bubblewrap\n"
      "e rode o comando de novo.\n"
      "bubblewrap (bwrap), which isolates each student's code while grading, is missing: "
      "install it as above and run the command again.")
  endif()
endif()

set(files list/list.cpp listdrill/ex3.cpp recdrill/recursion.cpp bstdrill/nroab.cpp)
set(work "${kit}/build/corrigir")
set(base "${work}/base")

# What the hand-ins do not change, built once, from the kit as it is: no
# student file has been read yet.
message(STATUS "Preparando o kit para a correção em ${base}")
execute_process(COMMAND "${CMAKE_COMMAND}" -S "${kit}" -B "${base}" -G "Unix Makefiles"
    -D CMAKE_BUILD_TYPE=Debug -D "VERIFICAR_OCULTOS=${OCULTOS}"
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "corrigir.cmake: não foi possível configurar o kit:\n${out}")
endif()
cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${base}" --target verificador_base
    --parallel ${cores}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
file(WRITE "${work}/base.log" "${out}")
# The runner's own complaint (a hidden case written wrong, say) is all the
# teacher needs to read; otherwise, the whole build.
string(REGEX MATCHALL "juiz: [^\n]*" complaints "${out}")
if(NOT status STREQUAL "0" AND complaints)
  list(JOIN complaints "\n" complaints)
  message(FATAL_ERROR "corrigir.cmake: nenhuma entrega foi corrigida.\n${complaints}")
elseif(NOT status STREQUAL "0")
  message(FATAL_ERROR "corrigir.cmake: não foi possível compilar as partes do kit que não "
    "dependem dos alunos:\n${out}")
endif()
# What holds answers is the runner's alone: where it runs as root, the
# students' code, run as another user, cannot read it even without a sandbox.
foreach(secret IN ITEMS "${base}/segredos" "${kit}/verificador/ocultos")
  if(EXISTS "${secret}")
    file(CHMOD_RECURSE "${secret}" FILE_PERMISSIONS OWNER_READ OWNER_WRITE
      DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  endif()
endforeach()
if(PREPARAR)
  message(STATUS "Kit preparado para a correção em ${base} / kit prepared for grading")
  return()
endif()

include("${base}/alvos-Debug.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/plano.cmake")
plan_can_be_direct(direct "${base}")
if(NOT direct)
  message(FATAL_ERROR "corrigir.cmake: o kit precisa de um compilador da família do GCC "
    "(g++ ou clang++) e do make para corrigir uma turma / needs g++ or clang++ and make.")
endif()
plan_executables()
plan_direct("${base}" "${kit}" saida)
plan_common("")
if(DEFINED TRABALHOS)
  plan_line(trabalhos ${TRABALHOS})
else()
  plan_line(trabalhos 0)
endif()
if(ISOLAMENTO STREQUAL "bwrap")
  plan_line(isolar sim)
endif()
# What every compile sees, read-only, besides the system and its hand-in's
# files: the kit's headers alone; a link, the objects it names. And what no
# sandbox ever does: the manifest, with the answers of the teacher's hidden
# cases, the hidden cases themselves, the grades and the other hand-ins.
plan_reads("${kit}")
plan_line(oculto "${base}/segredos")
plan_line(oculto "${kit}/verificador/ocultos")
plan_line(oculto "${OCULTOS}")
# Nor the other hand-ins, their files or their results: each sandbox sees its
# own hand-in's folders alone.
plan_line(oculto "${work}/trabalho")
plan_line(oculto "${work}/alunos")
plan_line(relatorio "${CMAKE_COMMAND}" -D "KIT=${kit}" -D "BUILD=${base}" -D CONFIG=Debug
  -D "RESULTADOS=@RESULTADOS@" -D "LINHA=@RESULTADOS@/linha.csv"
  -P "${CMAKE_CURRENT_LIST_DIR}/verificar.cmake")
file(WRITE "${work}/plano.txt" "${plan}")

# The header of the grades, then the rows as they come.
include("${CMAKE_CURRENT_LIST_DIR}/nota.cmake")
set(header "aluno")
foreach(column IN LISTS nota_funcoes PROGRAMS)
  string(APPEND header ";${column}")
endforeach()
file(REMOVE "${SAIDA}")
file(WRITE "${SAIDA}" "${header};prontas;nota;observacoes\n")

execute_process(COMMAND "${JUIZ}" turma "${work}/plano.txt" "${ALUNOS}" "${work}/trabalho"
    "${work}/alunos" "${SAIDA}" "${kit}/verificador/esqueleto" ${files}
  RESULT_VARIABLE status)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "corrigir.cmake: a correção parou (${status}); as linhas já escritas "
    "estão em ${SAIDA}.")
endif()
message(STATUS "Notas em ${SAIDA}; o relatório de cada aluno está em ${work}/alunos/")
