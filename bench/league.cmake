# A league of fairy-stockfish games through the control thread: engine loading, game set-up and
# the per-move overhead reported apart (target: overhead under 5 % of the thinking time).
add_executable(league_run ${CMAKE_CURRENT_LIST_DIR}/league_run.cpp)
target_link_libraries(league_run PRIVATE league app benchmark::benchmark)
target_compile_definitions(league_run PRIVATE QORVEL_FAIRY_STOCKFISH="${QORVEL_FAIRY_STOCKFISH}")
