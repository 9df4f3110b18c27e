# Game-database speed: the position query over 100,000 games, real or of random play.
if(TARGET gamedb)
  add_executable(gamedb_bench gamedb_bench.cpp ${CMAKE_SOURCE_DIR}/tests/book/generated_games.cpp)
  target_include_directories(gamedb_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests/book)
  target_link_libraries(gamedb_bench PRIVATE gamedb book core_records benchmark::benchmark)
  target_compile_definitions(gamedb_bench PRIVATE QORVEL_DATA_DIR="${QORVEL_DATA_DIR}")
endif()
