# cmake -D FORMATO=vpl -D RESULTADO=<resultado.json> -D PESOS=<pesos.txt>
#       -D MINIMA=<grade> -D MAXIMA=<grade> -D SAIDA=<file> [-D FALTANDO=<files>]
#       -P resultado_corretor.cmake
# cmake -D FORMATO=gradescope -D RESULTADO=... -D PESOS=... -D SAIDA=<results.json>
#       [-D FALTANDO=<files>] -P resultado_corretor.cmake
# cmake -D FORMATO=pesos -D PESOS=<pesos.txt> -P resultado_corretor.cmake
#
# The checker's resultado.json as a grader reads it, graded by the weights of
# PESOS (verificador/nota.cmake). FALTANDO names the student's files that were
# not handed in, which the kit's stubs stood for; USADOS, lines that say where a
# grader found a file that was not at its path.
#
# vpl: VPL's comments and grade. First, before any title, the general lines,
# the programs' and the grade's explanation; then a block per function, titled
# with its cases passed and the total, with, for its first failing case, the
# facts as preformatted lines and the hint as text; then a block per program
# that went wrong; and last the one grade line.
# Every text that may hold something the student's code wrote (values, output,
# compiler messages) goes on a preformatted line, ">" first, with its carriage
# returns shown as \r: no line of it can be VPL's "Grade :=>>", "Comment :=>>",
# "<|--" or "--|>".
#
# gradescope: results.json, a test per function, its weight as max_score;
# every text as plain text ("output_format": "text"), which Gradescope would
# otherwise read as HTML, losing the <char> of std::basic_ostream<char>.
#
# pesos: only reads PESOS, and fails where it cannot; RESULTADO and SAIDA are
# not needed.
#
# interrompida: Gradescope's results.json for a check that stopped after the
# student's code had run: a grade of 0, and the last lines of TEXTO, the
# check's output.
#
# The bundles put this script in the kit's verificador/ folder, beside the
# files it includes. The check (verificar.cmake, with -D CORRETOR=vpl or
# gradescope) includes it before any student code runs and writes the
# grader's output itself, with corretor_escrever(); run as a script, it does
# the same from a resultado.json.

cmake_minimum_required(VERSION 3.25)

include("${CMAKE_CURRENT_LIST_DIR}/nota.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/formato.cmake")

# get(<variable> <member>...): a member of resultado.json, "" where absent or null.
function(get variable)
  string(JSON value ERROR_VARIABLE error GET "${json}" ${ARGN})
  if(error OR value STREQUAL "null")
    set(value "")
  endif()
  set(${variable} "${value}" PARENT_SCOPE)
endfunction()
# The title of a function: its cases passed and what the report says of it,
# which for a function failing is the count itself. A stub is credited with
# none of the cases it happens to pass.
function(function_title variable function)
  get(status functions ${function} status)
  get(status_text functions ${function} status_text)
  get(passed functions ${function} passed)
  get(total functions ${function} total)
  if(status STREQUAL "not_written")
    set(passed 0)
  endif()
  set(title "${function}: ${status_text}")
  if(status MATCHES "^(done|not_written)$")
    set(title "${function}: ${passed} de ${total} casos, ${status_text}")
  endif()
  set(${variable} "${title}" PARENT_SCOPE)
endfunction()
function(weight_text variable function)
  nota_texto(weight ${nota_peso_${function}} ",")
  nota_texto(total ${nota_pesos_total} ",")
  if(nota_peso_${function} EQUAL 100)
    set(text "Vale 1 ponto de ${total}.")
  else()
    set(text "Vale ${weight} pontos de ${total}.")
  endif()
  if(nota_nao_compila)
    string(APPEND text " Nesta entrega nenhuma função pontua, porque um arquivo não compila.")
  endif()
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()
# The text on preformatted lines, each starting with ">".
function(preformatted variable text)
  string(REPLACE "\r" "\\r" text "${text}")
  string(REPLACE "\n" "\n>" text "${text}")
  set(${variable} ">${text}" PARENT_SCOPE)
endfunction()
# The text on one line of its own, which starts as the caller's prefix does.
function(one_line variable text)
  string(REGEX REPLACE "[\r\n]+" " " text "${text}")
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()
# The facts of a first failure: VPL's lines, or the report's for Gradescope.
function(facts_text variable format)
  set(text "")
  string(JSON count ERROR_VARIABLE error LENGTH "${json}" ${ARGN} facts)
  if(error)
    set(count 0)
  endif()
  if(count GREATER 0)
    math(EXPR last "${count} - 1")
    foreach(index RANGE ${last})
      string(JSON label GET "${json}" ${ARGN} facts ${index} label)
      string(JSON value GET "${json}" ${ARGN} facts ${index} text)
      if(label STREQUAL "repetir")
        # A command for the student's own copy of the kit.
        continue()
      endif()
      pad(padded "${label}:" 12)
      if(label STREQUAL "dica" AND format STREQUAL "vpl")
        one_line(value "${value}")
        string(APPEND text "Dica: ${value}\n")
      elseif(format STREQUAL "vpl")
        string(REPLACE "\n" "\n            " value "${value}")
        preformatted(lines "${padded}${value}")
        string(APPEND text "${lines}\n")
      else()
        string(REPLACE "\n" "\n              " value "${value}")
        string(APPEND text "  ${padded}${value}\n")
      endif()
    endforeach()
  endif()
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()
# diagnostics_of(<title variable> <text variable> <file>): what the compiler
# said of a file, its first 20 lines, and a title that says whether the file
# compiled; "" for a file it said nothing of.
function(diagnostics_of title_variable variable file)
  get(text files "${file}" diagnostics)
  get(compiles files "${file}" compiles)
  if(compiles)
    set(${title_variable} "${file} compilou, com avisos do compilador" PARENT_SCOPE)
  else()
    set(${title_variable} "${file} não compila" PARENT_SCOPE)
  endif()
  # Line by line, with string(FIND): the messages hold ";", which CMake lists split at.
  set(kept "")
  set(lines 0)
  while(lines LESS 20 AND NOT text STREQUAL "")
    string(FIND "${text}" "\n" end)
    if(end EQUAL -1)
      string(LENGTH "${text}" end)
    else()
      math(EXPR end "${end} + 1")
    endif()
    string(SUBSTRING "${text}" 0 ${end} line)
    string(APPEND kept "${line}")
    string(SUBSTRING "${text}" ${end} -1 text)
    math(EXPR lines "${lines} + 1")
  endwhile()
  if(NOT text STREQUAL "")
    string(APPEND kept "    (...)\n")
  endif()
  set(text "${kept}")
  string(REGEX REPLACE "\n$" "" text "${text}")
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()
# JSON numbers from hundredths.
function(json_number variable value)
  nota_texto(text ${value} ".")
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

# corretor_escrever(): the grader's output, into SAIDA, in the FORMATO given,
# from the text of a resultado.json in `json`, with the grade's range in MINIMA
# and MAXIMA (VPL) and the files not handed in in FALTANDO; the weights read
# already (nota_ler_pesos).
macro(corretor_escrever)
  if(FORMATO STREQUAL "vpl")
    foreach(argument MINIMA MAXIMA)
      nota_centesimos(${argument}_centesimos "${${argument}}")
      if("${${argument}_centesimos}" STREQUAL "")
        message(FATAL_ERROR "A nota ${argument} \"${${argument}}\" não é um número / is not a number.")
      endif()
    endforeach()
  else()
    set(MINIMA_centesimos 0)
    set(MAXIMA_centesimos ${nota_pesos_total})
  endif()
  nota_calcular("${json}" ${MINIMA_centesimos} ${MAXIMA_centesimos})
  # ---- Texts of both formats ----

  set(files list/list.cpp listdrill/ex3.cpp recdrill/recursion.cpp bstdrill/nroab.cpp)
  set(programs listdrill recdrill bstdrill)

  # The programs, and the other tests, are explained only where the functions
  # they use are done, as in the report.
  set(explained_programs "")
  foreach(program IN LISTS programs)
    get(status programs ${program} status)
    get(detail programs ${program} detail)
    get(because programs ${program} because_of 0)
    if(NOT status STREQUAL "ok" AND NOT detail STREQUAL "" AND because STREQUAL "")
      list(APPEND explained_programs ${program})
    endif()
  endforeach()
  get(other_because other_tests because_of 0)
  get(other_case other_tests first_failure case)
  if(NOT other_because STREQUAL "")
    set(other_case "")
  endif()

  # The general lines: the compiler, the sanitizers, files not handed in.
  set(general "")
  get(compiler compiler)
  get(limit time_limit_seconds)
  list(APPEND general "Verificação com ${compiler}: cada caso de teste roda sozinho, com limite de ${limit} segundos de processador.")
  get(sanitizers sanitizers used)
  get(why_not sanitizers why_not)
  if(sanitizers STREQUAL "ON" OR sanitizers STREQUAL "true")
    list(APPEND general "Os casos rodaram também com o AddressSanitizer e o UndefinedBehaviorSanitizer, que procuram erros de memória.")
  else()
    list(APPEND general "Erros de memória não foram procurados: os sanitizers não foram usados, porque ${why_not}.")
  endif()
  # What the student's code ran without, of what keeps it to itself.
  get(unguarded protections missing)
  if(NOT unguarded STREQUAL "")
    string(SUBSTRING "${unguarded}" 0 1 first)
    string(TOUPPER "${first}" first)
    string(SUBSTRING "${unguarded}" 1 -1 rest)
    list(APPEND general "${first}${rest}")
  endif()
  # Where a grader found a file somewhere else than at its path: from where.
  foreach(used IN LISTS USADOS)
    list(APPEND general "${used}")
  endforeach()
  if(DEFINED FALTANDO AND NOT FALTANDO STREQUAL "")
    join_words(missing ${FALTANDO})
    list(LENGTH FALTANDO count)
    if(count EQUAL 1)
      list(APPEND general "Não foi enviado: ${missing}. No lugar dele, valeu o arquivo do kit, com as funções ainda não escritas.")
    else()
      list(APPEND general "Não foram enviados: ${missing}. No lugar deles, valeram os arquivos do kit, com as funções ainda não escritas.")
    endif()
  endif()
  nota_texto(grade ${nota_centesimos} ".")
  if(nota_nao_compila)
    join_words(not_compiled ${nota_nao_compila})
    list(LENGTH nota_nao_compila count)
    set(verb "não compila")
    if(count GREATER 1)
      set(verb "não compilam")
    endif()
    set(grade_line "Nota mínima: ${not_compiled} ${verb}. Corrija os erros de compilação e envie de novo.")
  elseif(FORMATO STREQUAL "vpl")
    nota_texto(shown ${nota_centesimos} ",")
    nota_texto(minimum ${MINIMA_centesimos} ",")
    nota_texto(maximum ${MAXIMA_centesimos} ",")
    set(grade_line "Nota ${shown}, numa escala de ${minimum} a ${maximum}, proporcional à soma dos pesos das funções prontas (as que passam em todos os casos).")
  else()
    set(grade_line "A nota é a soma dos pesos das funções prontas (as que passam em todos os casos).")
  endif()

  # ---- VPL ----

  if(FORMATO STREQUAL "vpl")
    set(out "")
    # VPL shows the lines before the first title always, and folds every
    # line after a title under it, up to the next title: the general lines,
    # the programs' and the grade's go first, outside every block.
    foreach(line IN LISTS general)
      # The sanitizers' reason may quote what the student's program printed.
      one_line(line "${line}")
      string(APPEND out "Comment :=>>${line}\n")
    endforeach()
    foreach(program IN LISTS programs)
      get(status_text programs ${program} status_text)
      string(APPEND out "Comment :=>>Programa ${program}: ${status_text}.\n")
    endforeach()
    string(APPEND out "Comment :=>>${grade_line}\n")
    foreach(file IN LISTS files)
      diagnostics_of(title diagnostics "${file}")
      if(NOT diagnostics STREQUAL "")
        preformatted(lines "${diagnostics}")
        string(APPEND out "<|--\n-${title}\n${lines}\n--|>\n")
      endif()
    endforeach()
    foreach(function IN LISTS nota_funcoes)
      function_title(title ${function})
      weight_text(weight ${function})
      facts_text(facts vpl functions ${function} first_failure)
      string(APPEND out "<|--\n-${title}\n${weight}\n${facts}--|>\n")
    endforeach()
    foreach(program IN LISTS explained_programs)
      get(detail programs ${program} detail)
      preformatted(lines "${detail}")
      string(APPEND out "<|--\n-Programa ${program}\n${lines}\n--|>\n")
    endforeach()
    if(NOT other_case STREQUAL "")
      facts_text(facts vpl other_tests first_failure)
      preformatted(name "${other_case}")
      string(APPEND out "<|--\n-Outros testes, que usam várias funções juntas\n${name}\n${facts}--|>\n")
    endif()
    string(APPEND out "Grade :=>>${grade}\n")
    file(WRITE "${SAIDA}" "${out}")
  else()

  set(output "")
  foreach(line IN LISTS general)
    string(APPEND output "${line}\n")
  endforeach()
  foreach(file IN LISTS files)
    diagnostics_of(title diagnostics "${file}")
    if(NOT diagnostics STREQUAL "")
      string(APPEND output "\n${title}:\n${diagnostics}\n")
    endif()
  endforeach()
  string(APPEND output "\n")
  foreach(program IN LISTS programs)
    get(status_text programs ${program} status_text)
    string(APPEND output "Programa ${program}: ${status_text}.\n")
    if(program IN_LIST explained_programs)
      get(detail programs ${program} detail)
      string(APPEND output "${detail}\n")
    endif()
  endforeach()
  if(NOT other_case STREQUAL "")
    facts_text(facts gradescope other_tests first_failure)
    string(APPEND output "\nOutros testes, que usam várias funções juntas: ${other_case}\n${facts}")
  endif()
  string(APPEND output "\n${grade_line}\n")

  set(tests "")
  foreach(function IN LISTS nota_funcoes)
    function_title(title ${function})
    weight_text(weight ${function})
    facts_text(facts gradescope functions ${function} first_failure)
    get(file functions ${function} file)
    get(status functions ${function} status)
    if(status STREQUAL "done" AND NOT nota_nao_compila)
      set(passed passed)
    else()
      set(passed failed)
    endif()
    json_string(name "${function} (${file})")
    json_number(score ${nota_ganho_${function}})
    json_number(max_score ${nota_peso_${function}})
    json_string(text "${title}\n${weight}\n${facts}")
    if(NOT tests STREQUAL "")
      string(APPEND tests ",\n")
    endif()
    string(APPEND tests "    {\"name\": ${name}, \"score\": ${score}, \"max_score\": ${max_score}, "
      "\"status\": \"${passed}\", \"output\": ${text}, \"output_format\": \"text\"}")
  endforeach()
  json_number(score ${nota_centesimos})
  json_string(output "${output}")
  file(WRITE "${SAIDA}" "{\n  \"score\": ${score},\n  \"output\": ${output},\n  \"output_format\": \"text\",\n  \"tests\": [\n${tests}\n  ]\n}\n")
  endif()
endmacro()

# corretor_sem_nota(<format> <what went wrong> <text> <file>): no grade, and
# why: the server, or the activity's setup, lacks something, and no student
# is graded for that. VPL gets a block and a comment and no grade line;
# Gradescope, a message on standard error and a failure, which it shows as a
# failure of the autograder.
function(corretor_sem_nota format what text file)
  if(format STREQUAL "vpl")
    preformatted(lines "${text}")
    file(WRITE "${file}" "<|--\n-Sem avaliação e sem nota: ${what}\n${lines}\n--|>\n"
      "Comment :=>>Avise o professor: o problema não está no seu código.\n")
  else()
    message(FATAL_ERROR "Sem avaliação e sem nota: ${what}\n${text}")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  foreach(argument FORMATO PESOS)
    if(NOT DEFINED ${argument})
      message(FATAL_ERROR "resultado_corretor.cmake: ${argument} is not set")
    endif()
  endforeach()
  if(NOT FORMATO MATCHES "^(vpl|gradescope|pesos|interrompida)$")
    message(FATAL_ERROR "resultado_corretor.cmake: FORMATO is vpl, gradescope, pesos or "
      "interrompida, not ${FORMATO}")
  endif()
  nota_ler_pesos("${PESOS}")
  if(FORMATO STREQUAL "pesos")
    return()
  endif()
  if(FORMATO STREQUAL "interrompida")
    file(STRINGS "${TEXTO}" tail ENCODING UTF-8)
    list(LENGTH tail count)
    if(count GREATER 25)
      math(EXPR first "${count} - 25")
      list(SUBLIST tail ${first} -1 tail)
    endif()
    list(JOIN tail "\n" tail)
    json_string(output "A verificação parou antes do fim, depois de rodar o seu código; a nota é zero.\n\n${tail}")
    file(WRITE "${SAIDA}" "{\"score\": 0, \"output\": ${output}, \"output_format\": \"text\"}\n")
    return()
  endif()
  foreach(argument RESULTADO SAIDA)
    if(NOT DEFINED ${argument})
      message(FATAL_ERROR "resultado_corretor.cmake: ${argument} is not set")
    endif()
  endforeach()
  file(READ "${RESULTADO}" json)
  corretor_escrever()
endif()
