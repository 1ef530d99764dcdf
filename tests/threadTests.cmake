# Read by CTest when it lists the tests: adds the label "thread" to the tests the ThreadSanitizer
# build runs (`ctest -L thread`): the thread, mutex and semaphore tests, the memory manager's, the
# movie player's (its play thread) and the software Direct3D device's (its drawing threads).
# GoogleTest's discovery leaves each executable's test names in <executable>_TESTS.
# The single-threaded million-step model run checks the whole heap thousands of times, which takes
# far too long under ThreadSanitizer and has no threads for it to look at.
set(threadTestPattern "^(platform\\.(Mutex|MutexHandle|Semaphore|Thread|ThreadManager)|core\\.Memory[A-Za-z]*|video\\.TheoraTexture[A-Za-z]*|d3d9\\.[A-Za-z0-9]*)\\.")
set(threadTestExclusion "^core\\.MemoryManagerStress\\.AMillionRandomOperations")
foreach(executable platformTests coreTests videoTests d3d9Tests)
  foreach(test IN LISTS ${executable}_TESTS)
    if(test MATCHES "${threadTestPattern}" AND NOT test MATCHES "${threadTestExclusion}")
      string(REGEX MATCH "^[^.]+" area "${test}")
      set_tests_properties("${test}" PROPERTIES LABELS "${area};thread")
    endif()
  endforeach()
endforeach()
