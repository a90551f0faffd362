# Included by CTest in a sanitizer build (SCRUBWARDEN_SANITIZE or SCRUBWARDEN_SANITIZE_THREADS):
# sets the sanitizers' options in CTest's own environment, so that every test process inherits
# them, whichever CMakeLists added it.
# Options already in the environment come after ours and so win.
function(sanitizer_options var options)
  if(NOT "$ENV{${var}}" STREQUAL "")
    string(APPEND options ":$ENV{${var}}")
  endif()
  set(ENV{${var}} "${options}")
endfunction()

sanitizer_options(ASAN_OPTIONS
  "check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1")
sanitizer_options(LSAN_OPTIONS
  "suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan.supp:print_suppressions=0")
sanitizer_options(UBSAN_OPTIONS "print_stacktrace=1")
# The first race or lock-order inversion ends the test; no suppressions.
sanitizer_options(TSAN_OPTIONS "halt_on_error=1:second_deadlock_stack=1")
