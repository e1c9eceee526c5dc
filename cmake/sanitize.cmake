# The sanitizer build (-DSTREETLINE_SANITIZE=ON, see scripts/test --sanitize):
# every target compiled with AddressSanitizer and UndefinedBehaviorSanitizer.
# With clang the code is also instrumented for libFuzzer, so the fuzz targets
# under tests/fuzz link against these same libraries (no third build tree).
# Included before any target is defined.

option(STREETLINE_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
set(STREETLINE_FUZZ OFF)

if(STREETLINE_SANITIZE)
  # Any undefined behaviour stops the program, so a test cannot pass over it.
  set(sl_sanitizers -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${sl_sanitizers})
  add_link_options(-fsanitize=address,undefined)
  # Programs (not the static libraries) also get tests/sanitize/keep_modules.c.
  # It is compiled here, at configure time, so that it exists before any link.
  set(sl_keep ${CMAKE_BINARY_DIR}/keep_modules.o)
  execute_process(COMMAND ${CMAKE_C_COMPILER} -c -O1 ${CMAKE_SOURCE_DIR}/tests/sanitize/keep_modules.c -o ${sl_keep}
    RESULT_VARIABLE sl_keep_failed)
  if(sl_keep_failed)
    message(FATAL_ERROR "cannot compile tests/sanitize/keep_modules.c")
  endif()
  add_link_options(${sl_keep})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # Coverage for the fuzzers; the test programs run unchanged with it. The
    # function-type check is left out: clang 14 cannot emit it together with
    # the coverage counters in coroutines ("Cannot represent a difference
    # across sections").
    add_compile_options(-fsanitize=fuzzer-no-link -fno-sanitize=function)
    set(STREETLINE_FUZZ ON)
  endif()
endif()
