# Runs the program once for a test, in a fresh runtime folder, and judges the run.
#   cmake -DPROGRAM=<quorrel> -DWORK=<folder> -DMODE=<script|fail|locked> [-DSCRIPT=<file.cs>]
#         [-DARGS=<a;b;...>] [-DEXPECT_ERROR=<text>] -P runScript.cmake
# MODE script: the run must exit 0 and print "N passed, 0 failed" on a line of its own. The
#   script is copied beside a link to the program, with lib/, and named as argument 1; a script
#   whose first lines hold "//! args: ..." gets those arguments instead ({script} stands for its
#   copy); "//! as-main" also copies it there as main.cs, so that the program finds it as its
#   default script; "//! data: a/b.zip ..." copies those files of tests/data beside the script,
#   "//! outside: ..." into the run's folder above it (not writable by the program), and
#   "//! symlink: name -> file" plants bin/name as a link to the run's folder's file.
# MODE fail: the run must exit non-zero and print EXPECT_ERROR on stderr.
# MODE locked: the single-instance lock is held while the program starts; it must refuse.
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/runtime" "${WORK}/data")
file(CHMOD "${WORK}/runtime" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
set(ENV{XDG_RUNTIME_DIR} "${WORK}/runtime")
set(ENV{XDG_DATA_HOME} "${WORK}/data")

set(program "${PROGRAM}")
set(arguments ${ARGS})
if(MODE STREQUAL "script")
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
  file(COPY "${scriptFolder}/lib" DESTINATION "${WORK}/bin")
  set(program "${WORK}/bin/quorrel")

  file(STRINGS "${SCRIPT}" directives REGEX "^//! ")
  set(arguments "{script}")
  foreach(directive ${directives})
    if(directive MATCHES "^//! args: (.*)$")
      separate_arguments(arguments UNIX_COMMAND "${CMAKE_MATCH_1}")
    elseif(directive STREQUAL "//! as-main")
      file(COPY_FILE "${SCRIPT}" "${WORK}/bin/main.cs")
    elseif(directive MATCHES "^//! (data|outside): (.*)$")
      # Fixtures from tests/data, copied beside the script before the program scans its folder,
      # or into the run's folder above it, where the program may not write.
      set(destination "${WORK}/bin")
      if(CMAKE_MATCH_1 STREQUAL "outside")
        set(destination "${WORK}")
      endif()
      separate_arguments(fixtures UNIX_COMMAND "${CMAKE_MATCH_2}")
      foreach(fixture ${fixtures})
        file(COPY "${scriptFolder}/../data/${fixture}" DESTINATION "${destination}")
      endforeach()
    elseif(directive MATCHES "^//! symlink: ([^ ]+) -> ([^ ]+)$")
      # A link planted beside the script, pointing at a file of the run's folder.
      file(CREATE_LINK "${WORK}/${CMAKE_MATCH_2}" "${WORK}/bin/${CMAKE_MATCH_1}" SYMBOLIC)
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

execute_process(COMMAND ${command}
  WORKING_DIRECTORY "${WORK}"
  RESULT_VARIABLE status
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  TIMEOUT 120)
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
else()
  if(status EQUAL 0)
    message(FATAL_ERROR "the program should have failed to start")
  endif()
  string(FIND "${err}" "${EXPECT_ERROR}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "stderr lacks: ${EXPECT_ERROR}")
  endif()
endif()
