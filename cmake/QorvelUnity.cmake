# The libraries compile their files in batches of eight (cmake/QorvelBatchFiles.cmake), named
# relative to src/: the test command builds the libraries in three trees, from a cold cache on a new
# machine. (CMake's own unity builds name the files by their absolute path, so a clone at another
# path missed the compiler cache for every library object.)
include(${CMAKE_CURRENT_LIST_DIR}/QorvelBatchFiles.cmake)
set(QORVEL_UNITY_BATCH_SIZE 8)

set(QORVEL_UNITY_LIBRARIES
  app app_ui base book book_ui clock core core_records engine control engine_ui gamedb gamedb_ui
  league league_ui link link_ui online online_ui platform platform_qt play play_ui records records_ui view
  view_ui vyn_components vyn_converter vyn_engine vyn_ui)

# Files that define a helper (a constant, function or type in an unnamed namespace) under the same
# name as another file of their library, or give such a type to a class of a header, compile on
# their own: <library>:<file below src/>. A new file whose helper clashes in a batch is added here.
set(QORVEL_UNITY_ALONE
  app_ui:app/ui/busy_relay.cpp
  book:book/book_merge_batch.cpp
  book:book/book_writer.cpp
  book:book/builder_settings.cpp
  book_ui:book/ui/book_moves_pane.cpp
  book_ui:book/ui/make_book_dialog.cpp
  book_ui:book/ui/vyn_manage_dialog.cpp
  core:core/fen.cpp
  engine:engine/engine_custom_settings.cpp
  engine_ui:engine/ui/engine_settings_sheet.cpp
  engine_ui:engine/ui/opening_book_page.cpp
  link:link/platform_identification.cpp
  link:link/target_search.cpp
  link:link/window_finder_rules.cpp
  link_ui:link/ui/client_chooser.cpp
  online:online/download_worker.cpp
  online:online/game_over.cpp
  online:online/lan_session.cpp
  online:online/library_lines.cpp
  online:online/login_settings.cpp
  online:online/move_lines.cpp
  online:online/platform_panes.cpp
  online:online/player_lines.cpp
  online:online/room_events_english.cpp
  online:online/seat_change_lines.cpp
  online:online/seat_lines.cpp
  online:online/table_arrivals.cpp
  online:online/toolbar_commands.cpp
  online_ui:online/ui/table_list_model.cpp
  online_ui:online/ui/yt_info_bar.cpp
  platform:platform/sqlite_page_feed.cpp
  platform:platform/x11_hot_keys.cpp
  view:view/piece_set_files.cpp
  vyn_components:vyn/components/database_maintenance.cpp
  vyn_components:vyn/components/vdb_dataset.cpp
  vyn_components:vyn/components/vdb_dataset_editing.cpp
  vyn_components:vyn/components/vdb_dataset_navigation.cpp
  vyn_components:vyn/components/vdb_table_keys.cpp
  vyn_engine:vyn/engine/btree/btree_page.cpp
  vyn_engine:vyn/engine/values/value_compare.cpp)

function(qorvel_library_file_alone library source result)
  file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR}/src ${source})
  set(alone OFF)
  if("${library}:${relative}" IN_LIST QORVEL_UNITY_ALONE OR NOT source MATCHES "\\.cpp$")
    set(alone ON)
  endif()
  qorvel_has_own_compile_settings(${library} ${source} own)
  if(own)
    set(alone ON)
  endif()
  set(${result} ${alone} PARENT_SCOPE)
endfunction()

function(qorvel_compile_library_in_batches library)
  get_target_property(source_dir ${library} SOURCE_DIR)
  get_target_property(sources ${library} SOURCES)
  set(batched "")
  foreach(source ${sources})
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${source_dir})
    qorvel_library_file_alone(${library} ${path} alone)
    if(NOT alone)
      list(APPEND batched ${path})
    endif()
  endforeach()
  if(NOT batched)
    return()
  endif()
  # The batched files stay among the library's sources, so that AUTOMOC and AUTOUIC still read them
  # and the headers beside them, but compile only inside their batch.
  set_source_files_properties(${batched} TARGET_DIRECTORY ${library} PROPERTIES HEADER_FILE_ONLY ON)
  qorvel_write_batch_files(${library} ${CMAKE_SOURCE_DIR}/src ${QORVEL_UNITY_BATCH_SIZE} batches ${batched})
  target_sources(${library} PRIVATE ${batches})
endfunction()

foreach(library ${QORVEL_UNITY_LIBRARIES})
  if(TARGET ${library})
    qorvel_compile_library_in_batches(${library})
  endif()
endforeach()
