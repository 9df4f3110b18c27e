# A league of short fairy-stockfish games through the control thread: wall time divided by the
# engines' thinking time (target: at most 1.05).
add_executable(league_run ${CMAKE_CURRENT_LIST_DIR}/league_run.cpp)
target_link_libraries(league_run PRIVATE league app benchmark::benchmark)
target_compile_definitions(league_run PRIVATE QORVEL_FAIRY_STOCKFISH="${QORVEL_FAIRY_STOCKFISH}")
