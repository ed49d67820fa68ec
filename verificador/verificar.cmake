# cmake -D KIT=<kit folder> -D BUILD=<build folder> -D CONFIG=<configuration>
#       [-D FUNCAO=<function> [-D FUNCAO_GUARDADA=ON]] -P verificar.cmake
# cmake -D KIT=... -D BUILD=... -D CONFIG=... -D RESULTADOS=<folder>
#       [-D LINHA=<file>] -P verificar.cmake
# cmake -D KIT=... -D BUILD=... -D CONFIG=... -D CORRETOR=<vpl|gradescope>
#       -D CORRETOR_SAIDA=<file> [-D CORRETOR_MINIMA=<grade> -D CORRETOR_MAXIMA=<grade>]
#       [-D CORRETOR_FALTANDO=<files>] [-D CORRETOR_USADOS=<lines>] [-D APAGAR=<paths>]
#       [-D USUARIO=<user>]
#       [-D FONTES=<folder>] [-D TRABALHOS=<n> -D MEMORIA=<MiB>]
#       [-D PREPARAR_JUIZ=<file> -D CORRETOR_RELATORIO=<command>] -P verificar.cmake
# cmake -D KIT=... -D BUILD=... -D CONFIG=... -D RELATORIO_DO_JUIZ=ON -P verificar.cmake
#
# The check of the student's four files, run by the target `verificar`. It
# builds what the student's files do not change (the target verificador_base:
# the tests, their support, the checker's runner and the manifest of the
# cases); then the runner, verificador/juiz, compiles the student's files
# with the tests, runs every case in a process of its own with hard limits
# and again under the sanitizers where the build has them, runs the programs,
# and writes what it found (resultados.cmake). From that, this script writes
# a report in Portuguese to standard output and to BUILD/relatorio.txt, with
# BUILD/resultado.json beside it for the graders. Fails unless everything
# passed.
#
# Nothing here reads what the student's code could have written once it has
# run, but what the runner wrote after every process of it was gone: every
# script this one uses, the weights and the programs' expected outputs are
# read before the runner starts.
#
# With FUNCAO, only that function is checked: the test executable of its file
# is built, with the files it needs, and only the cases of the function run;
# no program runs. FUNCAO_GUARDADA says that FUNCAO comes from the setting
# VERIFICAR_FUNCAO, which stays for the checks that follow, so the report
# tells how to go back to all of them.
#
# With RESULTADOS, only the report: from RESULTADOS/resultados.cmake, written
# by the runner for one hand-in of a class, into that folder; and with LINHA,
# that hand-in's row of the class's grades.
#
# With CORRETOR, the check of a grader (the bundles' vpl_evaluate.sh and
# run_autograder): the report, and the grader's output in CORRETOR_SAIDA, by
# resultado_corretor.cmake, or no grade where the system stopped a compile.
# APAGAR names what holds the answers of a teacher's hidden cases, which the
# runner deletes once it has read them, before the first student step; USUARIO
# the user student code runs as where the check runs as root; FONTES the folder
# that holds the student's four files, at the kit's paths, where it is not the
# kit's own; TRABALHOS how many of the runner's steps run at once and MEMORIA
# the memory of each, where the grader's memory bounds them (else as many as
# the CPUs allow, up to 8, with 2 GiB each). A grader's check ends well
# whatever it found.
#
# With PREPARAR_JUIZ, a grader's check stops before the runner: it writes the
# plan, whose report step is CORRETOR_RELATORIO (a command list) followed by
# `--` and this script with RELATORIO_DO_JUIZ, and whose refusal is the same
# command followed by `--recusa` and the runner's reason; it keeps the
# grader's settings in BUILD/corretor.cmake, and writes the runner's command
# line, an argument a line, into the file PREPARAR_JUIZ names. The grader then
# becomes the runner (exec), so that no process of its own but the runner is
# alive while the student's code runs, and the runner starts the report once
# every process of the student's is gone. RELATORIO_DO_JUIZ is that report:
# what the runner wrote in BUILD/resultados, read with those settings.

cmake_minimum_required(VERSION 3.25)

foreach(argument KIT BUILD CONFIG)
  if(NOT DEFINED ${argument})
    message(FATAL_ERROR "verificar.cmake: ${argument} is not set")
  endif()
endforeach()

# ---- Everything this check reads, read now --------------------------------

if(RELATORIO_DO_JUIZ)
  include("${BUILD}/corretor.cmake")
endif()

include("${BUILD}/alvos-${CONFIG}.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/formato.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/textos.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/relatorio.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/nota.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/catalogo.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/plano.cmake")
if(DEFINED CORRETOR)
  include("${CMAKE_CURRENT_LIST_DIR}/resultado_corretor.cmake")
endif()
catalog_read("${CMAKE_CURRENT_LIST_DIR}/exercicios.txt")
nota_ler_pesos("${CMAKE_CURRENT_LIST_DIR}/pesos.txt")
foreach(program IN LISTS PROGRAMS)
  file(READ "${EXPECTED_${program}}" expected_output_${program})
endforeach()

# The functions, file by file as the table of exercises lists them, which is
# the order of the report; and the order to write them, from the same table:
# each after those it uses, the list's own first.
set(all_functions)
foreach(file IN LISTS STUDENT_FILES)
  foreach(function IN LISTS FUNCTIONS_${file})
    list(APPEND all_functions ${function})
    set(file_${function} ${file})
  endforeach()
endforeach()
set(work_order ${CATALOG_ORDER})
list(LENGTH all_functions all_function_count)

# The functions this check is about: all of them, or FUNCAO alone, with the
# test executable of its file, the student's files that one needs, and no
# whole program.
if(NOT DEFINED FUNCAO)
  set(FUNCAO "")
endif()
if(NOT DEFINED FONTES)
  set(FONTES "${KIT}")
endif()
if(FUNCAO STREQUAL "")
  set(functions ${all_functions})
elseif(NOT FUNCAO IN_LIST all_functions)
  unknown_function_text(text FUNCAO "${FUNCAO}" "" ${all_functions})
  message(FATAL_ERROR "${text}")
else()
  set(functions ${FUNCAO})
  set(needed_files)
  set(tests)
  foreach(test IN LISTS TESTS)
    list(GET USES_${test} 0 tested)
    if(tested STREQUAL file_${FUNCAO})
      list(APPEND tests ${test})
      list(APPEND needed_files ${USES_${test}})
    endif()
  endforeach()
  set(TESTS ${tests})
  set(PROGRAMS "")
  set(files)
  foreach(file IN LISTS STUDENT_FILES)
    if(file IN_LIST needed_files)
      list(APPEND files ${file})
    endif()
  endforeach()
  set(STUDENT_FILES ${files})
endif()
# What each function, and each program, calls of the others.
foreach(function IN LISTS all_functions)
  set(uses_${function} ${catalog_uses_${function}})
endforeach()
set(uses_listdrill Insere Imprime Remove Ex3h Busca)
set(uses_recdrill NumVal)
set(uses_bstdrill NroAB)

if(DEFINED RESULTADOS)
  set(results "${RESULTADOS}")
  set(report "${RESULTADOS}/relatorio.txt")
  set(result_file "${RESULTADOS}/resultado.json")
else()
  set(results "${BUILD}/resultados")
  set(report "${BUILD}/relatorio.txt")
  set(result_file "${BUILD}/resultado.json")
endif()
set(compile_log "${BUILD}/compilacao.log")
if(DEFINED RESULTADOS)
  set(compile_log "${RESULTADOS}/compilacao.log")
endif()
# The logs stay beside the report, where the student's page says they are;
# a build tool's own compiles and links (where the runner cannot run them)
# keep theirs in construcao/.
if(DEFINED RESULTADOS)
  set(sanitizer_log "${results}/sanitizers.log")
  set(cases_log "${results}/casos.log")
else()
  set(sanitizer_log "${BUILD}/sanitizers.log")
  set(cases_log "${BUILD}/casos.log")
endif()
set(build_logs "${BUILD}/construcao")
# Paths as the student sees them, from the kit's folder.
function(shown path variable)
  file(RELATIVE_PATH relative "${KIT}" "${path}")
  if(relative MATCHES "^\\.\\.")
    set(relative "${path}")
  endif()
  set(${variable} "${relative}" PARENT_SCOPE)
endfunction()
shown("${sanitizer_log}" shown_sanitizer_log)


# The compiler's lines about one file (a regular expression of its path from
# the folder the files were compiled in), without that folder, and the lines
# of code shown below each, up to the next message or line of the build tool.
function(lines_about file output folder variable)
  lines("${output}" output_lines)
  set(kept "")
  set(keeping FALSE)
  set(build_tool "^(${open_mark} *[0-9]+%|g?make|ninja|FAILED|In file included|[0-9]+ (warning|error)s? generated)")
  foreach(line IN LISTS output_lines)
    if(line MATCHES "^(${folder}/)?${file}[:(]")
      set(keeping TRUE)
    elseif(line MATCHES "^[^ ]+:[0-9]+(:[0-9]+)?: " OR line MATCHES "${build_tool}")
      set(keeping FALSE)
    endif()
    if(keeping)
      string(REPLACE "${folder}/" "" line "${line}")
      restore_line(line)
      string(APPEND kept "    ${line}\n")
    endif()
  endforeach()
  set(${variable} "${kept}" PARENT_SCOPE)
endfunction()

# The lines of a link that say what went wrong.
function(link_errors output folder variable)
  lines("${output}" output_lines)
  set(kept "")
  foreach(line IN LISTS output_lines)
    if(line MATCHES "undefined reference|multiple definition|refer.ncia indefinida|defini..o m.ltipla|unresolved external|error|erro")
      string(REPLACE "${folder}/" "" line "${line}")
      restore_line(line)
      string(APPEND kept "    ${line}\n")
    endif()
  endforeach()
  set(${variable} "${kept}" PARENT_SCOPE)
endfunction()

# class_row(<row variable> <summary variable>): a hand-in's row of the class's
# grades, after the report: 1 for each function done and 0 otherwise, the same
# for each program, the number of functions done, the grade from 0 to 10 by the
# weights (empty where the check could not be made), and what went wrong with
# the hand-in; and a short line of it, for the progress of the class.
function(class_row row_variable summary_variable)
  string(REPLACE "\"" "\"\"" name "${juiz_nome}")
  set(row "\"${name}\"")
  set(notes "")
  if(juiz_faltando)
    list(JOIN juiz_faltando ", " missing)
    list(APPEND notes "sem ${missing}")
  endif()
  set(done 0)
  foreach(function IN LISTS all_functions)
    if(f_${function}_status STREQUAL "done")
      string(APPEND row ";1")
      math(EXPR done "${done} + 1")
    else()
      string(APPEND row ";0")
    endif()
  endforeach()
  foreach(program IN LISTS PROGRAMS)
    if(p_${program}_status STREQUAL "ok")
      string(APPEND row ";1")
    else()
      string(APPEND row ";0")
    endif()
  endforeach()
  set(not_built "")
  foreach(file IN LISTS STUDENT_FILES)
    if(NOT file IN_LIST compiled_files AND NOT file IN_LIST juiz_faltando)
      list(APPEND not_built "${file}")
    endif()
  endforeach()
  if(not_built)
    list(JOIN not_built ", " not_built_text)
    list(APPEND notes "não compila: ${not_built_text}")
  endif()
  if(NOT juiz_falha_do_servidor STREQUAL "")
    set(grade "")
    list(APPEND notes "sem nota: ${juiz_falha_do_servidor}")
    set(summary "sem nota (${juiz_falha_do_servidor})")
  else()
    file(READ "${result_file}" json)
    nota_calcular("${json}" 0 1000)
    nota_texto(grade ${nota_centesimos} ",")
    set(summary "${done} de ${all_function_count} funções prontas, nota ${grade}")
  endif()
  list(JOIN notes "; " notes_text)
  string(REPLACE "\"" "\"\"" notes_text "${notes_text}")
  set(${row_variable} "${row};${done};${grade};\"${notes_text}\"\n" PARENT_SCOPE)
  set(${summary_variable} "${summary}" PARENT_SCOPE)
endfunction()

# Only what the runner found, to be reported: nothing to build or run.
set(report_only FALSE)
if(DEFINED RESULTADOS OR RELATORIO_DO_JUIZ)
  set(report_only TRUE)
endif()

if(NOT report_only)
  file(REMOVE_RECURSE "${results}")
  file(MAKE_DIRECTORY "${results}")
  foreach(file IN ITEMS "${report}" "${result_file}" "${sanitizer_log}" "${cases_log}")
    file(REMOVE "${file}")
  endforeach()
  file(WRITE "${compile_log}" "")
endif()

# ---- Building what the student's files do not change -----------------------

# The build tool that runs this script may have left its own settings for a
# nested build; this one is a build of its own.
foreach(variable MAKEFLAGS MFLAGS MAKELEVEL)
  unset(ENV{${variable}})
endforeach()
if(DEFINED ENV{CMAKE_BUILD_PARALLEL_LEVEL})
  set(jobs "$ENV{CMAKE_BUILD_PARALLEL_LEVEL}")
else()
  cmake_host_system_information(RESULT jobs QUERY NUMBER_OF_LOGICAL_CORES)
endif()

# build(<status variable> <output variable> <target>...)
function(build status_variable output_variable)
  execute_process(COMMAND "${CMAKE_COMMAND}" --build "${BUILD}" --config "${CONFIG}"
      --parallel ${jobs} --target ${ARGN}
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  file(APPEND "${compile_log}" "\$ cmake --build --target ${ARGN}\n${output}\n")
  set(${status_variable} "${status}" PARENT_SCOPE)
  set(${output_variable} "${output}" PARENT_SCOPE)
endfunction()

if(NOT report_only)
  build(status output verificador_base)
  if(NOT status STREQUAL "0")
    message(FATAL_ERROR "Não foi possível compilar as partes do kit que não dependem dos seus "
      "arquivos (os testes, o GoogleTest e o verificador): o problema não está no seu código. "
      "A saída do build está em ${compile_log}.\n"
      "The kit's own parts did not build; the build's output is in ${compile_log}.")
  endif()
endif()

# ---- The plan of the runner ----------------------------------------------

plan_can_be_direct(direct "${BUILD}")
set(output_dir "${BUILD}/aluno")
plan_executables()

if(NOT report_only)
  if(direct)
    plan_direct("${BUILD}" "${KIT}" build)
  else()
    # The build tool builds each file on its own, then every executable whose
    # files all compiled, in one build; where that fails (a function missing
    # or defined twice), each on its own. The runner runs what it built.
    file(REMOVE_RECURSE "${build_logs}")
    file(MAKE_DIRECTORY "${build_logs}")
    set(build_compiled)
    foreach(file IN LISTS STUDENT_FILES)
      set(libraries ${LIBRARY_${file}})
      if(SANITIZERS)
        list(APPEND libraries ${LIBRARY_${file}}_san)
      endif()
      build(status output ${libraries})
      file(WRITE "${build_logs}/compilar-${LIBRARY_${file}}.txt" "${output}")
      if(status STREQUAL "0")
        list(APPEND build_compiled ${file})
      endif()
    endforeach()
    set(wanted)
    foreach(executable IN LISTS executables)
      set(buildable TRUE)
      foreach(file IN LISTS uses_exe_${executable})
        if(NOT file IN_LIST build_compiled)
          set(buildable FALSE)
        endif()
      endforeach()
      if(buildable)
        list(APPEND wanted ${executable})
      endif()
    endforeach()
    if(wanted)
      build(status output ${wanted})
      if(NOT status STREQUAL "0")
        foreach(executable IN LISTS wanted)
          build(status output ${executable})
          file(WRITE "${build_logs}/montar-${executable}.txt" "${output}")
        endforeach()
      endif()
    endif()
    foreach(executable IN LISTS executables)
      set(path "${FILE_${role_${executable}}}")
      if(variant_${executable} STREQUAL "san")
        set(path "${FILE_${role_${executable}}_san}")
      endif()
      if(NOT executable IN_LIST wanted)
        file(REMOVE "${path}")
      endif()
      list(JOIN uses_exe_${executable} "," uses)
      plan_line(executavel ${executable} ${variant_${executable}} ${role_${executable}} "${path}"
        "${uses}" "")
    endforeach()
  endif()
  plan_common("${FUNCAO}")
  if(DEFINED TRABALHOS)
    plan_line(trabalhos ${TRABALHOS})
  else()
    plan_line(trabalhos 0)
  endif()
  if(DEFINED MEMORIA)
    plan_line(memoria ${MEMORIA})
  endif()
  # On Linux, the student's code runs in a sandbox of bubblewrap where there is
  # one that works, and under Landlock where the kernel has it: it cannot
  # write the kit, or its build, or read what holds answers.
  if(direct AND CMAKE_HOST_SYSTEM_NAME STREQUAL "Linux")
    plan_line(isolar se_der)
    plan_reads("${KIT}")
    plan_line(oculto "${BUILD}/segredos")
    plan_line(oculto "${KIT}/verificador/ocultos")
  endif()
  foreach(path IN LISTS APAGAR)
    plan_line(apagar "${path}")
  endforeach()
  if(DEFINED USUARIO)
    plan_line(usuario "${USUARIO}")
  endif()
  set(plan_file "${BUILD}/plano.txt")
  if(DEFINED PREPARAR_JUIZ)
    set(settings "# The grader's settings of this check, for its report. Written by verificar.cmake.\n")
    foreach(setting IN ITEMS CORRETOR CORRETOR_SAIDA CORRETOR_MINIMA CORRETOR_MAXIMA
                             CORRETOR_FALTANDO CORRETOR_USADOS MEMORIA)
      if(DEFINED ${setting})
        string(APPEND settings "set(${setting} [==[${${setting}}]==])\n")
      endif()
    endforeach()
    file(WRITE "${BUILD}/corretor.cmake" "${settings}")
    plan_line(relatorio ${CORRETOR_RELATORIO} -- "${CMAKE_COMMAND}" -D "KIT=${KIT}"
      -D "BUILD=${BUILD}" -D "CONFIG=${CONFIG}" -D RELATORIO_DO_JUIZ=ON
      -P "${CMAKE_CURRENT_LIST_FILE}")
    plan_line(recusa ${CORRETOR_RELATORIO} --recusa @MOTIVO@)
    file(WRITE "${plan_file}" "${plan}")
    file(WRITE "${PREPARAR_JUIZ}"
      "${JUIZ}\nverificar\n${plan_file}\n${FONTES}\n${output_dir}\n${results}\n")
    return()
  endif()
  file(WRITE "${plan_file}" "${plan}")

  execute_process(COMMAND "${JUIZ}" verificar "${plan_file}" "${FONTES}" "${output_dir}" "${results}"
    RESULT_VARIABLE status ERROR_VARIABLE err)
  if(status STREQUAL "1" AND DEFINED CORRETOR)
    # The runner refused before it ran anything of the student's (a sandbox
    # or a user that is not there): no one is graded for the server's setup.
    string(REGEX REPLACE "^juiz: " "" err "${err}")
    corretor_sem_nota(${CORRETOR} "o verificador não pôde começar, por um problema na configuração do corretor" "${err}" "${CORRETOR_SAIDA}")
    return()
  endif()
  if(NOT status STREQUAL "0" OR NOT EXISTS "${results}/resultados.cmake")
    message(FATAL_ERROR "O verificador não conseguiu rodar os testes (${status}):\n${err}")
  endif()
endif()

# ---- What the runner found -------------------------------------------------

include("${results}/resultados.cmake")
# Where the runner compiled the student's files from, and put what it built:
# for a class's hand-in, folders of its own.
set(sources "${juiz_fontes}")
set(output_dir "${juiz_saida}")
set(time_limit ${LIMIT})
math(EXPR sanitizer_time_limit "${LIMIT} * 2")
# The memory of each of the runner's steps, in MB: a grader's, or the
# runner's own default.
set(step_memory 2048)
if(DEFINED MEMORIA)
  set(step_memory ${MEMORIA})
endif()

# The files that compiled, and what the compiler said of each.
set(compiled_files)
foreach(file IN LISTS STUDENT_FILES)
  string(REPLACE "." "\\." file_pattern "${file}")
  if(direct OR DEFINED RESULTADOS)
    set(outcome "${juiz_compilar_${file}_plain}")
    set(output "${juiz_compilar_${file}_plain_saida}")
  else()
    set(outcome failed)
    if(file IN_LIST build_compiled)
      set(outcome ok)
    endif()
    file(READ "${build_logs}/compilar-${LIBRARY_${file}}.txt" output)
  endif()
  file(APPEND "${compile_log}" "==== ${file}\n${output}\n")
  lines_about("${file_pattern}" "${output}" "${sources}" diagnostics)
  if(outcome STREQUAL "ok")
    list(APPEND compiled_files "${file}")
  elseif(outcome STREQUAL "timeout")
    set(diagnostics "    a compilação usou mais de 30 segundos de processador e foi interrompida (um arquivo que se inclui sem parar?).\n")
  elseif(outcome STREQUAL "memory")
    set(diagnostics "    a compilação usou mais de ${step_memory} MB de memória e foi interrompida (um arquivo que se inclui sem parar?).\n")
  elseif(diagnostics STREQUAL "")
    lines_about("[^ ]+" "${output}" "${sources}" diagnostics)
  endif()
  if(NOT outcome STREQUAL "ok" AND diagnostics STREQUAL ""
     AND NOT "${juiz_compilar_${file}_plain_detalhe}" STREQUAL "")
    set(diagnostics "    o compilador parou de repente com este arquivo (${juiz_compilar_${file}_plain_detalhe}), sem dizer por quê. Rode a verificação de novo; se continuar, procure no arquivo um trecho fora do comum (expressões aninhadas demais, um trecho enorme).\n")
  endif()
  set(diagnostics_${file} "${diagnostics}")
  # Which function the first error lies in, and the warnings that mean a bug,
  # by function.
  compiler_findings("${output}" "${file_pattern}" "${sources}/${file}" ${FUNCTIONS_${file}})
  set(error_line_${file} "${compile_error_line}")
  set(error_function_${file} "")
  if(NOT outcome STREQUAL "ok")
    set(error_function_${file} "${compile_error_function}")
  endif()
  foreach(function IN LISTS compiler_warned)
    set(f_${function}_warning "${warning_${function}}")
  endforeach()
endforeach()

# The executables built, and why each of the others was not.
set(wanted)
set(built)
foreach(executable IN LISTS executables)
  set(outcome "${juiz_montar_${executable}}")
  if(NOT outcome STREQUAL "held")
    list(APPEND wanted ${executable})
  endif()
  if(outcome STREQUAL "ok")
    list(APPEND built ${executable})
  elseif(outcome MATCHES "^(failed|timeout|memory)$")
    set(output "${juiz_montar_${executable}_saida}")
    if(NOT direct AND NOT DEFINED RESULTADOS AND EXISTS "${build_logs}/montar-${executable}.txt")
      file(READ "${build_logs}/montar-${executable}.txt" output)
    endif()
    link_errors("${output}" "${sources}" link_errors_${executable})
    if(outcome STREQUAL "timeout")
      set(link_errors_${executable} "    a montagem usou mais de 30 segundos de processador e foi interrompida.\n")
    elseif(outcome STREQUAL "memory")
      set(link_errors_${executable} "    a montagem usou mais de ${step_memory} MB de memória e foi interrompida.\n")
    elseif(output MATCHES "multiple definition|defini..o m.ltipla")
      string(APPEND link_errors_${executable} "    ${redefinition_sentence}\n")
    endif()
  endif()
endforeach()
# A class's hand-in has its test programs in a folder of its own.
foreach(test IN LISTS TESTS)
  if(DEFINED RESULTADOS)
    set(FILE_${test} "${output_dir}/${test}")
    set(FILE_${test}_san "${output_dir}/${test}_san")
  endif()
endforeach()
set(listing_problems "")

# ---- The sanitizers ------------------------------------------------------

set(sanitizers_used FALSE)
set(sanitizers_note "")
set(leaks_checked TRUE)
if(NOT SANITIZERS)
  set(sanitizers_note "${NO_SANITIZERS_WHY}")
elseif(juiz_sonda MATCHES "^(ok|no_leaks)$")
  set(sanitizers_used TRUE)
  if(juiz_sonda STREQUAL "no_leaks")
    set(leaks_checked FALSE)
  endif()
elseif(juiz_sonda STREQUAL "failed")
  set(sanitizers_note "eles não funcionaram neste computador (${juiz_sonda_nota})")
else()
  set(sanitizers_note "nenhum teste pôde ser compilado")
endif()

# sanitizer_compile_text(<variable> <files, comma-separated>): why the memory
# of a case could not be checked, where a file compiles in the plain build and
# not in the sanitizers' own: the compiler's words for the first of them.
function(sanitizer_compile_text variable files)
  string(REPLACE "," ";" files "${files}")
  list(GET files 0 file)
  string(REPLACE "." "\\." file_pattern "${file}")
  lines_about("${file_pattern}" "${juiz_compilar_${file}_san_saida}" "${sources}" said)
  if(said STREQUAL "")
    lines_about("[^ ]+" "${juiz_compilar_${file}_san_saida}" "${sources}" said)
  endif()
  string(STRIP "${said}" said)
  set(text "${file} compila na versão comum dos testes, mas não na versão com os sanitizers; sem essa versão, os erros de memória não puderam ser procurados, e o caso não conta como aprovado.")
  if(NOT said STREQUAL "")
    string(APPEND text " O compilador disse:\n${said}")
  endif()
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

# ---- What kept the student's code to itself ---------------------------------

# On Linux, the runner says whether Landlock and the seccomp filter were there;
# where one was not, the report says so.
set(guards_note "")
if(DEFINED juiz_landlock)
  guards_text(guards_note "${juiz_landlock}" "${juiz_seccomp}")
endif()

# ---- The cases -------------------------------------------------------------

set(case_count ${juiz_casos})
set(all_cases)
foreach(n RANGE 1 ${case_count})
  if(n EQUAL 0)
    break()
  endif()
  # The cases of a test program that could not be built do not count: its
  # functions are reported as not tested, and why.
  if(NOT c${n}_test IN_LIST built)
    continue()
  endif()
  list(APPEND all_cases ${n})
  set(c${n}_outcome "${c${n}_plain_outcome}")
  set(c${n}_event "${c${n}_plain_event}")
  set(c${n}_message "${c${n}_plain_message}")
  foreach(property IN ITEMS aspect expected got not_written)
    set(c${n}_${property} "${c${n}_plain_${property}}")
  endforeach()
  set(c${n}_memory "")
  set(c${n}_memory_blames "")
  # A case that waited past its time, and one the runner found out of
  # memory, are told apart from one that spent its time computing.
  if(c${n}_outcome STREQUAL "waited")
    set(c${n}_outcome timeout)
    set(c${n}_event espera)
  elseif(c${n}_outcome MATCHES "^(memory|processes)$")
    set(c${n}_outcome crashed)
  elseif(c${n}_outcome STREQUAL "not_run")
    set(c${n}_outcome crashed)
    if(c${n}_event STREQUAL "")
      set(c${n}_event "o caso não foi rodado")
    endif()
  endif()
  if(NOT c${n}_outcome STREQUAL "passed")
    file(READ "${c${n}_plain_output}" output)
    file(APPEND "${cases_log}"
      "==== ${c${n}_test} --gtest_filter=${c${n}_name}: ${c${n}_outcome} (${c${n}_event})\n${output}\n")
  endif()
  # Under the sanitizers.
  if(NOT c${n}_san_outcome STREQUAL "not_run")
    file(READ "${c${n}_san_output}" output)
    if(output MATCHES "ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:|rss limit exhausted")
      file(APPEND "${sanitizer_log}"
        "==== ${FILE_${c${n}_test}_san} --gtest_filter=${c${n}_name}\n${output}\n")
      analyze_sanitizer("${output}" "${c${n}_function}")
      set(c${n}_memory "${memory_sentence}")
      set(c${n}_memory_blames "${memory_blames}")
      if(c${n}_outcome STREQUAL "passed")
        set(c${n}_outcome memory)
      endif()
    elseif(c${n}_san_outcome STREQUAL "not_built" AND c${n}_san_event MATCHES "^compilar:(.+)")
      sanitizer_compile_text(c${n}_memory "${CMAKE_MATCH_1}")
      if(c${n}_outcome STREQUAL "passed")
        set(c${n}_outcome memory)
      endif()
    elseif(c${n}_san_outcome STREQUAL "not_built")
      set(c${n}_memory "o programa de teste com os sanitizers não pôde ser montado com o seu arquivo (veja a compilação, lá em cima), e os erros de memória não puderam ser procurados.")
      if(c${n}_outcome STREQUAL "passed")
        set(c${n}_outcome memory)
      endif()
    elseif(c${n}_san_outcome STREQUAL "memory")
      set(c${n}_memory "memória esgotada: o caso passou do limite de memória (um laço que chama malloc ou Insere e nunca acaba?).")
      if(c${n}_outcome STREQUAL "passed")
        set(c${n}_outcome memory)
      endif()
    elseif(c${n}_san_outcome STREQUAL "unexamined")
      # It made all its checks, twice, and both times LeakSanitizer could not
      # look.
      set(c${n}_memory "o LeakSanitizer, que procura vazamentos de memória, não conseguiu examinar este caso, nem na segunda tentativa: ele parou com um erro fatal. Em geral isso não vem do seu código, e sim do sistema, que não deixou o LeakSanitizer criar a thread de que ele precisa (o seu usuário já estava com programas demais abertos); mas, sem esse exame, o caso não conta como aprovado. No seu computador, feche outros programas (o navegador, a IDE) e rode a verificação de novo; se continuar, rode o comando da linha repetir para ver a saída. No VPL ou no Gradescope, envie de novo e, se continuar, avise o professor.")
      if(c${n}_outcome STREQUAL "passed")
        set(c${n}_outcome memory)
      endif()
    elseif(c${n}_outcome STREQUAL "passed" AND c${n}_san_outcome STREQUAL "expired")
      set(c${n}_memory "o tempo total da verificação, de 10 minutos, acabou antes de o caso rodar com os sanitizers, e sem eles o caso não conta como aprovado.")
      set(c${n}_outcome memory)
    elseif(c${n}_outcome STREQUAL "passed" AND c${n}_san_event STREQUAL "o caso não pôde ser iniciado")
      set(c${n}_memory "o caso não pôde ser iniciado na versão com os sanitizers: o sistema recusou o processo novo dele (o seu usuário já estava com programas demais abertos?), e sem essa versão o caso não conta como aprovado. No seu computador, feche outros programas e rode a verificação de novo; no VPL ou no Gradescope, envie de novo e, se continuar, avise o professor.")
      set(c${n}_outcome memory)
    elseif(c${n}_outcome STREQUAL "passed" AND c${n}_san_outcome MATCHES "^(crashed|failed|processes)$")
      # A case that fails only under the sanitizers fails, whether or not
      # their report reached us: the output is the student's process's to
      # silence.
      set(c${n}_memory "o caso passou na versão comum dos testes, mas falhou na versão com os sanitizers, sem um relatório deles que o verificador pudesse ler; rode o comando da linha repetir para ver a saída.")
      set(c${n}_outcome memory)
    endif()
  endif()
endforeach()
if(NOT EXISTS "${sanitizer_log}")
  file(WRITE "${sanitizer_log}" "")
endif()

# ---- The programs -----------------------------------------------------------

foreach(program IN LISTS PROGRAMS)
  set(p_${program}_detail "")
  set(outcome "${juiz_programa_${program}}")
  if(outcome STREQUAL "not_built" OR NOT program IN_LIST built)
    set(p_${program}_status not_built)
  elseif(outcome STREQUAL "not_run")
    set(p_${program}_status not_run)
    program_not_run_text(p_${program}_detail "${juiz_programa_${program}_detalhe}")
  elseif(outcome STREQUAL "expired")
    set(p_${program}_status not_run)
    set(p_${program}_detail "não foi rodado: o tempo total da verificação, de 10 minutos, acabou antes.")
  elseif(outcome STREQUAL "timeout")
    set(p_${program}_status timeout)
    program_timeout_text(p_${program}_detail ${time_limit})
  elseif(outcome STREQUAL "waited")
    set(p_${program}_status timeout)
    program_waited_text(p_${program}_detail)
  else()
    file(READ "${juiz_programa_${program}_saida}" got)
    file(READ "${juiz_programa_${program}_erro}" err)
    set(expected "${expected_output_${program}}")
    if(WINDOWS)
      string(REPLACE "\n" "\r\n" expected "${expected}")
    endif()
    set(status "${juiz_programa_${program}_status}")
    if(outcome STREQUAL "crashed")
      set(status "${juiz_programa_${program}_detalhe}")
    endif()
    if(got STREQUAL expected AND status STREQUAL "0" AND err STREQUAL "")
      set(p_${program}_status ok)
    else()
      set(p_${program}_status differs)
      program_difference_text(p_${program}_detail "${expected}" "${got}" "${status}" "${err}")
    endif()
  endif()
endforeach()

# ---- Per function -----------------------------------------------------------

set(all_ok TRUE)
foreach(function IN LISTS functions)
  set(f_${function}_total 0)
  set(f_${function}_passed 0)
  set(f_${function}_first "")
  set(f_${function}_first_counted "")
  set(f_${function}_skipped 0)
  set(f_${function}_skipped_why "não terminou dentro do limite de tempo")
  set(f_${function}_not_written FALSE)
endforeach()
set(other_total 0)
set(other_passed 0)
set(other_first "")
foreach(n IN LISTS all_cases)
  set(function "${c${n}_function}")
  set(passed FALSE)
  if(c${n}_outcome STREQUAL "passed")
    set(passed TRUE)
  endif()
  if(function STREQUAL "" OR NOT function IN_LIST functions)
    math(EXPR other_total "${other_total} + 1")
    if(passed)
      math(EXPR other_passed "${other_passed} + 1")
    elseif(other_first STREQUAL "")
      set(other_first ${n})
    endif()
    continue()
  endif()
  math(EXPR f_${function}_total "${f_${function}_total} + 1")
  if(" ${c${n}_not_written} " MATCHES " ${function} ")
    set(f_${function}_not_written TRUE)
  endif()
  if(passed)
    math(EXPR f_${function}_passed "${f_${function}_passed} + 1")
  elseif(c${n}_outcome STREQUAL "skipped")
    # Left out, after another case ran out of time or made too many
    # processes: it explains nothing.
    math(EXPR f_${function}_skipped "${f_${function}_skipped} + 1")
    if(c${n}_event MATCHES "processos demais")
      set(f_${function}_skipped_why "criou processos demais")
    endif()
  elseif(c${n}_aspect MATCHES "^(calls|depth)$")
    # A case that counts calls explains less than one whose answer is wrong:
    # it is the one told only where no other case of the function failed.
    if("${f_${function}_first_counted}" STREQUAL "")
      set(f_${function}_first_counted ${n})
    endif()
  elseif(f_${function}_first STREQUAL "")
    # Within the tests of a function, the simpler cases come first.
    set(f_${function}_first ${n})
  endif()
endforeach()
foreach(function IN LISTS functions)
  if(f_${function}_first STREQUAL "")
    set(f_${function}_first "${f_${function}_first_counted}")
  endif()
endforeach()

# Status of each function: done, not_written, failing, not_built or no_cases.
set(done_count 0)
foreach(function IN LISTS functions)
  set(file ${file_${function}})
  set(test_built FALSE)
  foreach(test IN LISTS TESTS)
    if(file IN_LIST USES_${test} AND test IN_LIST built)
      set(test_built TRUE)
    endif()
  endforeach()
  if(NOT file IN_LIST compiled_files)
    set(f_${function}_status not_built)
  elseif(f_${function}_not_written)
    set(f_${function}_status not_written)
  elseif(f_${function}_total EQUAL 0)
    if(test_built)
      set(f_${function}_status no_cases)
    else()
      # Its file compiles; what held its tests back is another file they use
      # that does not, or else the linking.
      set(f_${function}_status not_built)
      set(f_${function}_held_by "")
      foreach(test IN LISTS TESTS)
        if(file IN_LIST USES_${test})
          foreach(used IN LISTS USES_${test})
            if(NOT used IN_LIST compiled_files AND NOT used IN_LIST f_${function}_held_by)
              list(APPEND f_${function}_held_by ${used})
            endif()
          endforeach()
        endif()
      endforeach()
    endif()
  elseif(f_${function}_passed EQUAL f_${function}_total)
    set(f_${function}_status done)
    math(EXPR done_count "${done_count} + 1")
  else()
    set(f_${function}_status failing)
  endif()
  if(NOT f_${function}_status STREQUAL "done")
    set(all_ok FALSE)
  endif()
endforeach()

# not_done(<variable> <candidate>...): the candidates that are among the
# functions and not done (or not checked), each once, in the order given.
function(not_done variable)
  set(found "")
  foreach(other IN LISTS ARGN)
    if(other IN_LIST all_functions AND NOT f_${other}_status STREQUAL "done"
       AND NOT other IN_LIST found)
      list(APPEND found ${other})
    endif()
  endforeach()
  set(${variable} "${found}" PARENT_SCOPE)
endfunction()

# Who else a failure may come from: the functions this one uses that are not
# done, those its failing case called as stubs, and the one the sanitizers
# found the error in. A function checked alone knows only of the stubs: the
# others were not checked.
foreach(function IN LISTS functions)
  set(because "")
  if(f_${function}_status STREQUAL "failing")
    set(n ${f_${function}_first})
    string(REPLACE " " ";" stubs "${c${n}_not_written}")
    if(FUNCAO STREQUAL "")
      not_done(because ${uses_${function}} ${stubs} ${c${n}_memory_blames})
    else()
      not_done(because ${stubs})
    endif()
    list(REMOVE_ITEM because ${function})
  endif()
  set(f_${function}_because "${because}")
endforeach()
foreach(program IN LISTS PROGRAMS)
  set(because "")
  if(NOT p_${program}_status STREQUAL "ok")
    set(all_ok FALSE)
    not_done(because ${uses_${program}})
  endif()
  set(p_${program}_because "${because}")
endforeach()
# The other tests' failures may come from any function of the files their
# executable uses.
set(failing_files "")
foreach(n IN LISTS all_cases)
  if(c${n}_function STREQUAL "" AND NOT c${n}_outcome STREQUAL "passed")
    list(APPEND failing_files ${USES_${c${n}_test}})
  endif()
endforeach()
set(candidates "")
foreach(function IN LISTS functions)
  if(file_${function} IN_LIST failing_files)
    list(APPEND candidates ${function})
  endif()
endforeach()
not_done(other_because ${candidates})
if(NOT other_passed EQUAL other_total OR NOT listing_problems STREQUAL "")
  set(all_ok FALSE)
endif()

# ---- The report -------------------------------------------------------------

write_report()

if(DEFINED CORRETOR)
  set(FORMATO ${CORRETOR})
  set(SAIDA "${CORRETOR_SAIDA}")
  set(MINIMA "${CORRETOR_MINIMA}")
  set(MAXIMA "${CORRETOR_MAXIMA}")
  set(FALTANDO "${CORRETOR_FALTANDO}")
  set(USADOS "${CORRETOR_USADOS}")
  if(NOT juiz_falha_do_servidor STREQUAL "")
    corretor_sem_nota(${CORRETOR} "o servidor interrompeu a compilação"
      "O sistema interrompeu o compilador ou o linker por falta de recursos (memória, em geral): ${juiz_falha_do_servidor}." "${SAIDA}")
  else()
    file(READ "${result_file}" json)
    corretor_escrever()
  endif()
  return()
endif()
if(DEFINED RESULTADOS)
  # A class's hand-in: its row of the grades, and a line for the progress.
  if(DEFINED LINHA)
    class_row(row summary)
    file(WRITE "${LINHA}" "${row}")
    file(WRITE "${RESULTADOS}/resumo.txt" "${summary}")
  endif()
  return()
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E cat "${report}")
if(NOT all_ok)
  if(CMAKE_VERSION VERSION_GREATER_EQUAL 3.29)
    cmake_language(EXIT 1)
  endif()
  message(FATAL_ERROR "A verificação encontrou o que corrigir: veja o relatório acima.")
endif()
