# records: reading PGN collections (the 1,125 real games and 10,000 games made from them).
add_executable(records ${CMAKE_CURRENT_LIST_DIR}/records/records_bench.cpp)
target_link_libraries(records PRIVATE core_records benchmark::benchmark benchmark::benchmark_main)
target_compile_definitions(records PRIVATE QORVEL_DATA_DIR="${QORVEL_DATA_DIR}")
