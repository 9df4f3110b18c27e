# Helpers shared by every tests/<folder>/CMakeLists.txt.
find_package(GTest REQUIRED)
include(GoogleTest)
include(${CMAKE_CURRENT_LIST_DIR}/QorvelTestBatches.cmake)

# Every test executable of this build tree; the sanitizer scripts build only these (and what they
# link), not the programs, tools and libraries no test of theirs needs.
set_property(GLOBAL PROPERTY QORVEL_TEST_TARGETS "")

# qorvel_add_test(<name> SOURCES ... LIBS ... [LABELS ...] [SANITIZE] [THREADS])
# One GoogleTest executable; its cases become separate CTest tests.
# SANITIZE marks fuzz-style tests: they are built and run only in the sanitizer build (label "sanitize").
# THREADS marks the tests of the program's threads (timer thread, engines, control thread, play): they
# are built in every build, and also run in the sanitizer build (label "sanitize") and in the
# ThreadSanitizer build (label "tsan").
# In the sanitizer builds, tests without those marks are not built at all.
# The target "qorvel_tests" builds every test executable of the build tree.
function(qorvel_add_test name)
  cmake_parse_arguments(T "SANITIZE;THREADS" "" "SOURCES;LIBS;LABELS" ${ARGN})
  if(QORVEL_TSAN AND NOT T_THREADS)
    return()
  endif()
  if(QORVEL_SANITIZE AND NOT T_SANITIZE AND NOT T_THREADS)
    return()
  endif()
  if(NOT QORVEL_SANITIZE AND T_SANITIZE)
    return()
  endif()
  add_executable(${name})
  qorvel_compile_in_batches(${name} ${T_SOURCES})
  # The folders and programs a test reaches come from test_paths (common/test_paths.h), never
  # from defines, so that no test object's compile line holds this checkout's path.
  target_link_libraries(${name} PRIVATE ${T_LIBS} test_paths GTest::gtest GTest::gtest_main)
  # Shared fixtures are included as "common/...".
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  # A failing test's backtrace needs only line tables; full debug information costs the test files
  # (GoogleTest's templates in every one) about a third of their compile time. The libraries under
  # test keep the build's own. The test files themselves are glue around the libraries' calls:
  # -Og compiles them in about 40 % less time than -O2 (measured on batches of app_ui_tests and
  # book_tests), while the libraries under test keep the build's optimisation.
  target_compile_options(${name} PRIVATE $<$<CONFIG:RelWithDebInfo,Debug>:-g1> $<$<CONFIG:RelWithDebInfo>:-Og>)
  set_property(GLOBAL APPEND PROPERTY QORVEL_TEST_TARGETS ${name})
  set(labels ${T_LABELS})
  if(T_SANITIZE OR (QORVEL_SANITIZE AND T_THREADS))
    list(APPEND labels sanitize)
  endif()
  if(QORVEL_TSAN)
    list(APPEND labels tsan)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${labels}" TIMEOUT 600)
  # After this executable's tests are listed: the known long ones among them start first.
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_SOURCE_DIR}/tests/long_tests.cmake)
endfunction()
