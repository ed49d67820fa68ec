# The grade of a check, by the weights of verificador/pesos.txt: the sum of
# the weights of the functions done, over the sum of all weights, scaled to a
# grader's range; the minimum when one of the student's files does not
# compile. Numbers are held in hundredths, since CMake counts in integers.
# Included by the grading scripts.

include("${CMAKE_CURRENT_LIST_DIR}/catalogo.cmake")
catalog_read("${CMAKE_CURRENT_LIST_DIR}/exercicios.txt")
set(nota_funcoes ${CATALOG_FUNCTIONS})

# nota_centesimos(<variable> <text>): the number in hundredths ("7,5" gives
# 750, "10.000" 1000), or "" when the text is not a number whose decimals
# after the second are all zeros.
function(nota_centesimos variable text)
  string(STRIP "${text}" text)
  set(value "")
  if(text MATCHES "^(-?)0*([0-9]?[0-9]?[0-9]?[0-9]?[0-9]?[0-9])([.,]([0-9])([0-9]?)0*)?$")
    set(sign "${CMAKE_MATCH_1}")
    set(units "${CMAKE_MATCH_2}")
    set(tenths "${CMAKE_MATCH_4}")
    set(hundredths "${CMAKE_MATCH_5}")
    foreach(digit IN ITEMS tenths hundredths)
      if("${${digit}}" STREQUAL "")
        set(${digit} 0)
      endif()
    endforeach()
    math(EXPR value "${units} * 100 + ${tenths} * 10 + ${hundredths}")
    if(sign STREQUAL "-" AND NOT value EQUAL 0)
      set(value "-${value}")
    endif()
  endif()
  set(${variable} "${value}" PARENT_SCOPE)
endfunction()

# nota_texto(<variable> <hundredths> <decimal separator>): 1000 as "10", 875
# as "8.75", 850 as "8.5".
function(nota_texto variable value separator)
  set(sign "")
  if(value LESS 0)
    set(sign "-")
    math(EXPR value "-(${value})")
  endif()
  math(EXPR units "${value} / 100")
  math(EXPR rest "${value} % 100")
  set(text "${sign}${units}")
  if(rest GREATER 0)
    if(rest LESS 10)
      set(rest "0${rest}")
    endif()
    string(REGEX REPLACE "0$" "" rest "${rest}")
    set(text "${text}${separator}${rest}")
  endif()
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

# nota_ler_pesos(<file>): sets nota_peso_<function> (hundredths) for each of the
# kit's functions and nota_pesos_total. A line the file cannot hold stops the script,
# naming the file and the line.
function(nota_ler_pesos file)
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "Falta o arquivo de pesos ${file} / The weights file is missing.")
  endif()
  file(STRINGS "${file}" lines ENCODING UTF-8)
  set(number 0)
  set(total 0)
  set(seen "")
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    string(STRIP "${line}" line)
    if(line STREQUAL "" OR line MATCHES "^#")
      continue()
    endif()
    set(weight "")
    if(line MATCHES "^([A-Za-z0-9]+)[ \t]+([^ \t]+)$")
      set(function "${CMAKE_MATCH_1}")
      nota_centesimos(weight "${CMAKE_MATCH_2}")
    endif()
    if(weight STREQUAL "" OR weight LESS 0)
      message(FATAL_ERROR "${file}:${number}: esperava o nome de uma função e o seu peso, "
        "um número de 0 para cima com até duas casas decimais, como \"Ex3a 1.5\"; "
        "veio \"${line}\".\n"
        "Expected a function's name and its weight, a number from 0 up with at most "
        "two decimals.")
    endif()
    if(NOT function IN_LIST nota_funcoes)
      list(JOIN nota_funcoes " " names)
      message(FATAL_ERROR "${file}:${number}: \"${function}\" não é uma das funções do kit: "
        "${names}.\n\"${function}\" is not one of the kit's functions.")
    endif()
    if(function IN_LIST seen)
      message(FATAL_ERROR "${file}:${number}: ${function} aparece duas vezes / "
        "appears twice.")
    endif()
    list(APPEND seen ${function})
    set(nota_peso_${function} ${weight} PARENT_SCOPE)
    math(EXPR total "${total} + ${weight}")
  endforeach()
  set(missing "${nota_funcoes}")
  list(REMOVE_ITEM missing ${seen})
  if(missing)
    list(JOIN missing ", " names)
    message(FATAL_ERROR "${file}: falta o peso de ${names} / no weight for ${names}.")
  endif()
  if(total EQUAL 0)
    message(FATAL_ERROR "${file}: todos os pesos são 0, não há nota a dar / "
      "every weight is 0.")
  endif()
  set(nota_pesos_total ${total} PARENT_SCOPE)
endfunction()

# nota_calcular(<json> <minimum> <maximum>), the range in hundredths, after
# nota_ler_pesos: sets nota_centesimos, the grade; nota_ganho_<function>, the
# part of the weight each function earned (all or nothing); and
# nota_nao_compila, the student's files that do not compile. A resultado.json
# that does not hold all the kit's functions stops the script.
function(nota_calcular json minimum maximum)
  set(not_compiled "")
  string(JSON file_count ERROR_VARIABLE error LENGTH "${json}" files)
  if(error)
    set(file_count 0)
  endif()
  if(file_count GREATER 0)
    math(EXPR last "${file_count} - 1")
    foreach(index RANGE ${last})
      string(JSON file MEMBER "${json}" files ${index})
      string(JSON compiles GET "${json}" files "${file}" compiles)
      if(NOT compiles)
        list(APPEND not_compiled "${file}")
      endif()
    endforeach()
  endif()
  set(earned 0)
  foreach(function IN LISTS nota_funcoes)
    string(JSON status ERROR_VARIABLE error GET "${json}" functions ${function} status)
    if(error)
      message(FATAL_ERROR "O resultado da verificação não traz a função ${function}: a nota "
        "sai só da verificação de todas as funções.\n"
        "The check's result has no ${function}: grades come from a check of all functions.")
    endif()
    set(part 0)
    if(status STREQUAL "done" AND NOT not_compiled)
      set(part ${nota_peso_${function}})
    endif()
    set(nota_ganho_${function} ${part} PARENT_SCOPE)
    math(EXPR earned "${earned} + ${part}")
  endforeach()
  # Rounded to the nearest hundredth, halves up.
  math(EXPR grade
    "${minimum} + ((${maximum} - ${minimum}) * ${earned} * 2 + ${nota_pesos_total}) / (2 * ${nota_pesos_total})")
  set(nota_centesimos ${grade} PARENT_SCOPE)
  set(nota_nao_compila "${not_compiled}" PARENT_SCOPE)
endfunction()
