# Runs one of the page's Node scripts, from the folder it is called in:
#   cmake -D NODE=<node> -D SCRIPT=<script.mjs> [-D "ARGS=<arg>;..."] [-D OPTIONAL=ON]
#         -P node.cmake
# A missing script fails, or with OPTIONAL only warns; checked when it runs,
# so a script added after configuring is found.
if(NOT EXISTS "${SCRIPT}")
  if(OPTIONAL)
    message(WARNING "${SCRIPT} does not exist: skipped")
    return()
  endif()
  message(FATAL_ERROR "${SCRIPT} does not exist")
endif()
if(NOT NODE)
  message(FATAL_ERROR "node not found: install Node (Debian: apt-get install nodejs npm), "
    "then run npm ci --prefix passoapasso, and configure again")
endif()
execute_process(COMMAND "${NODE}" "${SCRIPT}" ${ARGS} COMMAND_ERROR_IS_FATAL ANY)
