# A league of fairy-stockfish games through the control thread: engine loading, game set-up and
# the per-move overhead reported apart (target: the overhead under 5 % of the thinking time).
# thinking_stamps stands between the program and each engine and writes down how long the engine
# really thought per move, to set against what the clock charged.
if(NOT TARGET thinking_stamps)
  add_executable(thinking_stamps ${CMAKE_SOURCE_DIR}/tests/common/thinking_stamps.cpp)
endif()
add_executable(league_run ${CMAKE_CURRENT_LIST_DIR}/league_run.cpp)
target_link_libraries(league_run PRIVATE league app benchmark::benchmark)
target_compile_definitions(league_run PRIVATE QORVEL_FAIRY_STOCKFISH="${QORVEL_FAIRY_STOCKFISH}"
                                              QORVEL_THINKING_STAMPS="$<TARGET_FILE:thinking_stamps>")
add_dependencies(league_run thinking_stamps)
