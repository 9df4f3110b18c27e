# The test programs compile their files in batches (cmake/QorvelBatchFiles.cmake), named relative to
# tests/.
include(${CMAKE_CURRENT_LIST_DIR}/QorvelBatchFiles.cmake)

set(QORVEL_TEST_BATCH_SIZE 8 CACHE STRING "Test files compiled together as one translation unit")

# Test files that compile on their own, below tests/: those that include their own moc output (moc
# reads only a target's own sources), and those that include X11's headers, whose macros (None,
# Bool, Status) break Qt's headers in the files after them. A file alone costs a whole parse of
# GoogleTest's and its subject's headers (5 to 10 CPU-seconds). A file whose helpers (functions,
# constants or types at file level) would clash with another file's in its batch keeps them in a
# namespace named after the file inside its unnamed namespace, as tests/online/*_test.cpp do.
set(QORVEL_TEST_ALONE
  app/ui/board_x11_test.cpp
  app/ui/boss_key_dialog_test.cpp
  app/ui/first_run_x11_test.cpp
  app/ui/help_and_log_test.cpp
  app/ui/league_dock_test.cpp
  app/ui/program_x11_test.cpp
  app/ui/toolbar_scale_x11_test.cpp
  platform/x11_hot_keys_test.cpp
)

# qorvel_compile_in_batches(<target> <source>...): gives the target its sources, batched. The
# batches are written at the end of the folder's CMakeLists.txt, once the files' own properties
# are set: a file with compile definitions or options of its own compiles on its own, as in
# CMake's unity builds.
function(qorvel_compile_in_batches target)
  set(sources "")
  foreach(source ${ARGN})
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND sources ${path})
  endforeach()
  set_property(TARGET ${target} PROPERTY QORVEL_BATCHED_SOURCES ${sources})
  cmake_language(EVAL CODE "cmake_language(DEFER CALL qorvel_write_batches [[${target}]])")
endfunction()

function(qorvel_compiles_alone target source result)
  file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR}/tests ${source})
  set(alone OFF)
  if(relative IN_LIST QORVEL_TEST_ALONE OR NOT source MATCHES "\\.cpp$")
    set(alone ON)
  endif()
  qorvel_has_own_compile_settings(${target} ${source} own)
  if(own)
    set(alone ON)
  endif()
  set(${result} ${alone} PARENT_SCOPE)
endfunction()

function(qorvel_write_batches target)
  get_property(sources TARGET ${target} PROPERTY QORVEL_BATCHED_SOURCES)
  set(batched "")
  foreach(source ${sources})
    qorvel_compiles_alone(${target} ${source} alone)
    if(alone)
      target_sources(${target} PRIVATE ${source})
    else()
      list(APPEND batched ${source})
    endif()
  endforeach()
  qorvel_write_batch_files(${target} ${CMAKE_SOURCE_DIR}/tests ${QORVEL_TEST_BATCH_SIZE} batches ${batched})
  target_sources(${target} PRIVATE ${batches})
  # GCC takes the included test files for headers and warns of their fixtures in unnamed
  # namespaces, which only a header shared by several files would make wrong.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set_source_files_properties(${batches} PROPERTIES COMPILE_OPTIONS -Wno-subobject-linkage)
  endif()
endfunction()
