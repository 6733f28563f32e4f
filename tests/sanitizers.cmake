# With VOXTRA_SANITIZE every test runs with the sanitizers' options: stop at the
# first report with a stack trace, leaks included, other libraries' leaks at
# exit suppressed by lsan.supp. Set once every test of this folder exists.
if(VOXTRA_SANITIZE)
  function(voxtra_sanitizer_environment)
    set(supp ${CMAKE_CURRENT_SOURCE_DIR}/lsan.supp)
    get_property(tests DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} PROPERTY TESTS)
    foreach(test ${tests})
      set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT
        "ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:print_stacktrace=1"
        "LSAN_OPTIONS=suppressions=${supp}:print_suppressions=0"
        "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1")
    endforeach()
  endfunction()
  cmake_language(DEFER CALL voxtra_sanitizer_environment)
endif()
