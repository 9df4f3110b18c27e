# Table engine speed: 1,000,000 book rows inserted into record pages and their index, and walked,
# in memory pages and through the table data of a database file; and such a book converted by the
# converter's own work (vyn_converter).
# The rows and the book table's description come from the tests' book table support; the index
# benchmark's support reports through GoogleTest.
if(TARGET vyn_engine)
  find_package(GTest REQUIRED)
  add_executable(vyn_btree_bench vyn/btree_bench.cpp)
  target_include_directories(vyn_btree_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests/vyn)
  target_link_libraries(vyn_btree_bench PRIVATE vyn_engine GTest::gtest benchmark::benchmark)
endif()
if(TARGET vyn_converter)
  add_executable(vyn_table_bench vyn/table_bench.cpp)
  target_include_directories(vyn_table_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests/vyn ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(vyn_table_bench PRIVATE vyn_converter benchmark::benchmark)
endif()
