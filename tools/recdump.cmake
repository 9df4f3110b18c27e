# recdump FILE: prints a record file as the program reads it (header, start FEN, moves, result).
add_executable(recdump ${CMAKE_CURRENT_LIST_DIR}/recdump/recdump.cpp)
target_link_libraries(recdump PRIVATE core_records)
