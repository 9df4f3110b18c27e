# A move clicked on the board of the real program on a private X server (XTest), timed until the
# target square's pixels change (goal: under 16 ms at the 95th percentile).
if(TARGET qorvel)
  find_package(Qt6 REQUIRED COMPONENTS Gui)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(CLICK_X11 REQUIRED IMPORTED_TARGET x11 xtst)
  add_executable(click_repaint ${CMAKE_CURRENT_LIST_DIR}/click_repaint.cpp)
  target_include_directories(click_repaint PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(click_repaint PRIVATE Qt6::Gui PkgConfig::CLICK_X11 benchmark::benchmark)
  target_compile_definitions(click_repaint PRIVATE QORVEL_PROGRAM="$<TARGET_FILE:qorvel>"
                                                   QORVEL_RES="${CMAKE_BINARY_DIR}/bin/res")
  add_dependencies(click_repaint qorvel)
endif()
