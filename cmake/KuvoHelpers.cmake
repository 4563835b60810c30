# Small helpers shared by the folders' CMakeLists.

# Adds every direct sub-folder of the current folder that has a CMakeLists.txt,
# so a new outside layer, fake or test folder needs no edit here.
function(kuvo_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# One Qt Test executable per tst_*.cpp in the current folder, each linked with LIBS
# and registered with CTest, labelled with its folder (`ctest -L rtlink`). Tests run
# headless, with SDL on its dummy audio driver.
function(kuvo_add_qt_tests)
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  cmake_parse_arguments(ARG "" "" "LIBS;SOURCES" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  foreach(test_source ${tests})
    get_filename_component(name ${test_source} NAME_WE)
    add_executable(${name} ${test_source} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE Qt5::Test ${ARG_LIBS})
    set_target_properties(${name} PROPERTIES AUTOMOC ON
      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin/tests)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
      TIMEOUT 300
      LABELS ${folder}
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;SDL_AUDIODRIVER=dummy;KUVO_BIN_DIR=${CMAKE_BINARY_DIR}/bin;KUVO_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  endforeach()
endfunction()

# A libFuzzer target; only built when KUVO_FUZZ is on (clang). QT_JSON: the target reads
# JSON through Qt and takes the sanitizer settings of fuzz/support/qt_json_leak.cpp.
function(kuvo_add_fuzzer name)
  if(NOT KUVO_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "QT_JSON" "" "LIBS;SOURCES" ${ARGN})
  if(ARG_QT_JSON)
    list(APPEND ARG_SOURCES ${CMAKE_SOURCE_DIR}/fuzz/support/qt_json_leak.cpp)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzzers)
  add_dependencies(fuzzers ${name})
endfunction()

# A benchmark driver; built by default, never part of ctest.
function(kuvo_add_bench name)
  cmake_parse_arguments(ARG "" "" "LIBS;SOURCES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# Compiles the .cpp sources of `target` in batches of `size`, each batch a generated
# source that includes its members by their paths under `root` (which must be among the
# target's include folders). CMake's own unity build includes them by absolute path, so
# a batch compiled in one checkout was never the same compile in a clone in another
# folder; these batches are, and the cache serves every clone.
function(kuvo_compile_in_batches target size root)
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  set(batch_folder ${CMAKE_CURRENT_BINARY_DIR}/${target}_batches)
  set(batches "")
  set(text "")
  set(count 0)
  list(LENGTH sources total)
  foreach(source ${sources})
    file(RELATIVE_PATH member ${root} ${source})
    string(APPEND text "#include \"${member}\"\n")
    math(EXPR count "${count} + 1")
    math(EXPR left "${total} - ${count}")
    math(EXPR fill "${count} % ${size}")
    if(fill EQUAL 0 OR left EQUAL 0)
      list(LENGTH batches index)
      set(batch ${batch_folder}/batch_${index}.cpp)
      file(CONFIGURE OUTPUT ${batch} CONTENT "// Made by the build: sources compiled together.\n${text}" @ONLY)
      list(APPEND batches ${batch})
      set(text "")
    endif()
  endforeach()
  set_source_files_properties(${sources} PROPERTIES HEADER_FILE_ONLY ON)
  target_sources(${target} PRIVATE ${batches})
endfunction()
