# The link's poll timer at its fastest rate: 20 ticks a second at 50 ms (target: 20 +- 2).
add_executable(link_timer ${CMAKE_CURRENT_LIST_DIR}/link_timer.cpp)
target_link_libraries(link_timer PRIVATE link benchmark::benchmark)
