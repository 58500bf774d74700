# Helpers that declare the project's libraries, programs and test programs.
#
# veltra_add_library(<folder-name> DEPENDS <veltra libs> LIBS <external libs>)
#   Builds the static library veltra_<name> from src/*.cpp of the current folder. Its public headers live
#   in include/<name>/ and are visible only to targets that link it, so an include that points up the
#   subsystem order does not compile. Project libraries are linked whole, because some translation units
#   only register descriptions from static initialisers.
#
# veltra_add_test(<name> SOURCES ... DEPENDS ... LIBS ... [SHARDS <n>])
#   A GoogleTest program registered with CTest as <n> entries "<name>.<k>of<n>", each one process that runs
#   every n-th case through GoogleTest's own sharding, so that the program's start-up is paid n times and not
#   once per case. <n> defaults to one shard per four source files, at most eight. A single case runs as
#   <program> --gtest_filter=<Suite>.<Case>; a failing entry's output names the failing cases at its end.
#
# With VELTRA_UNITY_BUILD (the default) the test programs, and the libraries that do not say NO_UNITY, compile
# their sources in batches of VELTRA_UNITY_BATCH_SIZE files, one translation unit each: the headers are parsed
# and the templates instantiated once per batch instead of once per file. File-local helpers therefore need
# names of their own across the files of one target. A file with compile options, definitions or include
# folders of its own compiles alone. The batch files include their sources by relative paths, so they are the
# same in every clone and the compiler cache shares their objects as it does the single files'.

option(VELTRA_UNITY_BUILD "Compile the sources of test programs and libraries in batches" ON)
option(VELTRA_PRECOMPILED_HEADERS "Compile shared precompiled headers for the libraries and test programs" ON)
set(VELTRA_UNITY_BATCH_SIZE 16 CACHE STRING "Source files per batch of a library's unity build")
set(VELTRA_UNITY_TEST_BATCH_SIZE 32 CACHE STRING "Source files per batch of a test program's unity build")

# Batches the target's sources once its folder's CMakeLists.txt has run, so that source properties set after
# the target was declared are seen.
function(_veltra_unity target)
  set(batch_size ${VELTRA_UNITY_BATCH_SIZE})
  if(ARGC GREATER 1)
    set(batch_size ${ARGV1})
  endif()
  if(VELTRA_UNITY_BUILD)
    cmake_language(EVAL CODE "cmake_language(DEFER CALL _veltra_unity_batches [[${target}]] ${batch_size})")
  endif()
endfunction()

# Appends the next batch file of the target to the list files_var; the file is rewritten only when its text
# changed, so that configuring again rebuilds nothing.
function(_veltra_unity_write target unity_dir text files_var)
  set(files ${${files_var}})
  list(LENGTH files index)
  set(file "${unity_dir}/${target}_${index}.cpp")
  file(CONFIGURE OUTPUT "${file}" CONTENT "${text}" @ONLY)
  list(APPEND files "${file}")
  set(${files_var} ${files} PARENT_SCOPE)
endfunction()

function(_veltra_unity_batches target batch_size)
  get_target_property(sources ${target} SOURCES)
  set(kept "")
  set(batch "")
  set(batch_count 0)
  set(batch_files "")
  set(unity_dir "${CMAKE_CURRENT_BINARY_DIR}/unity")
  foreach(source IN LISTS sources)
    get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    set(alone FALSE)
    foreach(property COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS INCLUDE_DIRECTORIES SKIP_UNITY_BUILD_INCLUSION)
      get_source_file_property(value "${path}" ${property})
      if(value)
        set(alone TRUE)
      endif()
    endforeach()
    if(alone OR NOT path MATCHES "\\.cpp$")
      list(APPEND kept "${source}")
      continue()
    endif()
    file(RELATIVE_PATH relative "${unity_dir}" "${path}")
    string(APPEND batch "#include \"${relative}\"\n")
    math(EXPR batch_count "${batch_count} + 1")
    if(batch_count EQUAL batch_size)
      _veltra_unity_write(${target} "${unity_dir}" "${batch}" batch_files)
      set(batch "")
      set(batch_count 0)
    endif()
  endforeach()
  if(batch_count GREATER 0)
    _veltra_unity_write(${target} "${unity_dir}" "${batch}" batch_files)
  endif()
  set_property(TARGET ${target} PROPERTY SOURCES ${kept} ${batch_files})
  # GCC takes a source included into a batch for a header and warns of its classes with members of types of
  # the anonymous namespace, which is harmless in a source.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()

# veltra_batch_sources(<target> <batch name> <sources...>)
#   Compiles the given sources of a target as one translation unit, with the compile options of the first one
#   (sources that share options of their own, which the unity build leaves alone). For files that instantiate
#   the same large templates: their shared instantiations are then compiled once.
function(veltra_batch_sources target batch)
  set(unity_dir "${CMAKE_CURRENT_BINARY_DIR}/unity")
  set(text "")
  set(options "")
  foreach(source IN LISTS ARGN)
    get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    if(NOT options)
      get_source_file_property(options "${path}" COMPILE_OPTIONS)
    endif()
    file(RELATIVE_PATH relative "${unity_dir}" "${path}")
    string(APPEND text "#include \"${relative}\"\n")
    set_source_files_properties("${path}" PROPERTIES HEADER_FILE_ONLY ON)
  endforeach()
  set(file "${unity_dir}/${target}_${batch}.cpp")
  file(CONFIGURE OUTPUT "${file}" CONTENT "${text}" @ONLY)
  target_sources(${target} PRIVATE "${file}")
  if(options)
    set_source_files_properties("${file}" PROPERTIES COMPILE_OPTIONS "${options}")
  endif()
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()

function(_veltra_wrap_deps out)
  set(result "")
  foreach(dep IN LISTS ARGN)
    if(dep MATCHES "^veltra_")
      list(APPEND result "$<LINK_LIBRARY:WHOLE_ARCHIVE,${dep}>")
    else()
      list(APPEND result "${dep}")
    endif()
  endforeach()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

function(veltra_add_library name)
  cmake_parse_arguments(ARG "NO_UNITY" "" "DEPENDS;LIBS;PRIVATE_LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp")
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/include/*.h")
  set(target veltra_${name})
  add_library(${target} STATIC ${sources} ${headers})
  target_include_directories(${target}
    PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}/include"
    PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/src")
  target_compile_options(${target} PRIVATE ${VELTRA_WARNINGS})
  _veltra_wrap_deps(deps ${ARG_DEPENDS})
  target_link_libraries(${target} PUBLIC ${deps} ${ARG_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  if(NOT ARG_NO_UNITY)
    _veltra_unity(${target})
  endif()
  _veltra_pch(${target} library)
endfunction()

function(veltra_add_executable name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${VELTRA_WARNINGS})
  _veltra_wrap_deps(deps ${ARG_DEPENDS})
  target_link_libraries(${name} PRIVATE ${deps} ${ARG_LIBS})
  # Programs (the application, tools, benchmarks, fuzz targets) share the libraries' precompiled headers.
  _veltra_pch(${name} library)
endfunction()

# veltra_headless_tests_without_display()
#   At the end of the calling folder, every test of that folder without the label gui gets DISPLAY unset, and
#   every window test (label gui) a high COST. scripts/test.sh runs the window tests side by side with the
#   others, on one virtual display: the others still run as they would on a machine without a window system (and
#   put no window on the display the window tests use), and the window tests, which run one at a time (their
#   RESOURCE_LOCK display), start first, so that their chain is not the end of the run. veltra_add_test calls it.
function(veltra_headless_tests_without_display)
  get_property(deferred DIRECTORY PROPERTY VELTRA_DISPLAY_RULE_DEFERRED)
  if(NOT deferred)
    set_property(DIRECTORY PROPERTY VELTRA_DISPLAY_RULE_DEFERRED TRUE)
    cmake_language(DEFER CALL _veltra_apply_display_rule)
  endif()
endfunction()

function(_veltra_apply_display_rule)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test IN LISTS tests)
    get_test_property(${test} LABELS labels)
    if("gui" IN_LIST labels)
      get_test_property(${test} COST cost)
      if(NOT cost)
        set_property(TEST ${test} PROPERTY COST 1000)
      endif()
    else()
      set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT_MODIFICATION "DISPLAY=unset:")
    endif()
  endforeach()
endfunction()

function(veltra_add_test name)
  cmake_parse_arguments(ARG "" "SHARDS" "SOURCES;DEPENDS;LIBS" ${ARGN})
  veltra_add_executable(${name} SOURCES ${ARG_SOURCES}
    DEPENDS veltra_testsupport ${ARG_DEPENDS} LIBS GTest::gtest GTest::gmock ${ARG_LIBS})
  _veltra_unity(${name} ${VELTRA_UNITY_TEST_BATCH_SIZE})
  _veltra_pch(${name} test)
  set(shards "${ARG_SHARDS}")
  if(NOT shards)
    list(LENGTH ARG_SOURCES source_count)
    math(EXPR shards "(${source_count} + 3) / 4")
    if(shards GREATER 8)
      set(shards 8)
    elseif(shards LESS 1)
      set(shards 1)
    endif()
  endif()
  veltra_headless_tests_without_display()
  math(EXPR last_shard "${shards} - 1")
  foreach(shard RANGE ${last_shard})
    math(EXPR number "${shard} + 1")
    add_test(NAME ${name}.${number}of${shards} COMMAND ${name} WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
    set_tests_properties(${name}.${number}of${shards} PROPERTIES
      ENVIRONMENT "VELTRA_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/data;GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${shard}")
  endforeach()
endfunction()

include(VeltraPrecompiledHeaders)
