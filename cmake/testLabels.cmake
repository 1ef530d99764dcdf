# Labels for the tests of the folder whose CMakeLists.txt calls this at its end, from each test's
# name and properties, so that a part of the suite is chosen with `ctest -L`: the first part of
# the name ("script", "program", "layering", "durnix" ...; "fuzz-replay" for the fuzz corpora's
# replays), and "display" for every test that runs on a virtual X server of its own.
function(quorrel_label_tests)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test IN LISTS tests)
    string(REGEX MATCH "^[^.]+" labels "${test}")
    if(labels STREQUAL "fuzzReplay")
      set(labels fuzz-replay)
    endif()
    get_test_property(${test} RESOURCE_LOCK locks)
    if(locks MATCHES "xserver")
      list(APPEND labels display)
    endif()
    set_property(TEST ${test} APPEND PROPERTY LABELS ${labels})
  endforeach()
endfunction()
