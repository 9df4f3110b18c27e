# make_export_pictures FOLDER: draws the animated record's built-in picture set (a board with its
# lines and fourteen keyed pieces) into FOLDER/export; the output is committed under res/.
if(QORVEL_WITH_GUI)
  find_package(Qt6 REQUIRED COMPONENTS Gui)
  add_executable(make_export_pictures ${CMAKE_CURRENT_LIST_DIR}/make_export_pictures/make_export_pictures.cpp)
  target_link_libraries(make_export_pictures PRIVATE Qt6::Gui)
endif()
