# For the scripts that make hand-ins from the changes kept in kit/erradas/ and
# kit/ataques/.

# apply_diff(<diff> <folder> <file>...): makes the change of <diff>, a
# `diff -u` with the paths a/<file> and b/<file>, to the files below <folder>,
# with `patch -p1`; stops the script where the diff changes a file other than
# those named, or does not apply.
function(apply_diff diff folder)
  find_program(DRILL_PATCH patch)
  if(NOT DRILL_PATCH)
    message(FATAL_ERROR "${diff} is made into a hand-in with patch, which is not installed "
      "(Debian: apt-get install patch)")
  endif()
  file(STRINGS "${diff}" targets REGEX "^\\+\\+\\+ ")
  if(targets STREQUAL "")
    message(FATAL_ERROR "${diff} changes no file")
  endif()
  foreach(target IN LISTS targets)
    string(REGEX REPLACE "^\\+\\+\\+ b/([^\t]*).*$" "\\1" file "${target}")
    if(NOT file IN_LIST ARGN)
      list(JOIN ARGN ", " files)
      message(FATAL_ERROR "${diff} changes \"${target}\": a hand-in changes only ${files}")
    endif()
  endforeach()
  execute_process(COMMAND "${DRILL_PATCH}" -p1 --force --no-backup-if-mismatch -i "${diff}"
    WORKING_DIRECTORY "${folder}" RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status STREQUAL "0")
    message(FATAL_ERROR "${diff} does not apply to the files of ${folder}:\n${out}")
  endif()
endfunction()
