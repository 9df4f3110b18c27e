# train_classifier RES_FOLDER: renders piece glyphs (traditional and simplified forms from the CJK
# font, and the glyphs of our own piece set), augments them, and trains the screen link's piece
# classifier on their HOG values; writes RES_FOLDER/svm_lz.xml, which is committed.
if(QORVEL_WITH_GUI AND TARGET link)
  find_package(Qt6 REQUIRED COMPONENTS Gui)
  add_executable(train_classifier ${CMAKE_CURRENT_LIST_DIR}/train_classifier/train_classifier.cpp)
  target_link_libraries(train_classifier PRIVATE link Qt6::Gui)
endif()
