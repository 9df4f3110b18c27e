# make_league_pictures FOLDER: draws the league's pictures (the league pane's tree icons and the
# result window's side picture) into FOLDER; their output is committed under res/.
if(QORVEL_WITH_GUI)
  find_package(Qt6 REQUIRED COMPONENTS Gui)
  add_executable(make_league_pictures ${CMAKE_CURRENT_LIST_DIR}/make_league_pictures/make_league_pictures.cpp)
  target_link_libraries(make_league_pictures PRIVATE picture_common)
endif()
