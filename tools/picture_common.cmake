# picture_common: what the picture tools share (the bold glyph font, writing a picture, reading the
# folder argument), linked by make_pictures and make_league_pictures.
if(QORVEL_WITH_GUI)
  find_package(Qt6 REQUIRED COMPONENTS Gui)
  add_library(picture_common STATIC ${CMAKE_CURRENT_LIST_DIR}/picture_common/picture_common.cpp)
  target_include_directories(picture_common PUBLIC ${CMAKE_CURRENT_LIST_DIR}/picture_common)
  target_link_libraries(picture_common PUBLIC Qt6::Gui)
endif()
