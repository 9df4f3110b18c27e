# Game-database speed: the position query over 100,000 games.
if(TARGET gamedb)
  add_executable(gamedb_bench gamedb_bench.cpp)
  target_link_libraries(gamedb_bench PRIVATE gamedb book benchmark::benchmark)
  target_compile_definitions(gamedb_bench PRIVATE QORVEL_DATA_DIR="${QORVEL_DATA_DIR}")
endif()
