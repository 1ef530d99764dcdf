# Runs the program once for a test, in a fresh runtime folder, and judges the run.
#   cmake -DPROGRAM=<quorrel> -DWORK=<folder> -DMODE=<script|fail|locked> [-DSCRIPT=<file.cs>]
#         [-DARGS=<a;b;...>] [-DEXPECT_ERROR=<text>] -P runScript.cmake
# MODE script: the run must exit 0 and print "N passed, 0 failed" on a line of its own. The
#   script is copied beside a link to the program, with lib/, and named as argument 1; a script
#   whose first lines hold "//! args: ..." gets those arguments instead ({script} stands for its
#   copy); "//! as-main" also copies it there as main.cs, so that the program finds it as its
#   default script.
# MODE fail: the run must exit non-zero and print EXPECT_ERROR on stderr.
# MODE locked: the single-instance lock is held while the program starts; it must refuse.
# MODE idle: the program runs SCRIPT as its entry script, which leaves it idling in its main
#   loop; it is stopped after a few seconds, and its output must hold EXPECT_OUTPUT and must
#   not hold REJECT_OUTPUT.
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/runtime" "${WORK}/data")
file(CHMOD "${WORK}/runtime" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
set(ENV{XDG_RUNTIME_DIR} "${WORK}/runtime")
set(ENV{XDG_DATA_HOME} "${WORK}/data")

set(program "${PROGRAM}")
set(arguments ${ARGS})
if(MODE STREQUAL "script" OR MODE STREQUAL "idle")
  # The script runs from the program's own folder, the tree the program's resource manager
  # scans: a hard link to the program, the script under its own name ({script} stands for that
  # copy) and lib/ beside it.
  file(MAKE_DIRECTORY "${WORK}/bin")
  file(CREATE_LINK "${PROGRAM}" "${WORK}/bin/quorrel" RESULT linked)
  if(NOT linked EQUAL 0)
    file(COPY_FILE "${PROGRAM}" "${WORK}/bin/quorrel")
  endif()
  get_filename_component(scriptFolder "${SCRIPT}" DIRECTORY)
  get_filename_component(scriptName "${SCRIPT}" NAME)
  file(COPY_FILE "${SCRIPT}" "${WORK}/bin/${scriptName}")
  if(EXISTS "${scriptFolder}/lib")
    file(COPY "${scriptFolder}/lib" DESTINATION "${WORK}/bin")
  endif()
  set(program "${WORK}/bin/quorrel")

  file(STRINGS "${SCRIPT}" directives REGEX "^//! ")
  set(arguments "{script}")
  foreach(directive ${directives})
    if(directive MATCHES "^//! args: (.*)$")
      separate_arguments(arguments UNIX_COMMAND "${CMAKE_MATCH_1}")
    elseif(directive STREQUAL "//! as-main")
      file(COPY_FILE "${SCRIPT}" "${WORK}/bin/main.cs")
    endif()
  endforeach()
  list(TRANSFORM arguments REPLACE "{script}" "${WORK}/bin/${scriptName}")
endif()

if(MODE STREQUAL "locked")
  # flock(1) holds the lock file while the program runs as its child.
  set(command flock "${WORK}/runtime/VESPERINE-TEST-VERSION.lock" "${program}" ${arguments})
else()
  set(command "${program}" ${arguments})
endif()

set(timeout 120)
if(MODE STREQUAL "idle")
  set(timeout 3)
endif()
execute_process(COMMAND ${command}
  WORKING_DIRECTORY "${WORK}"
  RESULT_VARIABLE status
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  TIMEOUT ${timeout})
message("--- exit status: ${status}\n--- stdout:\n${out}--- stderr:\n${err}")

if(MODE STREQUAL "script")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the script run ended with status ${status}")
  endif()
  string(REGEX MATCH "(^|\n)([0-9]+) passed, ([0-9]+) failed(\n|$)" summary "${out}")
  if(NOT summary)
    message(FATAL_ERROR "the run printed no \"N passed, N failed\" line")
  endif()
  if(NOT CMAKE_MATCH_3 EQUAL 0)
    message(FATAL_ERROR "${CMAKE_MATCH_3} checks failed")
  endif()
  if(CMAKE_MATCH_2 EQUAL 0)
    message(FATAL_ERROR "the script ran no check")
  endif()
elseif(MODE STREQUAL "idle")
  string(FIND "${out}" "${EXPECT_OUTPUT}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "stdout lacks: ${EXPECT_OUTPUT}")
  endif()
  string(FIND "${out}" "${REJECT_OUTPUT}" found)
  if(NOT found EQUAL -1)
    message(FATAL_ERROR "stdout holds: ${REJECT_OUTPUT}")
  endif()
else()
  if(status EQUAL 0)
    message(FATAL_ERROR "the program should have failed to start")
  endif()
  string(FIND "${err}" "${EXPECT_ERROR}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "stderr lacks: ${EXPECT_ERROR}")
  endif()
endif()
