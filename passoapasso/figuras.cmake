# Draws the pictures from the traces just written, with the page's script:
#   cmake -D NODE=<node> -D FIGURAS=<figuras.mjs> -P figuras.cmake
if(NOT EXISTS "${FIGURAS}")
  message(WARNING "${FIGURAS} does not exist: the traces are regenerated, the pictures are not")
  return()
endif()
if(NOT NODE)
  message(FATAL_ERROR "node not found: the pictures need Node (Debian: apt-get install nodejs)")
endif()
execute_process(COMMAND "${NODE}" "${FIGURAS}" COMMAND_ERROR_IS_FATAL ANY)
