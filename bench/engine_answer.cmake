# The controller's overhead per engine move: from the "bestmove" line to the move decoded,
# checked and handed on (target: well below 1 ms).
add_executable(engine_answer ${CMAKE_CURRENT_LIST_DIR}/engine_answer.cpp)
target_link_libraries(engine_answer PRIVATE control benchmark::benchmark)
