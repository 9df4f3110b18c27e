# Batch files: one generated source file includes several source files, so the headers they share
# (Qt's, the standard library's, GoogleTest's) are parsed once a batch instead of once a file. A
# batch names its files by their path below a source folder that every file of the target has on
# its include path, never by this checkout's path, so a clone elsewhere still finds the batches in
# the compiler cache.

find_package(Python3 REQUIRED COMPONENTS Interpreter)

# qorvel_write_batch_files(<target> <root> <size> <result> <source>...): writes the target's batch
# files, <size> sources to a batch in the order given, and returns their paths in <result>.
function(qorvel_write_batch_files target root size result)
  get_target_property(binary_dir ${target} BINARY_DIR)
  set(sources ${ARGN})
  set(batches "")
  set(index 0)
  while(sources)
    set(content "")
    foreach(count RANGE 1 ${size})
      if(sources)
        list(POP_FRONT sources source)
        file(RELATIVE_PATH relative ${root} ${source})
        string(APPEND content "#include \"${relative}\"\n")
      endif()
    endforeach()
    # Rewritten only when its list changes, so a new configure rebuilds nothing.
    set(batch ${binary_dir}/${target}_batches/batch_${index}.cpp)
    file(CONFIGURE OUTPUT ${batch} CONTENT "${content}" @ONLY)
    list(APPEND batches ${batch})
    math(EXPR index "${index} + 1")
  endwhile()
  # Helpers of two files of a batch share one translation unit: two file-local functions of one
  # name there are overloads of each other, and a call meant for one may take the other. The check
  # runs again when a batched file changes, and fails the target's build on such a pair.
  if(batches)
    set(checked ${binary_dir}/${target}_batches/helpers.checked)
    add_custom_command(
      OUTPUT ${checked}
      COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/check-batch-helpers.py --stamp ${checked} ${batches}
      DEPENDS ${ARGN} ${batches} ${CMAKE_SOURCE_DIR}/scripts/check-batch-helpers.py
      COMMENT "Checking the file-local helpers of ${target}'s compile batches"
      VERBATIM)
    add_custom_target(${target}_batch_helpers DEPENDS ${checked})
    add_dependencies(${target} ${target}_batch_helpers)
  endif()
  set(${result} ${batches} PARENT_SCOPE)
endfunction()

# qorvel_has_own_compile_settings(<target> <source> <result>): whether the file has compile
# definitions, options or include folders of its own, which a batch cannot give to one file.
function(qorvel_has_own_compile_settings target source result)
  set(own OFF)
  foreach(property COMPILE_DEFINITIONS COMPILE_OPTIONS COMPILE_FLAGS INCLUDE_DIRECTORIES)
    get_source_file_property(value ${source} TARGET_DIRECTORY ${target} ${property})
    if(value)
      set(own ON)
    endif()
  endforeach()
  set(${result} ${own} PARENT_SCOPE)
endfunction()
