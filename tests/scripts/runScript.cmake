# Runs the program once for a test, in a fresh runtime folder, and judges the run.
#   cmake -DPROGRAM=<quorrel> -DWORK=<folder> -DMODE=<script|fail|locked> [-DSCRIPT=<file.cs>]
#         [-DARGS=<a;b;...>] [-DEXPECT_ERROR=<text>] -P runScript.cmake
# MODE script: the run must exit 0 and print "N passed, 0 failed" on a line of its own. The
#   script is copied, with lib/, into a game folder of its own (<WORK>/game), and the program
#   is started from another folder (<WORK>/start) with the script's relative path
#   "../game/<name>.cs" as argument 1, as a user starts a game from a shell. Directives on the
#   script's first lines:
#     "//! args: ..." gives other arguments ({script} stands for that relative path);
#     "//! as-main" also copies the script as main.cs beside a link to the program in the game
#       folder, so that the program finds it as its default script;
#     "//! beside: <folder>" copies the contents of tests/scripts/<folder> into the game folder,
#       each folder there whose name ends in ".zip" packed into a zip archive of that name;
#     "//! data: a/b.zip ..." copies those files of tests/data into the game folder, and
#       "//! outside: ..." into the run's folder above it (not writable by the program);
#     "//! symlink: name -> file" plants <game>/name as a link to the run's folder's file;
#     "//! reject: text" fails the run when its stdout holds the text;
#     "//! reject-stderr: <text>" fails the run when its stderr holds the text.
# MODE fail: the run must exit non-zero and print EXPECT_ERROR on stderr; with SCRIPT, the script
#   is laid out as for MODE script first, and stdout must hold EXPECT_OUTPUT and must not hold
#   REJECT_OUTPUT when they are given.
# MODE locked: the single-instance lock of the game in the folder of ARGS's script is held while
#   the program starts; it must refuse.
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/runtime" "${WORK}/data")
file(CHMOD "${WORK}/runtime" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
set(ENV{XDG_RUNTIME_DIR} "${WORK}/runtime")
set(ENV{XDG_DATA_HOME} "${WORK}/data")
# No one watches a test: a message box goes to stderr instead of waiting for a click.
set(ENV{QUORREL_UNATTENDED} 1)

set(program "${PROGRAM}")
set(arguments ${ARGS})
set(startFolder "${WORK}")
if(DEFINED SCRIPT)
  set(game "${WORK}/game")
  set(startFolder "${WORK}/start")
  file(MAKE_DIRECTORY "${game}" "${startFolder}")
  get_filename_component(scriptFolder "${SCRIPT}" DIRECTORY)
  get_filename_component(scriptName "${SCRIPT}" NAME)
  file(COPY_FILE "${SCRIPT}" "${game}/${scriptName}")
  if(EXISTS "${scriptFolder}/lib")
    file(COPY "${scriptFolder}/lib" DESTINATION "${game}")
  endif()

  file(STRINGS "${SCRIPT}" directives REGEX "^//! ")
  set(arguments "{script}")
  foreach(directive ${directives})
    if(directive MATCHES "^//! args: (.*)$")
      separate_arguments(arguments UNIX_COMMAND "${CMAKE_MATCH_1}")
    elseif(directive STREQUAL "//! as-main")
      file(COPY_FILE "${SCRIPT}" "${game}/main.cs")
      file(CREATE_LINK "${PROGRAM}" "${game}/quorrel" RESULT linked)
      if(NOT linked EQUAL 0)
        file(COPY_FILE "${PROGRAM}" "${game}/quorrel")
      endif()
      set(program "${game}/quorrel")
    elseif(directive MATCHES "^//! beside: (.*)$")
      file(COPY "${scriptFolder}/${CMAKE_MATCH_1}/" DESTINATION "${game}")
      file(GLOB packed LIST_DIRECTORIES true "${game}/*.zip")
      foreach(folder ${packed})
        if(NOT IS_DIRECTORY "${folder}")
          continue()
        endif()
        file(RENAME "${folder}" "${folder}.members")
        file(GLOB members RELATIVE "${folder}.members" "${folder}.members/*")
        execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf "${folder}" --format=zip ${members}
          WORKING_DIRECTORY "${folder}.members" RESULT_VARIABLE zipped)
        if(NOT zipped EQUAL 0)
          message(FATAL_ERROR "could not pack ${folder}")
        endif()
        file(REMOVE_RECURSE "${folder}.members")
      endforeach()
    elseif(directive MATCHES "^//! (data|outside): (.*)$")
      # Fixtures from tests/data, copied into the game folder before the program scans it,
      # or into the run's folder above it, where the program may not write.
      set(destination "${game}")
      if(CMAKE_MATCH_1 STREQUAL "outside")
        set(destination "${WORK}")
      endif()
      separate_arguments(fixtures UNIX_COMMAND "${CMAKE_MATCH_2}")
      foreach(fixture ${fixtures})
        file(COPY "${scriptFolder}/../data/${fixture}" DESTINATION "${destination}")
      endforeach()
    elseif(directive MATCHES "^//! reject: (.*)$")
      list(APPEND rejected "${CMAKE_MATCH_1}")
    elseif(directive MATCHES "^//! reject-stderr: (.*)$")
      # A text the run must not print on stderr, up to the program's very end; such a run plays
      # sound through OpenAL's null output, since no test has a sound card.
      set(rejectError "${CMAKE_MATCH_1}")
      set(ENV{ALSOFT_DRIVERS} null)
    elseif(directive MATCHES "^//! symlink: ([^ ]+) -> ([^ ]+)$")
      # A link planted beside the script, pointing at a file of the run's folder.
      file(CREATE_LINK "${WORK}/${CMAKE_MATCH_2}" "${game}/${CMAKE_MATCH_1}" SYMBOLIC)
    endif()
  endforeach()
  list(TRANSFORM arguments REPLACE "{script}" "../game/${scriptName}")
endif()

if(MODE STREQUAL "locked")
  # flock(1) holds the game's lock file while the program runs as its child; the lock is named
  # after the game's folder, with '%' and '/' written as %25 and %2F.
  list(GET arguments 0 lockedScript)
  get_filename_component(lockedFolder "${lockedScript}" DIRECTORY)
  string(REPLACE "%" "%25" lockedFolder "${lockedFolder}")
  string(REPLACE "/" "%2F" lockedFolder "${lockedFolder}")
  set(command flock "${WORK}/runtime/VESPERINE-TEST-VERSION ${lockedFolder}.lock" "${program}" ${arguments})
else()
  set(command "${program}" ${arguments})
endif()

execute_process(COMMAND ${command}
  WORKING_DIRECTORY "${startFolder}"
  RESULT_VARIABLE status
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  TIMEOUT 120)
message("--- exit status: ${status}\n--- stdout:\n${out}--- stderr:\n${err}")

# Fails the run when the stream's text (named for the message) lacks the wanted text, or holds
# the refused one.
function(expectHolds stream text wanted)
  string(FIND "${text}" "${wanted}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "${stream} lacks: ${wanted}")
  endif()
endfunction()
function(expectLacks stream text refused)
  string(FIND "${text}" "${refused}" found)
  if(NOT found EQUAL -1)
    message(FATAL_ERROR "${stream} holds: ${refused}")
  endif()
endfunction()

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
  foreach(text ${rejected})
    expectLacks(stdout "${out}" "${text}")
  endforeach()
  if(DEFINED rejectError)
    expectLacks(stderr "${err}" "${rejectError}")
  endif()
else()
  if(NOT status MATCHES "^[0-9]+$" OR status EQUAL 0)
    message(FATAL_ERROR "the program should have failed to start, and ended with: ${status}")
  endif()
  expectHolds(stderr "${err}" "${EXPECT_ERROR}")
  foreach(expected ${EXPECT_OUTPUT})
    expectHolds(stdout "${out}" "${expected}")
  endforeach()
  if(DEFINED REJECT_OUTPUT)
    expectLacks(stdout "${out}" "${REJECT_OUTPUT}")
  endif()
endif()
