# Unity builds of the libraries: each library compiles its files in batches of eight as one
# translation unit, so the headers they share (Qt's, the standard library's) are parsed once a batch
# instead of once a file. The test command builds the libraries in three trees, from a cold cache on
# a new machine.
set(QORVEL_UNITY_LIBRARIES
  app app_ui base book book_ui clock core core_records engine engine_control engine_ui gamedb gamedb_ui
  league league_ui link link_ui online online_ui platform platform_qt play play_ui records records_ui view
  view_ui vyn_components vyn_converter vyn_engine vyn_ui)

# Files that define a helper (a constant, function or type in an unnamed namespace) under the same
# name as another file of their library, or give such a type to a class of a header, compile on
# their own: <library>:<file below src/>. A new file whose helper clashes in a batch is added here.
set(QORVEL_UNITY_ALONE
  book:book/book_merge_batch.cpp
  book:book/book_writer.cpp
  book:book/builder_settings.cpp
  book_ui:book/ui/book_moves_pane.cpp
  book_ui:book/ui/make_book_dialog.cpp
  book_ui:book/ui/vyn_manage_dialog.cpp
  core:core/fen.cpp
  engine:engine/engine_custom_settings.cpp
  engine_control:engine/control/control_thread.cpp
  engine_control:engine/control/engine_side_toggle.cpp
  engine_control:engine/control/whole_game_analysis.cpp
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

foreach(library ${QORVEL_UNITY_LIBRARIES})
  if(TARGET ${library})
    set_target_properties(${library} PROPERTIES UNITY_BUILD ON)
  endif()
endforeach()
foreach(entry ${QORVEL_UNITY_ALONE})
  string(REPLACE ":" ";" parts ${entry})
  list(GET parts 0 library)
  list(GET parts 1 file)
  if(TARGET ${library})
    set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/${file} TARGET_DIRECTORY ${library}
                 PROPERTY SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
endforeach()
