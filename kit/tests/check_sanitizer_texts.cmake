# cmake -P check_sanitizer_texts.cmake
#
# The sentences the report makes of the sanitizers' reports (textos.cmake,
# analyze_sanitizer), one case per kind a beginner's code draws: each gives a
# sentence in Portuguese, with the student's function, file and line where the
# report has them, and blames the right function.

cmake_minimum_required(VERSION 3.25)

set(verificador "${CMAKE_CURRENT_LIST_DIR}/../../verificador")
include("${verificador}/textos.cmake")

set(all_functions Insere Remove Busca Imprime Ex3a Ex3b Ex3c Ex3dver1 Ex3dver2 Ex3f Ex3g Ex3h
  NumVal Produto Maior NroAB)
foreach(function Insere Remove Busca Imprime)
  set(file_${function} list/list.cpp)
endforeach()
foreach(function Ex3a Ex3b Ex3c Ex3dver1 Ex3dver2 Ex3f Ex3g Ex3h)
  set(file_${function} listdrill/ex3.cpp)
endforeach()
foreach(function NumVal Produto Maior)
  set(file_${function} recdrill/recursion.cpp)
endforeach()

set(frame_support "    #3 0x5 in CheckDistinct(ListaLinearEnc (*)(ListaLinearEnc)) /k/testing/list_checks.cpp:123")
set(problems "")

# check(<name> <case function> <expected fragment> <expected first blame> <report line>...)
function(check name case_function fragment blame)
  # A report's brackets ("8-byte region [0x10,0x18)") would hold CMake's list
  # together: they come in as { and }.
  list(JOIN ARGN "\n" report)
  string(REPLACE "{" "[" report "${report}")
  string(REPLACE "}" "]" report "${report}")
  analyze_sanitizer("${report}" "${case_function}")
  string(FIND "${memory_sentence}" "${fragment}" at)
  if(at EQUAL -1)
    string(APPEND problems "${name}: \"${memory_sentence}\" does not say \"${fragment}\"\n")
  endif()
  if(memory_sentence MATCHES "runtime error|division by|misaligned|member access|cannot be")
    string(APPEND problems "${name}: English left in \"${memory_sentence}\"\n")
  endif()
  set(first_blame "")
  if(memory_blames)
    list(GET memory_blames 0 first_blame)
  endif()
  if(NOT blame STREQUAL "" AND NOT first_blame STREQUAL blame)
    string(APPEND problems "${name}: blames ${memory_blames}, expected ${blame} first\n")
  endif()
  set(problems "${problems}" PARENT_SCOPE)
endfunction()

check(divisao-por-zero Ex3g "divisão por zero em listdrill/ex3.cpp:88" ""
  "/k/listdrill/ex3.cpp:88:20: runtime error: division by zero")
check(desalinhado Remove "acesso por um ponteiro inválido em list/list.cpp:30" ""
  "/k/list/list.cpp:30:9: runtime error: member access within misaligned address 0x00000001e for type 'struct No', which requires 8 byte alignment")
check(nao-inicializada-ubsan Ex3h "variável não inicializada, na lista que Ex3h devolveu" ""
  "/k/testing/list_support.cpp:44:37: runtime error: member access within misaligned address 0xfefefefefefefefe for type 'const struct No', which requires 8 byte alignment"
  "    #0 0x1 in WalkChain(No const*) /k/testing/list_support.cpp:44")
check(nao-inicializada-asan Ex3h "variável não inicializada em Ex3h (listdrill/ex3.cpp:97)" Ex3h
  "==1==ERROR: AddressSanitizer: SEGV on unknown address 0xaaaaaaaaaaaaaaaa (pc 0x1 bp 0x2 sp 0x3 T0)"
  "    #0 0x1 in Ex3h(ListaLinearEnc) /k/listdrill/ex3.cpp:97")
check(estouro-de-int Produto "estouro de int em recdrill/recursion.cpp:20: 50000 * 50000 não cabe num int" ""
  "/k/recdrill/recursion.cpp:20:30: runtime error: signed integer overflow: 50000 * 50000 cannot be represented in type 'int'")
check(troca-de-sinal Ex3b "estouro de int em listdrill/ex3.cpp:30: trocar o sinal de -2147483648" ""
  "/k/listdrill/ex3.cpp:30:12: runtime error: negation of -2147483648 cannot be represented in type 'int'; cast to an unsigned type to negate this value to itself")
check(desconhecido Ex3a "comportamento indefinido em listdrill/ex3.cpp:12: a mensagem do UndefinedBehaviorSanitizer está em build/verificar/sanitizers.log" ""
  "/k/listdrill/ex3.cpp:12:5: runtime error: something new the sanitizer says")
check(variavel-local-fora-do-escopo Ex3h "em Ex3h (listdrill/ex3.cpp:98), ao chamar Busca" Ex3h
  "==1==ERROR: AddressSanitizer: stack-use-after-scope on address 0x7ff0 at pc 0x1 bp 0x2 sp 0x3"
  "READ of size 4 at 0x7ff0 thread T0"
  "    #0 0x1 in Busca(ListaLinearEnc, int) /k/list/list.cpp:41"
  "    #1 0x2 in Ex3h(ListaLinearEnc) /k/listdrill/ex3.cpp:98"
  "${frame_support}")
check(liberacao-dupla Remove "liberação dupla: Remove (list/list.cpp:39) chamou free num bloco que já tinha sido liberado (antes, em Remove (list/list.cpp:36))" Remove
  "==1==ERROR: AddressSanitizer: attempting double-free on 0x6020 in thread T0:"
  "    #0 0x1 in free"
  "    #1 0x2 in Remove(ListaLinearEnc&, int) /k/list/list.cpp:39"
  ""
  "freed by thread T0 here:"
  "    #0 0x1 in free"
  "    #1 0x2 in Remove(ListaLinearEnc&, int) /k/list/list.cpp:36")

# A local pointer never given a value, named as the student's file declares it.
set(sources "${CMAKE_CURRENT_BINARY_DIR}/frases_dos_sanitizers")
file(WRITE "${sources}/listdrill/ex3.cpp" [=[
int Ex3b(ListaLinearEnc l) {
    No* p;
    int maior = SEM_VALOR;
    while (p != nullptr) {
        if (p->valor > maior) {
            maior = p->valor;
        }
        p = p->prox;
    }
    return maior;
}
]=])
check(ponteiro-nao-inicializado Ex3b
  "variável não inicializada em listdrill/ex3.cpp:5: um ponteiro que nunca recebeu valor foi usado para acessar a memória (neste kit, o compilador preenche as variáveis locais sem valor inicial com o padrão 0xfefefefe…, e é esse o endereço acessado; fora dele, o valor seria imprevisível). Dê um valor inicial à variável p já na declaração, por exemplo: No* p = l.inicio; para percorrer a lista." ""
  "/k/listdrill/ex3.cpp:5:15: runtime error: member access within misaligned address 0xfefefefefefefefe for type 'struct No', which requires 8 byte alignment")
unset(sources)

check(estouro-da-pilha Maior "estouro da pilha em Maior (recdrill/recursion.cpp:23, na chamada recursiva)" Maior
  "==1==ERROR: AddressSanitizer: stack-overflow on address 0x7ffc (pc 0x1 bp 0x2 sp 0x3 T0)"
  "    #0 0x1 in Maior(No const*) /k/recdrill/recursion.cpp:19"
  "    #1 0x2 in Maior(No const*) /k/recdrill/recursion.cpp:23"
  "    #2 0x2 in Maior(No const*) /k/recdrill/recursion.cpp:23")

check(no-local-em-insere Insere
  "uso da variável local novo de Insere (list/list.cpp:25) depois que Insere terminou: o endereço dela ficou guardado" Insere
  "==1==ERROR: AddressSanitizer: stack-use-after-return on address 0x7f00 at pc 0x1 bp 0x2 sp 0x3"
  "READ of size 8 at 0x7f00 thread T0"
  "    #0 0x1 in WalkChain(No const*) /k/testing/list_support.cpp:44"
  "    #1 0x2 in CheckInsere(void (*)(ListaLinearEnc&, int)) /k/testing/list_checks.cpp:40"
  ""
  "Address 0x7f00 is located in stack of thread T0 at offset 32 in frame"
  "    #0 0x3 in Insere(ListaLinearEnc&, int) /k/list/list.cpp:24"
  ""
  "  This frame has 1 object(s):"
  "    {32, 48) 'novo' (line 25) <== Memory access at offset 32 is inside this variable")
check(malloc-do-tamanho-de-um-ponteiro Insere
  "acesso em Insere (list/list.cpp:28) fora de um bloco alocado: o bloco, alocado em Insere (list/list.cpp:26), tem 8 bytes, e o acesso passou do fim dele. Um bloco de 8 bytes tem o tamanho de um ponteiro, e nele não cabe um nó: aloque cada nó com malloc(sizeof(No))" Insere
  "==1==ERROR: AddressSanitizer: heap-buffer-overflow on address 0x6018 at pc 0x1 bp 0x2 sp 0x3"
  "WRITE of size 8 at 0x6018 thread T0"
  "    #0 0x1 in Insere(ListaLinearEnc&, int) /k/list/list.cpp:28"
  ""
  "0x6018 is located 0 bytes to the right of 8-byte region {0x6010,0x6018)"
  "allocated by thread T0 here:"
  "    #0 0x1 in __interceptor_malloc"
  "    #1 0x2 in Insere(ListaLinearEnc&, int) /k/list/list.cpp:26")
check(campo-nunca-escrito Ex3h "acesso por um ponteiro que nunca recebeu valor em listdrill/ex3.cpp:99: ele veio de um bloco do malloc em que nada foi escrito" ""
  "/k/listdrill/ex3.cpp:99:11: runtime error: member access within misaligned address 0xbebebebebebebebe for type 'struct No', which requires 8 byte alignment")

if(NOT problems STREQUAL "")
  message(FATAL_ERROR "${problems}")
endif()
