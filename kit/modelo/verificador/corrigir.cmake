# cmake -D ALUNOS=<pasta> -D SAIDA=<arquivo.csv> -P verificador/corrigir.cmake
#
# Grades a folder that holds one folder per student, each with the student's
# files at the kit's paths (list/list.cpp, listdrill/ex3.cpp,
# recdrill/recursion.cpp, bstdrill/nroab.cpp). For each student, in the order
# of the folders' names, the four files are put into a scratch copy of the kit
# (a file missing there is taken as the kit gave it, not written), the checker
# runs, and its resultado.json becomes a row of SAIDA: 1 for each function
# done and 0 otherwise, the same for each program, the number of functions
# done, the grade from 0 to 10 by the weights of verificador/pesos.txt (empty
# where the check did not finish), and what went wrong with the hand-in. The
# report and resultado.json of each student stay in build/corrigir/alunos/<student>/.
#
# Student code is untrusted: run this in a container or a throwaway account.

cmake_minimum_required(VERSION 3.25)

get_filename_component(kit "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
foreach(argument ALUNOS SAIDA)
  if(NOT DEFINED ${argument})
    message(FATAL_ERROR
      "corrigir.cmake: falta -D ${argument}=... / ${argument} is not set.\n"
      "Uso / usage: cmake -D ALUNOS=<pasta> -D SAIDA=notas.csv -P verificador/corrigir.cmake")
  endif()
endforeach()
# Relative paths are taken from the folder the command runs in.
cmake_path(ABSOLUTE_PATH ALUNOS BASE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}" NORMALIZE)
cmake_path(ABSOLUTE_PATH SAIDA BASE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}" NORMALIZE)
if(NOT IS_DIRECTORY "${ALUNOS}")
  message(FATAL_ERROR "corrigir.cmake: a pasta ${ALUNOS} não existe / does not exist")
endif()

set(files list/list.cpp listdrill/ex3.cpp recdrill/recursion.cpp bstdrill/nroab.cpp)
include("${CMAKE_CURRENT_LIST_DIR}/nota.cmake")
set(functions ${nota_funcoes})
nota_ler_pesos("${CMAKE_CURRENT_LIST_DIR}/pesos.txt")
set(programs listdrill recdrill bstdrill)

file(GLOB entries LIST_DIRECTORIES true RELATIVE "${ALUNOS}" "${ALUNOS}/*")
list(SORT entries)
set(students)
foreach(entry IN LISTS entries)
  if(IS_DIRECTORY "${ALUNOS}/${entry}")
    list(APPEND students "${entry}")
  endif()
endforeach()
if(NOT students)
  message(FATAL_ERROR "corrigir.cmake: ${ALUNOS} não tem nenhuma pasta de aluno / "
    "holds no student folder")
endif()

# The scratch copy of the kit, without its build folder; its build folder is
# kept from one grading to the next, so that only the students' files compile.
set(work "${kit}/build/corrigir")
set(scratch "${work}/kit")
file(GLOB kit_entries LIST_DIRECTORIES true RELATIVE "${kit}" "${kit}/*" "${kit}/.*")
list(REMOVE_ITEM kit_entries build)
file(MAKE_DIRECTORY "${scratch}")
foreach(entry IN LISTS kit_entries)
  file(COPY "${kit}/${entry}" DESTINATION "${scratch}")
endforeach()
message(STATUS "Preparando a cópia do kit em ${scratch}")
execute_process(COMMAND "${CMAKE_COMMAND}" --preset verificar
  WORKING_DIRECTORY "${scratch}" RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "corrigir.cmake: não foi possível configurar a cópia do kit:\n${out}")
endif()

function(csv_field variable text)
  string(REPLACE "\"" "\"\"" text "${text}")
  set(${variable} "\"${text}\"" PARENT_SCOPE)
endfunction()

set(header "aluno")
foreach(column IN LISTS functions programs)
  string(APPEND header ";${column}")
endforeach()
string(APPEND header ";prontas;nota;observacoes\n")
set(csv "${header}")

foreach(student IN LISTS students)
  set(notes "")
  set(missing "")
  foreach(file IN LISTS files)
    set(source "${ALUNOS}/${student}/${file}")
    if(NOT EXISTS "${source}")
      set(source "${scratch}/verificador/esqueleto/${file}")
      list(APPEND missing "${file}")
    endif()
    file(COPY_FILE "${source}" "${scratch}/${file}")
    # A copy may keep an old time stamp; the build must see a new file.
    file(TOUCH "${scratch}/${file}")
  endforeach()
  if(missing)
    list(JOIN missing ", " missing_text)
    set(notes "sem ${missing_text}")
  endif()

  set(result "${scratch}/build/verificar/resultado.json")
  file(REMOVE "${result}")
  execute_process(COMMAND "${CMAKE_COMMAND}" --build --preset verificar
    WORKING_DIRECTORY "${scratch}" OUTPUT_VARIABLE out ERROR_VARIABLE out)
  set(kept "${work}/alunos/${student}")
  file(MAKE_DIRECTORY "${kept}")
  file(WRITE "${kept}/saida.txt" "${out}")
  csv_field(row "${student}")

  set(json "")
  if(EXISTS "${result}")
    file(READ "${result}" json)
    file(COPY_FILE "${result}" "${kept}/resultado.json")
    file(COPY_FILE "${scratch}/build/verificar/relatorio.txt" "${kept}/relatorio.txt")
    file(COPY_FILE "${scratch}/build/verificar/compilacao.log" "${kept}/compilacao.log")
  endif()
  string(JSON ignored ERROR_VARIABLE error GET "${json}" functions)
  if(json STREQUAL "" OR error)
    # The checker itself failed: the row says so, and grading goes on.
    foreach(column IN LISTS functions programs)
      string(APPEND row ";0")
    endforeach()
    list(APPEND notes "a verificação não terminou: veja build/corrigir/alunos/${student}/saida.txt")
    list(JOIN notes "; " notes_text)
    csv_field(notes_field "${notes_text}")
    string(APPEND csv "${row};0;;${notes_field}\n")
    message(STATUS "${student}: a verificação não terminou")
    continue()
  endif()

  set(done 0)
  set(not_built "")
  # 1 for a function done or a program whose output is right.
  foreach(column IN LISTS functions programs)
    if(column IN_LIST functions)
      string(JSON status GET "${json}" functions ${column} status)
    else()
      string(JSON status GET "${json}" programs ${column} status)
    endif()
    if(status MATCHES "^(done|ok)$")
      string(APPEND row ";1")
      if(column IN_LIST functions)
        math(EXPR done "${done} + 1")
      endif()
    else()
      string(APPEND row ";0")
    endif()
  endforeach()
  foreach(file IN LISTS files)
    string(JSON compiles GET "${json}" files ${file} compiles)
    if(NOT compiles AND NOT file IN_LIST missing)
      list(APPEND not_built "${file}")
    endif()
  endforeach()
  if(not_built)
    list(JOIN not_built ", " not_built_text)
    list(APPEND notes "não compila: ${not_built_text}")
  endif()
  nota_calcular("${json}" 0 1000)
  nota_texto(grade ${nota_centesimos} ",")
  list(JOIN notes "; " notes_text)
  csv_field(notes_field "${notes_text}")
  string(APPEND csv "${row};${done};${grade};${notes_field}\n")
  message(STATUS "${student}: ${done} de 16 funções prontas, nota ${grade}")
endforeach()

file(WRITE "${SAIDA}" "${csv}")
message(STATUS "Notas em ${SAIDA}; o relatório de cada aluno está em ${work}/alunos/")
