# The plan the checker's runner (verificador/juiz) follows for a hand-in: the
# commands that compile and link the student's files with the tests, the
# programs, the manifest of the cases, and the limits. Included by
# verificar.cmake, for a student's check, and by corrigir.cmake, for a class,
# after the build's facts (alvos-<configuration>.cmake).
#
# In the commands, @ENTREGA@ stands for the folder of the student's files and
# @SAIDA@ for the folder where what they compile to goes: the runner fills them
# in for each hand-in.

# plan_line(<field>...): a line of the plan, its fields separated by tabs and
# escaped as the runner's channel escapes them.
set(plan "")
function(plan_line)
  set(line "")
  set(separator "")
  foreach(field IN LISTS ARGN)
    string(REPLACE "\\" "\\\\" field "${field}")
    string(REPLACE "\t" "\\t" field "${field}")
    string(REPLACE "\n" "\\n" field "${field}")
    string(APPEND line "${separator}${field}")
    set(separator "\t")
  endforeach()
  set(plan "${plan}${line}\n" PARENT_SCOPE)
endfunction()

# plan_executables(): `executables`, each test program in each variant and each
# program, with role_<name> (the test program or program it is),
# variant_<name> (plain or san) and uses_exe_<name> (the student's files it
# needs), from TESTS, PROGRAMS and SANITIZERS.
macro(plan_executables)
  set(executables)
  foreach(test IN LISTS TESTS)
    list(APPEND executables ${test})
    set(role_${test} ${test})
    set(variant_${test} plain)
    set(uses_exe_${test} ${USES_${test}})
    if(SANITIZERS)
      list(APPEND executables ${test}_san)
      set(role_${test}_san ${test})
      set(variant_${test}_san san)
      set(uses_exe_${test}_san ${USES_${test}})
    endif()
  endforeach()
  foreach(program IN LISTS PROGRAMS)
    list(APPEND executables ${program})
    set(role_${program} ${program})
    set(variant_${program} plain)
    set(uses_exe_${program} ${USES_${program}})
  endforeach()
endmacro()

# Whether the runner can compile and link the student's files itself, with
# the commands the build tool would run: a Makefile generator (whose link.txt
# holds each link), a compiler of the GCC family, off Windows.
macro(plan_can_be_direct variable build)
  set(${variable} FALSE)
  if(GENERATOR MATCHES "Makefiles" AND COMPILER_ID MATCHES "GNU|Clang" AND NOT WINDOWS
     AND EXISTS "${build}/compile_commands.json")
    set(${variable} TRUE)
  endif()
endmacro()

# plan_direct(<build folder> <kit folder> <where>): the compile of each
# student file in each variant, from compile_commands.json, and the link of
# each executable, from its link.txt: the student's file read from @ENTREGA@,
# its objects written in @SAIDA@, nothing else changed. The executables go
# where the build would put them (`where` "build": a student's own check, whose
# commands the pages give), or in @SAIDA@ ("saida": a hand-in of a class).
function(plan_direct build kit where)
  file(READ "${build}/compile_commands.json" compile_commands)
  string(JSON command_count LENGTH "${compile_commands}")
  math(EXPR last_command "${command_count} - 1")
  foreach(index RANGE ${last_command})
    string(JSON source GET "${compile_commands}" ${index} file)
    string(JSON command GET "${compile_commands}" ${index} command)
    string(JSON directory GET "${compile_commands}" ${index} directory)
    foreach(file IN LISTS STUDENT_FILES)
      if(NOT source STREQUAL "${kit}/${file}")
        continue()
      endif()
      set(variant plain)
      set(library ${LIBRARY_${file}})
      if(command MATCHES "/${LIBRARY_${file}}_san\\.dir/")
        set(variant san)
        set(library ${LIBRARY_${file}}_san)
      elseif(NOT command MATCHES "/${LIBRARY_${file}}\\.dir/")
        continue()
      endif()
      separate_arguments(arguments UNIX_COMMAND "${command}")
      set(argv)
      set(skip_next FALSE)
      set(output_next FALSE)
      foreach(argument IN LISTS arguments)
        if(skip_next)
          set(skip_next FALSE)
        elseif(output_next)
          list(APPEND argv "@SAIDA@/${library}.o")
          set(output_next FALSE)
        elseif(argument MATCHES "^-M[TF]$")
          # The dependency files of the build tool: none here.
          set(skip_next TRUE)
        elseif(argument STREQUAL "-MD")
        elseif(argument STREQUAL "-o")
          list(APPEND argv -o)
          set(output_next TRUE)
        elseif(argument STREQUAL "${kit}/${file}")
          list(APPEND argv "@ENTREGA@/${file}")
        else()
          list(APPEND argv "${argument}")
        endif()
      endforeach()
      plan_line(compilar "${file}" ${variant} "${directory}" ${argv})
    endforeach()
  endforeach()
  foreach(executable IN LISTS executables)
    file(STRINGS "${build}/CMakeFiles/${executable}.dir/link.txt" link_line LIMIT_COUNT 1)
    separate_arguments(arguments UNIX_COMMAND "${link_line}")
    set(argv)
    set(output_next FALSE)
    set(path "@SAIDA@/${executable}")
    if(where STREQUAL "build")
      set(path "${FILE_${executable}}")
    endif()
    foreach(argument IN LISTS arguments)
      if(output_next)
        list(APPEND argv "${path}")
        set(output_next FALSE)
      elseif(argument STREQUAL "-o")
        list(APPEND argv -o)
        set(output_next TRUE)
      elseif(argument MATCHES "(^|/)lib(aluno_[a-z0-9]+(_san)?)\\.a$")
        list(APPEND argv "@SAIDA@/${CMAKE_MATCH_2}.o")
      else()
        list(APPEND argv "${argument}")
      endif()
    endforeach()
    list(JOIN uses_exe_${executable} "," uses)
    plan_line(executavel ${executable} ${variant_${executable}} ${role_${executable}}
      "${path}" "${uses}" "${build}" ${argv})
  endforeach()
  set(plan "${plan}" PARENT_SCOPE)
endfunction()

# plan_reads(<kit folder>): what a compile of the student's files reads of the
# kit: the folders of its headers and the stubs' own header, and nothing else,
# neither the kit's top folder (where a teacher may write the class's grades)
# nor its build (where the manifest holds the answers). A link reads the files
# its command names, which the runner finds there.
macro(plan_reads kit)
  foreach(folder IN ITEMS list listdrill recdrill bstdrill testing closeout)
    plan_line(leitura "${kit}/${folder}")
  endforeach()
  plan_line(leitura "${kit}/verificador/nao_escrita.h")
endmacro()

# plan_common(<function or "">): the programs and what each calls, the
# manifest, the limits, the sanitizers' trial run and settings, and, for a
# check of one function, that function.
macro(plan_common only)
  foreach(program IN LISTS PROGRAMS)
    list(JOIN uses_${program} "," called)
    plan_line(programa ${program} ${program} "${called}")
  endforeach()
  plan_line(manifesto "${MANIFEST}")
  plan_line(limite ${LIMIT})
  if(NOT "${only}" STREQUAL "")
    plan_line(somente ${only})
  endif()
  if(SANITIZERS AND DEFINED PROBE)
    plan_line(sonda "${PROBE}" --gtest_list_tests)
    plan_line(ambiente san
      "ASAN_OPTIONS=detect_leaks=@VAZAMENTOS@:halt_on_error=1:hard_rss_limit_mb=2048:quarantine_size_mb=16:detect_stack_use_after_return=1")
    plan_line(ambiente san "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
  endif()
  if(WINDOWS)
    plan_line(um_processo_por_caso)
  endif()
endmacro()
