# Milliseconds per full-board read by each recogniser on drawn boards (target: under 20 ms a poll
# for square codes and templates).
add_executable(recognizers ${CMAKE_CURRENT_LIST_DIR}/recognizers.cpp ${CMAKE_SOURCE_DIR}/tests/link/drawn_boards.cpp)
target_include_directories(recognizers PRIVATE ${CMAKE_SOURCE_DIR}/tests/link)
target_compile_definitions(recognizers PRIVATE QORVEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
# The drawn boards read the piece pictures with OpenCV's codecs, which the program does not link.
find_library(OPENCV_IMGCODECS_LIBRARY opencv_imgcodecs REQUIRED)
target_link_libraries(recognizers PRIVATE link ${OPENCV_IMGCODECS_LIBRARY} benchmark::benchmark)
