# Book speed: adding the 1,125 real games and 10,000 generated ones to a new book, and a book
# lookup with 8 open books.
if(TARGET book)
  add_executable(book_bench book_bench.cpp ${CMAKE_SOURCE_DIR}/tests/book/recorded_line.cpp
                            ${CMAKE_SOURCE_DIR}/tests/book/generated_games.cpp)
  target_include_directories(book_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests/book)
  target_link_libraries(book_bench PRIVATE book core_records benchmark::benchmark)
  target_compile_definitions(book_bench PRIVATE QORVEL_DATA_DIR="${QORVEL_DATA_DIR}")
endif()
