# The test programs compile their files in batches (cmake/QorvelBatchFiles.cmake), named relative to
# tests/.
include(${CMAKE_CURRENT_LIST_DIR}/QorvelBatchFiles.cmake)

set(QORVEL_TEST_BATCH_SIZE 8 CACHE STRING "Test files compiled together as one translation unit")

# Test files that compile on their own, below tests/: those that define a helper (a function,
# constant or type at file level, mostly in an unnamed namespace) under the same name as another
# file of their test program, or a name that a namespace opened with `using namespace` in another
# file also holds; those that include their own moc output (moc reads only a target's own
# sources); and those that include X11's headers, whose macros (None, Bool, Status) break Qt's
# headers in the files after them. A file alone costs a whole parse of GoogleTest's and its
# subject's headers (5 to 10 CPU-seconds); one whose helpers clash can instead keep them in a
# namespace named after the file inside its unnamed namespace (as tests/online/*_test.cpp do),
# when its tests use them only from inside it.
set(QORVEL_TEST_ALONE
  app/ui/board_x11_test.cpp
  app/ui/boss_key_dialog_test.cpp
  app/ui/clipboard_commands_test.cpp
  app/ui/engine_commands_test.cpp
  app/ui/file_commands_test.cpp
  app/ui/first_run_x11_test.cpp
  app/ui/frame_layout_test.cpp
  app/ui/help_and_log_test.cpp
  app/ui/league_dock_test.cpp
  app/ui/pane_contents_test.cpp
  app/ui/program_x11_test.cpp
  app/ui/record_tools_commands_test.cpp
  app/ui/startup_test.cpp
  app/ui/toolbar_customize_test.cpp
  app/ui/toolbar_scale_x11_test.cpp
  app/ui/update_dialog_test.cpp
  book/book_lookup_test.cpp
  book/builder_rules_test.cpp
  book/builder_tree_test.cpp
  book/cloud_protocol_test.cpp
  book/cloud_submit_test.cpp
  book/ui/make_book_dialog_test.cpp
  clock/time_ctrl_test.cpp
  core/records/records_mxq_test.cpp
  core/records/records_pgn_test.cpp
  engine/ui/engine_dialogs_test.cpp
  engine/ui/settings_pages_test.cpp
  gamedb/djk_page_batches_test.cpp
  gamedb/djk_split_read_test.cpp
  link/fixed_layout_test.cpp
  link/fixed_layout_tick_test.cpp
  link/link_state_test.cpp
  link/move_input_test.cpp
  link/platform_dialogs_test.cpp
  link/scheme_store_test.cpp
  link/square_codes_fuzz.cpp
  link/template_recognition_test.cpp
  link/ui/conn_dialog_test.cpp
  link/window_finder_rules_test.cpp
  link/window_finder_test.cpp
  link/x11/window_finder_x11_test.cpp
  online/ui/online_dialogs_test.cpp
  online/ui/online_panes_test.cpp
  platform/prompter_test.cpp
  platform/timer_thread_test.cpp
  platform/x11_hot_keys_test.cpp
  play/league/league_report_test.cpp
  play/league/league_runner_test.cpp
  play/league/league_settings_test.cpp
  play/peer_claim_test.cpp
  records/ui/record_run_dialogs_test.cpp
  view/board_edit_test.cpp
  view/history_texts_test.cpp
  view/mini_board_line_test.cpp
  view/panes/piece_manage_dialog_test.cpp
  view/ui/export_pictures_test.cpp
  vyn/app/ui/wait_window_dialog_test.cpp
  vyn/table_locks_test.cpp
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
