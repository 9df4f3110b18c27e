# make_pictures FOLDER: draws the program's pictures (toolbar and menu images, pane icons, the
# countdown's background and digits, the program icon, the record file types' icons) into
# FOLDER; their output is committed under res/.
if(QORVEL_WITH_GUI)
  find_package(Qt6 REQUIRED COMPONENTS Gui)
  add_executable(make_pictures ${CMAKE_CURRENT_LIST_DIR}/make_pictures/make_pictures.cpp
                               ${CMAKE_CURRENT_LIST_DIR}/make_pictures/command_pictures.cpp)
  target_link_libraries(make_pictures PRIVATE picture_common)
endif()
