# make_pieces FOLDER: draws the board's pictures (the three piece sets in Piece/, the built-in set,
# the side icons, the board and background textures) into FOLDER; the output is committed under res/.
# mini_board_set.cpp adds the mini board's pictures.
if(QORVEL_WITH_GUI)
  find_package(Qt6 REQUIRED COMPONENTS Gui)
  add_executable(make_pieces ${CMAKE_CURRENT_LIST_DIR}/make_pieces/make_pieces.cpp
                             ${CMAKE_CURRENT_LIST_DIR}/make_pieces/mini_board_set.cpp)
  target_link_libraries(make_pieces PRIVATE Qt6::Gui)
endif()
