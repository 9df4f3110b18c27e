# perft: move-generation speed (perft 4 and 5 from fixed positions) and, with
# `perft --fen FEN DEPTH`, the node count of any position on its last line.
add_executable(perft ${CMAKE_CURRENT_LIST_DIR}/perft.cpp)
target_link_libraries(perft PRIVATE core)
