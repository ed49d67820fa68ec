# catalog_read(<file>): the exercises of exercicios.txt, in the caller's scope:
#   CATALOG_FUNCTIONS        every function, in the report's order
#   CATALOG_FILES            the student's files, in the same order
#   CATALOG_FUNCTIONS_<file> the functions of one file
#   CATALOG_ORDER            the functions in the suggested order of work
#   CATALOG_COUNTED_FILES    the files whose calls the tests count (recursive kinds)
#   catalog_file_<f>, catalog_kind_<f>, catalog_uses_<f> (a list),
#   catalog_weight_<f> (as written)
# A line the table cannot hold stops the script, naming the file and the line.
#
# catalog_number_words(<variable> <n>): n in Portuguese words ("dezesseis"),
# for the sentences that say how many functions there are.

include_guard(GLOBAL)

set(CATALOG_KINDS list_to_int list_k_to_int chain_to_int insert remove search print mean
  distinct tree_count)
# The kinds whose functions are recursive and counted call by call.
set(CATALOG_COUNTED_KINDS chain_to_int tree_count)

function(catalog_read file)
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "Falta a tabela das funções ${file} / The table of functions is missing.")
  endif()
  file(STRINGS "${file}" lines ENCODING UTF-8)
  set(number 0)
  set(functions "")
  set(files "")
  set(counted "")
  set(orders "")
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    string(STRIP "${line}" line)
    if(line STREQUAL "" OR line MATCHES "^#")
      continue()
    endif()
    set(where "${file}:${number}")
    if(NOT line MATCHES
        "^([A-Za-z_][A-Za-z0-9_]*)[ \t]+([^ \t]+\\.cpp)[ \t]+([a-z_]+)[ \t]+([^ \t]+)[ \t]+([0-9]+([.,][0-9]+)?)[ \t]+([0-9]+)$")
      message(FATAL_ERROR "${where}: esperava \"<função> <arquivo .cpp> <tipo> <usa> <peso> "
        "<ordem>\", como \"Ex3a listdrill/ex3.cpp list_to_int - 1 5\"; veio \"${line}\".\n"
        "Expected a function, its file, kind, uses, weight and order.")
    endif()
    set(function "${CMAKE_MATCH_1}")
    set(source "${CMAKE_MATCH_2}")
    set(kind "${CMAKE_MATCH_3}")
    set(uses "${CMAKE_MATCH_4}")
    set(weight "${CMAKE_MATCH_5}")
    set(order "${CMAKE_MATCH_7}")
    if(function IN_LIST functions)
      message(FATAL_ERROR "${where}: ${function} aparece duas vezes / appears twice.")
    endif()
    if(NOT kind IN_LIST CATALOG_KINDS)
      list(JOIN CATALOG_KINDS ", " kinds)
      message(FATAL_ERROR "${where}: o tipo \"${kind}\" não existe; os tipos são ${kinds}.\n"
        "No such kind.")
    endif()
    if(uses STREQUAL "-")
      set(uses "")
    else()
      string(REPLACE "," ";" uses "${uses}")
    endif()
    list(APPEND functions ${function})
    if(NOT source IN_LIST files)
      list(APPEND files ${source})
    endif()
    list(APPEND CATALOG_FUNCTIONS_${source} ${function})
    if(kind IN_LIST CATALOG_COUNTED_KINDS AND NOT source IN_LIST counted)
      list(APPEND counted ${source})
    endif()
    list(APPEND orders ${order})
    set(catalog_file_${function} "${source}" PARENT_SCOPE)
    set(catalog_kind_${function} "${kind}" PARENT_SCOPE)
    set(catalog_uses_${function} "${uses}" PARENT_SCOPE)
    set(catalog_weight_${function} "${weight}" PARENT_SCOPE)
    set(order_${function} ${order})
    set(uses_${function} "${uses}")
    set(line_${function} ${number})
  endforeach()
  if(NOT functions)
    message(FATAL_ERROR "${file}: a tabela não tem nenhuma função / the table has no function.")
  endif()

  # What a function uses is another function of the table, and each order
  # from 1 to the count appears once.
  list(LENGTH functions count)
  set(order_list "")
  foreach(position RANGE 1 ${count})
    set(at "")
    foreach(function IN LISTS functions)
      if(order_${function} EQUAL position)
        list(APPEND at ${function})
      endif()
    endforeach()
    list(LENGTH at found)
    if(NOT found EQUAL 1)
      message(FATAL_ERROR "${file}: a ordem ${position} deve aparecer uma vez, e aparece "
        "${found}: as ordens vão de 1 a ${count}, uma para cada função.\n"
        "Each order from 1 to the number of functions appears once.")
    endif()
    list(APPEND order_list ${at})
  endforeach()
  foreach(function IN LISTS functions)
    foreach(used IN LISTS uses_${function})
      if(NOT used IN_LIST functions OR used STREQUAL function)
        message(FATAL_ERROR "${file}:${line_${function}}: ${function} usa \"${used}\", que não "
          "é outra função da tabela.\n\"${used}\" is not another function of the table.")
      endif()
    endforeach()
  endforeach()

  foreach(source IN LISTS files)
    set(CATALOG_FUNCTIONS_${source} "${CATALOG_FUNCTIONS_${source}}" PARENT_SCOPE)
  endforeach()
  set(CATALOG_FUNCTIONS "${functions}" PARENT_SCOPE)
  set(CATALOG_FILES "${files}" PARENT_SCOPE)
  set(CATALOG_ORDER "${order_list}" PARENT_SCOPE)
  set(CATALOG_COUNTED_FILES "${counted}" PARENT_SCOPE)
endfunction()

function(catalog_number_words variable n)
  set(units um dois três quatro cinco seis sete oito nove dez onze doze treze quatorze quinze
    dezesseis dezessete dezoito dezenove)
  set(tens "" "" vinte trinta quarenta cinquenta sessenta setenta oitenta noventa)
  if(n GREATER 0 AND n LESS 20)
    math(EXPR index "${n} - 1")
    list(GET units ${index} words)
  elseif(n GREATER 19 AND n LESS 100)
    math(EXPR ten "${n} / 10")
    math(EXPR unit "${n} % 10")
    list(GET tens ${ten} words)
    if(unit GREATER 0)
      math(EXPR index "${unit} - 1")
      list(GET units ${index} unit_words)
      string(APPEND words " e ${unit_words}")
    endif()
  else()
    set(words "${n}")
  endif()
  set(${variable} "${words}" PARENT_SCOPE)
endfunction()

# catalog_write_weights(<file>), after catalog_read: the kit's weights file,
# verificador/pesos.txt, with each function's default weight, file by file.
function(catalog_write_weights file)
  set(text [=[
# Pesos das funções na nota / Weight of each function in the grade
#
# Uma função conta na nota quando passa em todos os seus casos de teste. A nota
# é a soma dos pesos das funções prontas, dividida pela soma de todos os pesos
# e convertida para a escala de cada corretor: de 0 a 10 no notas.csv, da nota
# mínima à máxima da atividade no VPL (VPL_GRADEMIN e VPL_GRADEMAX) e de 0 à
# soma dos pesos no Gradescope. Se algum dos arquivos do aluno não compilar, a
# nota é a mínima.
#
# Mude os números à vontade: inteiros ou com até duas casas decimais (2, 1.5
# ou 1,5). Peso 0 tira a função da nota. Linhas que começam com # são
# comentários.
#
# A function counts when it passes all its test cases. The grade is the sum of
# the weights of the functions done, over the sum of all weights, scaled to
# each grader's range (0 to 10 in notas.csv, the activity's minimum to maximum
# grade in VPL, 0 to the sum of the weights in Gradescope). If any of the
# student's files does not compile, the grade is the minimum. Weights are whole
# numbers or have up to two decimals; 0 leaves a function out.
]=])
  foreach(source IN LISTS CATALOG_FILES)
    string(APPEND text "\n# ${source}\n")
    foreach(function IN LISTS CATALOG_FUNCTIONS_${source})
      string(LENGTH "${function}" length)
      set(padding "")
      foreach(i RANGE ${length} 10)
        string(APPEND padding " ")
      endforeach()
      string(APPEND text "${function}${padding}${catalog_weight_${function}}\n")
    endforeach()
  endforeach()
  file(WRITE "${file}" "${text}")
endfunction()

# catalog_check_sources(<variable> <root>), after catalog_read: what each
# function of the table lacks in the sources under <root>, a line each, or "":
# its statement in its header (<file> with .h for .cpp), in Portuguese and
# then in English, two paragraphs of comment split by a line "//" right above
# its declaration; its definition in its file, starting at column 0; and a
# test in the tests/ folder beside its file that names it.
function(catalog_check_sources variable root)
  set(problems "")
  foreach(source IN LISTS CATALOG_FILES)
    string(REGEX REPLACE "\\.cpp$" ".h" header "${source}")
    get_filename_component(folder "${source}" DIRECTORY)
    foreach(part IN ITEMS header source)
      if(NOT EXISTS "${root}/${${part}}")
        string(APPEND problems "${${part}}: the file is missing\n")
        set(${part}_lines "")
        continue()
      endif()
      # Line by line, blank ones included; semicolons and brackets out of the
      # way of CMake's lists.
      file(READ "${root}/${${part}}" text)
      string(REGEX REPLACE "[][;]" "_" text "${text}")
      string(REPLACE "\n" ";" ${part}_lines "${text}")
    endforeach()
    file(GLOB tests "${root}/${folder}/tests/*_test.cpp")
    set(test_text "")
    foreach(test IN LISTS tests)
      file(READ "${test}" text)
      string(APPEND test_text "${text}\n")
    endforeach()
    foreach(function IN LISTS CATALOG_FUNCTIONS_${source})
      # The comment lines right above the declaration.
      set(block "")
      set(found FALSE)
      foreach(line IN LISTS header_lines)
        if(line MATCHES "^//")
          list(APPEND block "${line}")
        elseif(line MATCHES "^[A-Za-z].*[ *&]${function}\\(")
          set(found TRUE)
          break()
        else()
          set(block "")
        endif()
      endforeach()
      list(FIND block "//" split)
      list(LENGTH block length)
      math(EXPR last "${length} - 1")
      if(NOT found)
        string(APPEND problems "${header}: no declaration of ${function}\n")
      elseif(split LESS 1 OR split EQUAL last)
        string(APPEND problems "${header}: ${function} needs its statement in Portuguese, "
          "a line \"//\", and in English, right above its declaration\n")
      endif()
      set(defined FALSE)
      foreach(line IN LISTS source_lines)
        if(line MATCHES "^[A-Za-z].*[ *&]${function}\\(.*\\{$")
          set(defined TRUE)
          break()
        endif()
      endforeach()
      if(NOT defined)
        string(APPEND problems "${source}: no definition of ${function}\n")
      endif()
      if(NOT test_text MATCHES "[^A-Za-z0-9_]${function}")
        string(APPEND problems "${folder}/tests: no *_test.cpp names ${function}\n")
      endif()
    endforeach()
  endforeach()
  set(${variable} "${problems}" PARENT_SCOPE)
endfunction()
