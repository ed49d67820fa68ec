# cmake -D KIT=<kit> -D BUILD=<build/verificar> -D FUNCAO=<function>
#       -D PROGRAMA=<test program, -O0 -g> -D ARQUIVO=<the function's file>
#       -D RASTREAR=<student files the program uses, comma-separated> [-D CASO=<case>]
#       [-D GDB=<gdb>] -P passo.cmake
#
# Writes build/verificar/passo/<function>.html: one case of the function's
# tests (the first that failed in the last check, or CASO), run under gdb
# (gdb_passos.py) with a step for each line of the student's files from the
# call on, and the stepping page with that scene inside it, which opens from
# disk without a network. The target passo_<function> runs it.

cmake_minimum_required(VERSION 3.25)

set(here "${CMAKE_CURRENT_LIST_DIR}")
set(saida_dir "${BUILD}/passo")
set(pagina "${saida_dir}/${FUNCAO}.html")
set(comando "cmake --build --preset verificar --target passo_${FUNCAO}")

function(recusa)
  string(CONCAT texto ${ARGN})
  message("\n${texto}\n")
  message(FATAL_ERROR "A página passo a passo de ${FUNCAO} não foi feita: veja acima.")
endfunction()

if(NOT CMAKE_HOST_SYSTEM_NAME STREQUAL "Linux")
  recusa("A página passo a passo só é feita no Linux, onde o gdb roda o seu programa linha "
    "por linha. No Windows, use o kit dentro do WSL (Ubuntu), com o gdb instalado lá.\n"
    "The step-by-step page is made on Linux only; on Windows, use the kit inside WSL.")
endif()
if(NOT DEFINED GDB OR GDB STREQUAL "")
  find_program(GDB gdb)
endif()
if(NOT GDB)
  recusa("A página passo a passo precisa do gdb, o depurador do GNU. No Debian e no Ubuntu:\n"
    "    sudo apt-get install gdb\n"
    "e depois rode de novo\n    ${comando}\n"
    "The step-by-step page needs gdb (Debian/Ubuntu: sudo apt-get install gdb).")
endif()

# The case: the one named, or the first of the function that failed.
set(resultados "${BUILD}/resultados/resultados.cmake")
if(NOT EXISTS "${resultados}")
  recusa("Rode primeiro a verificação, que diz quais casos falharam:\n"
    "    cmake --workflow --preset verificar")
endif()
include("${resultados}")
# A check of another function alone says nothing of this one.
file(READ "${BUILD}/resultado.json" resultado)
string(JSON verificada ERROR_VARIABLE ausente GET "${resultado}" functions ${FUNCAO} status)
if(ausente)
  string(JSON so ERROR_VARIABLE nenhuma GET "${resultado}" only)
  recusa("A última verificação foi só de ${so}, e não olhou ${FUNCAO}: não se sabe qual "
    "caso dela falha. Verifique ${FUNCAO} antes, e depois peça a página de novo:\n"
    "    cmake --build --preset verificar --target verificar_${FUNCAO}\n"
    "    ${comando}")
endif()
# The report's first failing case of the function, and what it said of it.
set(primeiro "")
set(ditos "")
if(NOT DEFINED CASO OR CASO STREQUAL "")
  string(JSON primeiro ERROR_VARIABLE nenhum GET "${resultado}" functions ${FUNCAO} first_failure case)
  if(nenhum)
    set(primeiro "")
  endif()
  string(JSON ditos ERROR_VARIABLE nenhum GET "${resultado}" functions ${FUNCAO} first_failure facts)
  if(nenhum)
    set(ditos "[]")
  endif()
endif()
set(caso "")
set(nomes "")
set(i 1)
while(DEFINED c${i}_name)
  if("${c${i}_function}" STREQUAL "${FUNCAO}")
    string(APPEND nomes "    ${c${i}_name}\n")
    if(DEFINED CASO AND NOT CASO STREQUAL "")
      string(LENGTH "${CASO}" tamanho)
      string(LENGTH "${c${i}_name}" todo)
      math(EXPR desde "${todo} - ${tamanho} - 1")
      set(fim "")
      if(desde GREATER_EQUAL 0)
        string(SUBSTRING "${c${i}_name}" ${desde} -1 fim)
      endif()
      if(caso STREQUAL "" AND ("${c${i}_name}" STREQUAL "${CASO}" OR fim STREQUAL "/${CASO}"
                               OR fim STREQUAL ".${CASO}"))
        set(caso ${i})
      endif()
    elseif("${c${i}_name}" STREQUAL "${primeiro}")
      set(caso ${i})
    endif()
  endif()
  math(EXPR i "${i} + 1")
endwhile()
if(caso STREQUAL "")
  if(DEFINED CASO AND NOT CASO STREQUAL "")
    recusa("${FUNCAO} não tem nenhum caso chamado ${CASO}. Os casos dela são:\n${nomes}")
  endif()
  recusa("Na última verificação, ${FUNCAO} não teve nenhum caso com erro para mostrar (ou "
    "passou em todos, ou nem chegou a ser testada: veja o relatório). Para ver um caso "
    "mesmo assim, dê o nome dele e rode de novo:\n"
    "    cmake --preset verificar -D VERIFICAR_PASSO_CASO=<caso>\n"
    "    ${comando}\n"
    "Os casos de ${FUNCAO} são:\n${nomes}")
endif()
set(nome_caso "${c${caso}_name}")
# Expected and got as the report writes them, for its case; as the test
# recorded them, for another.
foreach(campo expected got message)
  set(${campo} "${c${caso}_plain_${campo}}")
  if("${${campo}}" STREQUAL "")
    set(${campo} "${c${caso}_san_${campo}}")
  endif()
endforeach()
set(checker "")
if(NOT ditos STREQUAL "")
  string(JSON n LENGTH "${ditos}")
  set(k 0)
  while(k LESS n)
    string(JSON rotulo GET "${ditos}" ${k} label)
    string(JSON texto GET "${ditos}" ${k} text)
    if(rotulo STREQUAL "esperado")
      set(expected "${texto}")
    elseif(rotulo STREQUAL "obtido")
      set(got "${texto}")
    elseif(rotulo MATCHES "^(problema|memória)$")
      set(checker "${texto}")
    endif()
    math(EXPR k "${k} + 1")
  endwhile()
endif()

file(GLOB libstdbuf /usr/libexec/coreutils/libstdbuf.so /usr/lib/coreutils/libstdbuf.so
  /usr/lib/*/coreutils/libstdbuf.so)
if(NOT libstdbuf)
  recusa("A página passo a passo precisa do libstdbuf.so, do pacote coreutils.")
endif()
list(GET libstdbuf 0 libstdbuf)

# What gdb_passos.py is asked, as JSON.
set(tmp "${saida_dir}/tmp-${FUNCAO}")
file(REMOVE_RECURSE "${tmp}")
file(MAKE_DIRECTORY "${tmp}")
set(pedido "{}")
function(poe chave valor)
  string(JSON pedido SET "${pedido}" ${chave} "${valor}")
  set(pedido "${pedido}" PARENT_SCOPE)
endfunction()
function(texto_json saida valor)
  set(s "${valor}")
  string(REPLACE "\\" "\\\\" s "${s}")
  string(REPLACE "\"" "\\\"" s "${s}")
  string(REPLACE "\n" "\\n" s "${s}")
  string(REPLACE "\t" "\\t" s "${s}")
  set(${saida} "\"${s}\"" PARENT_SCOPE)
endfunction()
texto_json(j "${PROGRAMA}")
poe(programa "${j}")
texto_json(j "${KIT}")
poe(raiz "${j}")
set(lista "[]")
set(k 0)
string(REPLACE "," ";" RASTREAR "${RASTREAR}")
foreach(arquivo IN LISTS RASTREAR)
  texto_json(j "${arquivo}")
  string(JSON lista SET "${lista}" ${k} "${j}")
  math(EXPR k "${k} + 1")
endforeach()
poe(rastrear "${lista}")
texto_json(j "${tmp}/stdout")
poe(saida_stdout "${j}")
texto_json(j "${tmp}/cena.js")
poe(resultado "${j}")
poe(limite_passos 500)
poe(limite_chamadas 200)
poe(parar_nos_limites true)
texto_json(j "${libstdbuf}")
poe(libstdbuf "${j}")
texto_json(j "--gtest_filter=${nome_caso}")
texto_json(j2 "--gtest_brief=1")
poe(argumentos "[${j},${j2}]")
texto_json(j "${ARQUIVO}")
texto_json(j2 "${FUNCAO}")
poe(entrar_em "{\"arquivo\":${j},\"funcao\":${j2}}")
set(cena "{}")
texto_json(j "${FUNCAO}")
string(JSON cena SET "${cena}" nome "${j}")
texto_json(pt "${c${caso}_call}, o caso ${nome_caso}")
texto_json(en "${c${caso}_call}, the case ${nome_caso}")
string(JSON cena SET "${cena}" titulo "{\"pt\":${pt},\"en\":${en}}")
set(fatos "{}")
function(fato chave valor)
  texto_json(j "${valor}")
  string(JSON fatos SET "${fatos}" ${chave} "${j}")
  set(fatos "${fatos}" PARENT_SCOPE)
endfunction()
fato(nome "${nome_caso}")
fato(chamada "${c${caso}_call}")
fato(antes "${c${caso}_before}")
fato(esperado "${expected}")
fato(obtido "${got}")
fato(mensagem "${message}")
fato(verificador "${checker}")
string(JSON cena SET "${cena}" caso "${fatos}")
poe(cena "${cena}")

execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env "PASSOAPASSO_PEDIDO=${pedido}"
    "${GDB}" -batch -nx -x "${here}/gdb_passos.py" --args "${PROGRAMA}"
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT status STREQUAL "0" OR NOT EXISTS "${tmp}/cena.js")
  string(REGEX MATCHALL "passoapasso: [^\n]*" motivos "${err}")
  list(JOIN motivos "\n" motivos)
  if(motivos STREQUAL "")
    set(motivos "${status}\n${err}")
  endif()
  recusa("O gdb não conseguiu rodar o caso ${nome_caso} passo a passo:\n${motivos}")
endif()

# The page, with its style, its scripts and the scene inside it.
set(pasta "${KIT}/verificador/passo/pagina")
file(READ "${pasta}/index.html" html)
file(READ "${pasta}/passo.css" css)
file(READ "${pasta}/desenho.js" desenho)
file(READ "${pasta}/passo.js" passo)
file(READ "${tmp}/cena.js" dados)
string(REGEX REPLACE "<option value=[^\n]*</option>\n" "" html "${html}")
string(REPLACE "<select id=\"cena\">"
  "<select id=\"cena\">\n      <option value=\"${FUNCAO}\">${FUNCAO}</option>" html "${html}")
string(REPLACE "<link rel=\"stylesheet\" href=\"passo.css\">" "<style>\n${css}</style>" html "${html}")
string(REPLACE "<script src=\"desenho.js\"></script>"
  "<script>\n${desenho}</script>\n<script>\n${dados}</script>" html "${html}")
string(REPLACE "<script src=\"passo.js\"></script>" "<script>\n${passo}</script>" html "${html}")
file(WRITE "${pagina}" "${html}")
file(REMOVE_RECURSE "${tmp}")
message("Página passo a passo de ${nome_caso}:\n    ${pagina}\n"
  "Abra no navegador; o botão Fim (ou a tecla End) leva ao último passo, onde aparece o que houve.")
