# build/bench/records: reading PGN collections in each notation (the real games repeated to
# 10,000, and generated games of random legal play), and a file of over 100,000 games streamed
# from the disk. The target has its own name: "records" is the game-database folder's library.
add_executable(bench_records ${CMAKE_CURRENT_LIST_DIR}/records/records_bench.cpp
                             ${CMAKE_SOURCE_DIR}/tests/book/generated_games.cpp)
set_target_properties(bench_records PROPERTIES OUTPUT_NAME records)
target_include_directories(bench_records PRIVATE ${CMAKE_SOURCE_DIR}/tests/book ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(bench_records PRIVATE core_records benchmark::benchmark benchmark::benchmark_main)
target_compile_definitions(bench_records PRIVATE QORVEL_DATA_DIR="${QORVEL_DATA_DIR}")
