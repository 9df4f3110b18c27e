# Text inside the program is GBK bytes (the settings file, records, logs, engines and the
# platform's server all read and write GBK), yet the sources spell it in Chinese, UTF-8 like
# every file: the compiler writes each narrow literal of the libraries listed here in GBK.
# It is told GB18030, which writes every GBK character with GBK's bytes and also has bytes for
# the few characters GBK lacks: libstdc++'s <chrono> holds a literal "\u00b5s", and with GBK
# itself every file that includes <chrono> fails to compile.
# Numeric escapes are written as they stand, so the few byte strings that are data, not text
# (Big5 piece names, replacement characters), keep their escapes and their bytes.
# The windows hand UTF-8 to Qt (and uic writes the forms' texts as UTF-8 literals), so among
# them only the files named with qorvel_gbk_text_sources are compiled this way.
# tests/app/source_texts_test.cpp pins every such text to its bytes.
set(QORVEL_GBK_TEXT_OPTION -fexec-charset=GB18030)
set(QORVEL_GBK_TEXT_LIBRARIES
  app base book clock core core_records engine control gamedb league link online play records view
  vyn_converter)

# qorvel_gbk_text_sources(<target> <source>...): files of a window or test target whose narrow
# literals are GBK text; such a file holds no UTF-8 literal and includes no form (ui_*.h).
function(qorvel_gbk_text_sources target)
  set(sources "")
  foreach(source ${ARGN})
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND sources ${path})
  endforeach()
  set_source_files_properties(${sources} TARGET_DIRECTORY ${target} PROPERTIES COMPILE_OPTIONS
                              ${QORVEL_GBK_TEXT_OPTION})
endfunction()

function(qorvel_gbk_text_libraries)
  foreach(library ${QORVEL_GBK_TEXT_LIBRARIES})
    if(TARGET ${library})
      target_compile_options(${library} PRIVATE ${QORVEL_GBK_TEXT_OPTION})
    endif()
  endforeach()
endfunction()
