# Builder speed and memory: books built in the in-memory mode from generated games (20,000 by
# default, QORVEL_BUILDER_GAMES to change) and from the 1,125 real games, one file per game.
if(TARGET book)
  add_executable(book_builder_bench book_builder_bench.cpp ${CMAKE_SOURCE_DIR}/tests/book/generated_games.cpp)
  target_include_directories(book_builder_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests/book)
  target_link_libraries(book_builder_bench PRIVATE book core_records benchmark::benchmark)
  target_compile_definitions(book_builder_bench PRIVATE QORVEL_DATA_DIR="${QORVEL_DATA_DIR}")
endif()
