# AddressSanitizer and UndefinedBehaviorSanitizer for everything built, and
# the environment the tests run in under them: every test and every viewer
# it starts halts on the first report, and leaks are checked in the viewer
# too, with the libraries' own exit-time memory suppressed.
option(ORVEX_SANITIZE "Build everything with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

set(ORVEX_TEST_ENVIRONMENT "")
if(ORVEX_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=address,undefined)

  list(APPEND ORVEX_TEST_ENVIRONMENT
       "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=1"
       "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0"
       "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
  # Mesa's software driver, preloaded into the sanitized viewer, so that it
  # is still mapped when the leak check names it at exit; the harness gives
  # it to the viewer alone, not to the servers and tools a test starts.
  # verify_asan_link_order=0 lets the sanitizer accept a library loaded before it.
  find_file(MESA_SOFTWARE_DRIVER swrast_dri.so
            PATHS /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/dri /usr/lib64/dri /usr/lib/dri
            NO_DEFAULT_PATH)
  if(MESA_SOFTWARE_DRIVER)
    list(APPEND ORVEX_TEST_ENVIRONMENT "ORVEX_VIEWER_PRELOAD=${MESA_SOFTWARE_DRIVER}")
  endif()
endif()
