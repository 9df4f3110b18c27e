# Table engine speed: the record index of a book-shaped table, 1,000,000 rows inserted and walked.
if(TARGET vyn_engine)
  add_executable(vyn_btree_bench vyn/btree_bench.cpp)
  target_include_directories(vyn_btree_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests/vyn)
  target_link_libraries(vyn_btree_bench PRIVATE vyn_engine benchmark::benchmark)
endif()
