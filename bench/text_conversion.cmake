# Lossy text conversion of long texts full of bad bytes (a broken book comment, a record tag of
# garbage): one pass, so time grows in step with the text (2 MB well under a second).
add_executable(text_conversion ${CMAKE_CURRENT_LIST_DIR}/text_conversion.cpp)
target_link_libraries(text_conversion PRIVATE platform benchmark::benchmark)
