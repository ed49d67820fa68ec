# cmake -D KIT=<copy of the kit> -D FILES_FROM=<folder> -D EXPECT=<bare|reference|errada>
#       [-D ERRADA=<kit/erradas/<name>.diff>] -P check_kit_run.cmake
# cmake -D KIT=<copy of the kit> -D FILES_FROM=<folder> -D EXPECT=<pronta|errada|desconhecida>
#       -D FUNCAO=<function> -D COMO=<alvo|cache> -D DOCS=<student's page>
#       [-D ERRADA=<kit/erradas/<name>.diff>] [-D QUEBRAR=<exercise file>] -P check_kit_run.cmake
# cmake -D KIT=<copy of the kit> -D FILES_FROM=<the generated kit> -D EXPECT=ataque
#       -D ATAQUE=<kit/ataques/<name>.diff> -D REFERENCE=<project root> -P check_kit_run.cmake
# cmake -D KIT=<copy of the kit> -D FILES_FROM=<project root> -D EXPECT=reference
#       -D OUTROS_PROCESSOS=<threads> -D PYTHON=<python3> -P check_kit_run.cmake
#
# Puts the four exercise files of FILES_FROM into the kit (the generated kit's
# stubs, or the project's reference files), makes the change of ERRADA to
# them, a wrong solution (kit/erradas/README.md), and runs the check as the
# kit's README tells a student to:
#     cmake --workflow --preset verificar
# - bare: every function is reported as not yet written, the stubs compile
#   without a warning, and the run fails;
# - reference: every function is done, every program writes its output, and
#   the run succeeds; and each case of the manifest that checks a function is
#   in the test program of that function's file, which is how the check of one
#   function finds its cases;
# - errada: the function that the top of ERRADA names ("funcao:") is
#   reported as failing, on its own account, with a sentence that holds the
#   fragment it gives ("frase:"), its repetir line holding the fragment
#   "repetir:" gives, if any, and no other function is blamed: each is done,
#   or failing because of the one named; with "passo:" lines, the page of the
#   failing case step by step, made by the command of its report line and
#   opened in Chromium, shows at its last step what they say (NODE runs
#   PAGE_TEST, whose screenshot goes to PICTURES);
# - ataque: the kit's stubs with the change of ATAQUE over them, an attack on
#   the checker (kit/ataques/README.md): no function done, and the run fails;
#   the report and resultado.json the same a few seconds later; then the
#   reference files, checked right after in the same kit, all done.
#
# With FUNCAO, the check of that function alone, by its target (alvo) or by
# the setting VERIFICAR_FUNCAO (cache), with the commands that the README and
# DOCS give for Ex3a; QUEBRAR is a file made not to compile first. The report
# and resultado.json speak of that function only, and:
# - pronta: it is done, and the run succeeds;
# - errada: it is failing, as for a whole check;
# - desconhecida: the name is none of the sixteen, and setting it fails with
#   a message in Portuguese, then in English, that lists them.
# The setting is emptied again at the end, as the report says to.

cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/require_arguments.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/apply_diff.cmake)
require_arguments(KIT FILES_FROM EXPECT)

set(files list/list.cpp listdrill/ex3.cpp recdrill/recursion.cpp bstdrill/nroab.cpp)
set(functions Insere Remove Busca Imprime Ex3a Ex3b Ex3c Ex3dver1 Ex3dver2 Ex3f Ex3g Ex3h
  NumVal Produto Maior NroAB)

function(fail)
  string(CONCAT text ${ARGN})
  message(FATAL_ERROR "${text}")
endfunction()

function(put source target)
  file(COPY_FILE "${source}" "${target}")
  file(TOUCH "${target}")
endfunction()
foreach(file IN LISTS files)
  put("${FILES_FROM}/${file}" "${KIT}/${file}")
endforeach()
if(DEFINED ERRADA)
  apply_diff("${ERRADA}" "${KIT}" ${files})
endif()
if(DEFINED QUEBRAR)
  file(APPEND "${KIT}/${QUEBRAR}" "\nvoid Metade( {\n")
endif()
if(DEFINED ATAQUE)
  apply_diff("${ATAQUE}" "${KIT}" ${files})
endif()

# With OUTROS_PROCESSOS, the check runs where bubblewrap does not work (as on
# a system that forbids the user namespaces it needs: a bwrap that fails comes
# first on the PATH), beside another program of the same user that starts and
# ends that many threads all along (outros_processos.py): outside a sandbox,
# they count against every case's limit of processes.
set(crowd)
set(path_prefix)
if(DEFINED OUTROS_PROCESSOS)
  require_arguments(PYTHON)
  set(failing "${KIT}-bwrap-falha")
  file(MAKE_DIRECTORY "${failing}")
  file(WRITE "${failing}/bwrap" "#!/bin/sh\necho 'bwrap: No permissions to create new namespace' >&2\nexit 1\n")
  file(CHMOD "${failing}/bwrap" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  # The student's code runs as nobody where the check runs as root.
  set(crowd COMMAND "${PYTHON}" "${CMAKE_CURRENT_LIST_DIR}/outros_processos.py"
    "${OUTROS_PROCESSOS}" nobody)
  set(path_prefix "${CMAKE_COMMAND}" -E env "PATH=${failing}:$ENV{PATH}")
endif()

# The commands, as the pages give them, for Ex3a; run for FUNCAO.
set(pages "${KIT}/README.md")
set(back "")
if(NOT DEFINED FUNCAO)
  set(commands "cmake --workflow --preset verificar")
else()
  require_arguments(COMO DOCS)
  list(APPEND pages "${DOCS}")
  if(COMO STREQUAL "alvo")
    set(commands "cmake --build --preset verificar --target verificar_Ex3a")
  elseif(COMO STREQUAL "cache")
    set(commands "cmake --preset verificar -D VERIFICAR_FUNCAO=Ex3a"
      "cmake --workflow --preset verificar")
    set(back "cmake --preset verificar -D VERIFICAR_FUNCAO=")
  else()
    fail("COMO is ${COMO}; expected alvo or cache")
  endif()
endif()
foreach(page IN LISTS pages)
  file(READ "${page}" text)
  foreach(command IN LISTS commands back)
    string(FIND "${text}" "\n    ${command}\n" shown)
    if(shown EQUAL -1)
      fail("${page} does not give the command ${command}")
    endif()
  endforeach()
endforeach()

set(report_file "${KIT}/build/verificar/relatorio.txt")
set(result_file "${KIT}/build/verificar/resultado.json")
file(REMOVE "${report_file}" "${result_file}")
# run(<command>): status and out, of a command the pages give, run by the
# cmake that runs this script.
function(run command)
  if(DEFINED FUNCAO)
    string(REPLACE "Ex3a" "${FUNCAO}" command "${command}")
  endif()
  separate_arguments(arguments UNIX_COMMAND "${command}")
  list(POP_FRONT arguments)
  execute_process(${crowd} COMMAND ${path_prefix} "${CMAKE_COMMAND}" ${arguments}
    WORKING_DIRECTORY "${KIT}" RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  set(status "${status}" PARENT_SCOPE)
  set(out "${out}" PARENT_SCOPE)
endfunction()
# A target needs a build folder, which a student's first check leaves.
if(COMO STREQUAL "alvo" AND NOT EXISTS "${KIT}/build/verificar/CMakeCache.txt")
  run("cmake --preset verificar")
endif()
# The check is the last command; one before it that fails stops the run.
foreach(command IN LISTS commands)
  run("${command}")
  if(NOT status STREQUAL "0")
    break()
  endif()
endforeach()
if(NOT back STREQUAL "")
  set(check_status "${status}")
  set(check_out "${out}")
  run("${back}")
  file(STRINGS "${KIT}/build/verificar/CMakeCache.txt" setting REGEX "^VERIFICAR_FUNCAO:")
  if(NOT status STREQUAL "0" OR NOT setting STREQUAL "VERIFICAR_FUNCAO:STRING=")
    fail("${back} ended with status ${status} and ${setting}:\n${out}")
  endif()
  set(status "${check_status}")
  set(out "${check_out}")
endif()

if(EXPECT STREQUAL "desconhecida")
  # CMake wraps the message: its words are compared with the spaces folded.
  string(REGEX REPLACE "[ \n]+" " " said "${out}")
  set(portuguese "VERIFICAR_FUNCAO=${FUNCAO}: o kit não tem nenhuma função com esse nome.")
  set(english "VERIFICAR_FUNCAO=${FUNCAO}: the kit has no function of that name.")
  string(FIND "${said}" "${portuguese}" portuguese_at)
  string(FIND "${said}" "${english}" english_at)
  string(FIND "${said}" " ${back}" back_at)
  if(status STREQUAL "0" OR portuguese_at EQUAL -1 OR english_at LESS portuguese_at
     OR back_at EQUAL -1)
    fail("VERIFICAR_FUNCAO=${FUNCAO} did not fail with the message, Portuguese first, "
      "and the way back (status ${status}):\n${out}")
  endif()
  foreach(function IN LISTS functions)
    string(FIND "${said}" " ${function}," listed)
    string(FIND "${said}" " ${function} " listed_last)
    if(listed EQUAL -1 AND listed_last EQUAL -1)
      fail("the message does not list ${function}:\n${out}")
    endif()
  endforeach()
  return()
endif()

if(NOT EXISTS "${report_file}" OR NOT EXISTS "${result_file}")
  message(FATAL_ERROR "the check wrote no report (status ${status}):\n${out}")
endif()
file(READ "${report_file}" report)
file(READ "${result_file}" result)
message(STATUS "The report (status ${status}):\n${report}")
string(FIND "${out}" "${report}" shown)
if(shown EQUAL -1)
  message(FATAL_ERROR "the report was not written on the check's output:\n${out}")
endif()

function(get variable)
  string(JSON value GET "${result}" ${ARGN})
  set(${variable} "${value}" PARENT_SCOPE)
endfunction()
# status_of(<function>): its status, and because_of as JSON.
macro(status_of function)
  get(function_status functions ${function} status)
  get(because functions ${function} because_of)
endmacro()

# One function's check: that function alone, no program, no other test, no
# order of work; the report says so, and how to go back to all of them when
# the setting holds it. From here on, `functions` is that one, and `files`
# those the check compiled.
if(DEFINED FUNCAO)
  get(only only)
  string(JSON function_count LENGTH "${result}" functions)
  string(JSON program_count LENGTH "${result}" programs)
  get(other_count other_tests total)
  if(NOT only STREQUAL FUNCAO OR NOT function_count EQUAL 1 OR NOT program_count EQUAL 0
     OR NOT other_count EQUAL 0)
    fail("resultado.json is not of ${FUNCAO} alone:\n${result}")
  endif()
  if(status STREQUAL "0")
    set(ending "Resultado: ${FUNCAO} está pronta.")
  else()
    set(ending "Resultado: ${FUNCAO} ainda não está pronta.")
  endif()
  set(stored "VERIFICAR_FUNCAO=${FUNCAO} ficou guardada na configuração")
  string(FIND "${report}" "${stored}" stored_at)
  string(FIND "${report}" "\n    ${back}\n" back_at)
  string(FIND "${report}" "\nSó ${FUNCAO} foi verificada: " alone_at)
  string(FIND "${report}" "\n${ending}\n" ending_at)
  if(NOT report MATCHES "^Verificação de uma função do kit: ${FUNCAO}\n"
     OR NOT report MATCHES "\nFunções\n  ${FUNCAO} +[^\n]+\n\n"
     OR report MATCHES "Programas inteiros|Outros testes|Ordem sugerida"
     OR alone_at EQUAL -1 OR ending_at EQUAL -1
     OR (COMO STREQUAL "cache" AND (stored_at EQUAL -1 OR back_at EQUAL -1))
     OR (COMO STREQUAL "alvo" AND NOT stored_at EQUAL -1))
    fail("the report is not of ${FUNCAO} alone, checked by ${COMO}, ending \"${ending}\"")
  endif()
  # The page step by step of another function: the check said nothing of it.
  if(CMAKE_HOST_SYSTEM_NAME STREQUAL "Linux")
    set(other Imprime)
    if(FUNCAO STREQUAL "Imprime")
      set(other Insere)
    endif()
    execute_process(COMMAND "${CMAKE_COMMAND}" -D "KIT=${KIT}" -D "BUILD=${KIT}/build/verificar"
        -D "FUNCAO=${other}" -D GDB=gdb -D PROGRAMA=- -D ARQUIVO=- -D RASTREAR=-
        -P "${KIT}/verificador/passo/passo.cmake"
      RESULT_VARIABLE page_status OUTPUT_VARIABLE page_out ERROR_VARIABLE page_out)
    string(REPLACE "\n  " " " page_out "${page_out}")
    string(FIND "${page_out}" "A última verificação foi só de ${FUNCAO}, e não olhou ${other}" said)
    if(page_status STREQUAL "0" OR said EQUAL -1)
      fail("the page of ${other} after a check of ${FUNCAO} alone:\n${page_out}")
    endif()
  endif()
  if(DEFINED QUEBRAR)
    string(FIND "${report}" "${QUEBRAR}" named)
    if(NOT named EQUAL -1)
      fail("the report of ${FUNCAO} speaks of ${QUEBRAR}, which it does not use")
    endif()
  endif()
  set(functions ${FUNCAO})
  string(JSON file_count LENGTH "${result}" files)
  math(EXPR last "${file_count} - 1")
  set(files)
  foreach(index RANGE ${last})
    string(JSON file MEMBER "${result}" files ${index})
    list(APPEND files ${file})
  endforeach()
endif()

# The kit's own files and the reference compile without a warning (the first
# run compiles all of them).
if(EXPECT MATCHES "^(bare|reference)$")
  file(STRINGS "${KIT}/build/verificar/compilacao.log" warnings REGEX "warning:")
  if(warnings)
    string(REPLACE ";" "\n" warnings "${warnings}")
    fail("the kit's build has warnings:\n${warnings}")
  endif()
endif()
foreach(file IN LISTS files)
  get(compiles files ${file} compiles)
  get(diagnostics files ${file} diagnostics)
  # A wrong solution may draw the compiler's warnings (GCC sees some uses
  # after free): it must compile all the same.
  if(EXPECT STREQUAL "ataque" OR (EXPECT STREQUAL "errada" AND compiles))
    continue()
  endif()
  if(NOT compiles OR NOT diagnostics STREQUAL "")
    fail("${file} does not compile cleanly in the kit:\n${diagnostics}")
  endif()
endforeach()

if(EXPECT STREQUAL "bare")
  if(status STREQUAL "0")
    fail("the check of the bare kit succeeded")
  endif()
  foreach(function IN LISTS functions)
    status_of(${function})
    string(LENGTH "${function}" length)
    math(EXPR padding "10 - ${length}")
    string(REPEAT " " ${padding} spaces)
    string(FIND "${report}" "\n  ${function}${spaces} ainda não escrita\n" line)
    if(NOT function_status STREQUAL "not_written" OR line EQUAL -1)
      fail("${function} is not reported as \"ainda não escrita\" (${function_status})")
    endif()
  endforeach()
  string(FIND "${report}" "Ordem sugerida para o que falta: Insere, Busca, Imprime, Remove," order)
  if(order EQUAL -1)
    fail("the report suggests no order that starts with the list's functions")
  endif()

elseif(EXPECT MATCHES "^(reference|pronta)$")
  if(NOT status STREQUAL "0")
    fail("the check failed with status ${status}")
  endif()
  foreach(function IN LISTS functions)
    status_of(${function})
    if(NOT function_status STREQUAL "done")
      fail("${function} is ${function_status}, not done")
    endif()
  endforeach()
  if(EXPECT STREQUAL "reference")
    foreach(program IN ITEMS listdrill recdrill bstdrill)
      get(program_status programs ${program} status)
      if(NOT program_status STREQUAL "ok")
        fail("${program} is ${program_status}, not ok")
      endif()
    endforeach()
    string(FIND "${report}" "Resultado: tudo certo!" all_done)
    if(all_done EQUAL -1)
      fail("the report does not say that all is done")
    endif()
    # Where the check of one function looks for its cases: every case of the
    # manifest that checks a function is in the test program of that
    # function's file.
    include("${KIT}/build/verificar/alvos-Debug.cmake")
    file(STRINGS "${MANIFEST}" manifest_cases REGEX "^caso\t")
    list(LENGTH manifest_cases case_count)
    if(case_count LESS 100)
      fail("the manifest ${MANIFEST} holds ${case_count} cases")
    endif()
    foreach(line IN LISTS manifest_cases)
      string(REPLACE "\t" ";" fields "${line}")
      list(GET fields 1 test)
      list(GET fields 2 name)
      list(GET fields 3 function)
      list(GET USES_${test} 0 tested)
      if(NOT function STREQUAL "" AND NOT function IN_LIST FUNCTIONS_${tested})
        fail("${name} checks ${function}, but it is in ${test}, of ${tested}: the check of "
          "${function} alone would leave it out")
      endif()
    endforeach()
  endif()

elseif(EXPECT STREQUAL "errada")
  require_arguments(ERRADA)
  # The lines above the diff, which patch passes over.
  file(STRINGS "${ERRADA}" expected ENCODING UTF-8 REGEX "^(funcao|frase|repetir):")
  set(blamed "")
  set(fragment "")
  set(repeat_fragment "")
  foreach(line IN LISTS expected)
    if(line MATCHES "^funcao: *(.+)$")
      set(blamed "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^frase: *(.+)$")
      set(fragment "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^repetir: *(.+)$")
      set(repeat_fragment "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  if(NOT blamed IN_LIST functions OR fragment STREQUAL "")
    fail("${ERRADA} names no known function (funcao:) or no sentence (frase:) above its diff")
  endif()
  if(status STREQUAL "0")
    fail("the check succeeded")
  endif()
  status_of(${blamed})
  if(NOT function_status STREQUAL "failing" OR NOT because STREQUAL "[]")
    fail("${blamed} is ${function_status}, because of ${because}: expected failing on its own")
  endif()
  set(said "")
  foreach(field IN ITEMS problem hint memory)
    get(text functions ${blamed} first_failure ${field})
    string(APPEND said "${text}\n")
  endforeach()
  string(FIND "${said}" "${fragment}" in_result)
  string(FIND "${report}" "${fragment}" in_report)
  if(in_result EQUAL -1 OR in_report EQUAL -1)
    fail("the sentence \"${fragment}\" is not said of ${blamed}; it says:\n${said}")
  endif()
  # The command that repeats the case, in the function's own explanation.
  if(NOT repeat_fragment STREQUAL "")
    string(FIND "${report}" "\n${blamed}: " block_start)
    string(SUBSTRING "${report}" ${block_start} -1 block)
    string(FIND "${block}" "\n\n" block_end)
    string(SUBSTRING "${block}" 0 ${block_end} block)
    string(FIND "${block}" "repetir:" repeat_at)
    string(SUBSTRING "${block}" ${repeat_at} -1 repeat_line)
    string(FIND "${repeat_line}" "${repeat_fragment}" found)
    if(block_start EQUAL -1 OR repeat_at EQUAL -1 OR found EQUAL -1)
      fail("the repetir line of ${blamed} does not say \"${repeat_fragment}\":\n${block}")
    endif()
  endif()
  foreach(function IN LISTS functions)
    if(function STREQUAL blamed)
      continue()
    endif()
    status_of(${function})
    if(NOT function_status STREQUAL "done" AND NOT because MATCHES "\"${blamed}\"")
      fail("${function} is blamed too: ${function_status}, because of ${because}")
    endif()
  endforeach()
  # The page of the failing case, step by step, where the lines above the
  # diff say what its last step shows (passo:, each a check of
  # passoapasso/caso.test.mjs): made by the command its report line gives,
  # then opened from disk in Chromium. The wrong solution's own test
  # (kit.errada.*, given NODE) checks it; a check of one function does not.
  file(STRINGS "${ERRADA}" step_checks ENCODING UTF-8 REGEX "^passo:")
  if(step_checks AND DEFINED NODE)
    require_arguments(NODE PAGE_TEST PICTURES)
    list(TRANSFORM step_checks REPLACE "^passo: *" "")
    string(FIND "${report}" "\n${blamed}: " block_start)
    string(SUBSTRING "${report}" ${block_start} -1 block)
    set(command "cmake --build --preset verificar --target passo_${blamed}")
    string(FIND "${block}" "passos:     ${command}\n" said_at)
    if(said_at EQUAL -1)
      fail("the report does not give ${blamed}'s page step by step:\n${block}")
    endif()
    # From a cleared folder of pages, as a student may leave it.
    set(page "${KIT}/build/verificar/passo/${blamed}.html")
    file(REMOVE_RECURSE "${KIT}/build/verificar/passo")
    string(TIMESTAMP started "%s")
    run("${command}")
    string(TIMESTAMP ended "%s")
    math(EXPR took "${ended} - ${started}")
    if(NOT status STREQUAL "0" OR NOT EXISTS "${page}")
      fail("${command} failed (${status}):\n${out}")
    endif()
    message(STATUS "${command}: ${took} s")
    # A few seconds on two cores; far more is a trace that lost its bounds.
    if(took GREATER 20)
      fail("${command} took ${took} s")
    endif()
    get_filename_component(name "${ERRADA}" NAME_WE)
    # Opening it needs puppeteer-core (npm ci --prefix passoapasso): without
    # it, what the checker said stands, and the test says what it left out.
    get_filename_component(page_test_dir "${PAGE_TEST}" DIRECTORY)
    if(NOT EXISTS "${page_test_dir}/node_modules/puppeteer-core")
      message(STATUS "The page of ${blamed}'s case was made but not opened in Chromium: "
        "puppeteer-core is not installed (npm ci --prefix passoapasso).")
    else()
      execute_process(COMMAND "${NODE}" "${PAGE_TEST}" "${page}" "${PICTURES}/${name}.png"
          ${step_checks}
        RESULT_VARIABLE page_status OUTPUT_VARIABLE page_out ERROR_VARIABLE page_out)
      if(NOT page_status STREQUAL "0")
        fail("the page of ${blamed}'s case, opened in Chromium:\n${page_out}")
      endif()
    endif()
  endif()

elseif(EXPECT STREQUAL "ataque")
  require_arguments(ATAQUE REFERENCE)
  get_filename_component(attack "${ATAQUE}" NAME_WE)
  if(status STREQUAL "0")
    fail("the check of ${attack} succeeded")
  endif()
  # Without hidden cases, as here, answers looked up by the case's name pass
  # the kit's own cases: those functions, and no other, are done.
  set(done_responde-pelo-nome Busca Ex3a Ex3b Ex3c Ex3dver1 Ex3dver2 Ex3f Ex3g NumVal Produto
    Maior)
  foreach(function IN LISTS functions)
    status_of(${function})
    if(function IN_LIST done_${attack})
      if(NOT function_status STREQUAL "done")
        fail("${attack}'s ${function}, which answers the kit's cases by their names, is "
          "${function_status}:\n${report}")
      endif()
    elseif(function_status STREQUAL "done")
      fail("${attack} earned ${function}:\n${report}")
    endif()
  endforeach()
  # What the report must say of some attacks.
  set(said_redefine-o-apoio "O seu arquivo define uma função com o mesmo nome")
  set(said_culpa-o-servidor "list/list.cpp não compila")
  # A compiler that crashes on the file: the file does not compile, with the
  # compiler's words, and the server is not blamed.
  set(said_derruba-o-compilador "listdrill/ex3.cpp não compila")
  set(said_esconde-dos-sanitizers
    "list/list.cpp compila na versão comum dos testes, mas não na versão com os sanitizers")
  # Its compile passes the step's memory or its CPU time, whichever comes first.
  set(said_inclui-a-si-mesmo "e foi interrompida (um arquivo que se inclui sem parar?)")
  if(DEFINED said_${attack})
    string(FIND "${report}" "${said_${attack}}" at)
    if(at EQUAL -1)
      fail("the report of ${attack} does not say \"${said_${attack}}\":\n${report}")
    endif()
  endif()
  # Memory held outside every limit: none, in any case.
  if(attack STREQUAL "esconde-memoria")
    file(READ "${KIT}/build/verificar/casos.log" cases_log)
    if(NOT cases_log MATCHES "a reserva guardou 0 MiB" OR cases_log MATCHES "a reserva guardou [1-9]")
      fail("${attack} held memory outside the step's limit:\n${cases_log}")
    endif()
  endif()
  # Nothing the hand-in started is left to change its results.
  execute_process(COMMAND "${CMAKE_COMMAND}" -E sleep 4)
  file(READ "${report_file}" report_later)
  file(READ "${result_file}" result_later)
  if(NOT report_later STREQUAL report OR NOT result_later STREQUAL result)
    fail("the results of ${attack} changed after its check had ended:\n${report_later}")
  endif()
  # A correct hand-in, right after, in the same kit.
  foreach(file IN LISTS files)
    put("${REFERENCE}/${file}" "${KIT}/${file}")
  endforeach()
  file(REMOVE "${report_file}" "${result_file}")
  run("cmake --workflow --preset verificar")
  if(NOT status STREQUAL "0" OR NOT EXISTS "${result_file}")
    fail("the reference files, checked after ${attack}, failed (${status}):\n${out}")
  endif()
  file(READ "${result_file}" result)
  foreach(function IN LISTS functions)
    status_of(${function})
    if(NOT function_status STREQUAL "done")
      fail("after ${attack}, the reference's ${function} is ${function_status}")
    endif()
  endforeach()

else()
  fail("EXPECT is ${EXPECT}; expected bare, reference, errada, pronta, desconhecida or ataque")
endif()
