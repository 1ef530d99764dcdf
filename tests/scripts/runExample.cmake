# Runs the example game the way it ships: the program beside the game's files, started from
# that folder with no arguments, in a fresh runtime folder. The race must finish and the
# program must exit 0.
#   cmake -DPROGRAM=<quorrel> -DEXAMPLE=<example folder> -DWORK=<folder> -P runExample.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/runtime" "${WORK}/data" "${WORK}/game")
file(CHMOD "${WORK}/runtime" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
set(ENV{XDG_RUNTIME_DIR} "${WORK}/runtime")
set(ENV{XDG_DATA_HOME} "${WORK}/data")
file(COPY "${EXAMPLE}/" DESTINATION "${WORK}/game")
file(COPY_FILE "${PROGRAM}" "${WORK}/game/quorrel")

execute_process(COMMAND "${WORK}/game/quorrel"
  WORKING_DIRECTORY "${WORK}/game"
  RESULT_VARIABLE status
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  TIMEOUT 120)
message("${out}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the example exited with ${status}: ${err}")
endif()
if(NOT out MATCHES "\n[A-Za-z]+ wins! [A-Za-z]+ at [0-9]+ after [0-9]+ legs\\.\n")
  message(FATAL_ERROR "the race did not finish")
endif()
if(NOT out MATCHES "Thanks for watching Harbour Run\\.")
  message(FATAL_ERROR "onExit did not run")
endif()
