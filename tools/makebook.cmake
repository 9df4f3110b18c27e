# makebook [--mode memory|large|merge|djk] FOLDER OUTPUT: the builder run without windows.
add_executable(makebook ${CMAKE_CURRENT_LIST_DIR}/makebook/makebook.cpp)
target_link_libraries(makebook PRIVATE book)
