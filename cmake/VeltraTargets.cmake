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
  cmake_parse_arguments(ARG "" "" "DEPENDS;LIBS;PRIVATE_LIBS" ${ARGN})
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
endfunction()

function(veltra_add_executable name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${VELTRA_WARNINGS})
  _veltra_wrap_deps(deps ${ARG_DEPENDS})
  target_link_libraries(${name} PRIVATE ${deps} ${ARG_LIBS})
endfunction()

function(veltra_add_test name)
  cmake_parse_arguments(ARG "" "SHARDS" "SOURCES;DEPENDS;LIBS" ${ARGN})
  veltra_add_executable(${name} SOURCES ${ARG_SOURCES}
    DEPENDS veltra_testsupport ${ARG_DEPENDS} LIBS GTest::gtest GTest::gmock ${ARG_LIBS})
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
  math(EXPR last_shard "${shards} - 1")
  foreach(shard RANGE ${last_shard})
    math(EXPR number "${shard} + 1")
    add_test(NAME ${name}.${number}of${shards} COMMAND ${name} WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
    set_tests_properties(${name}.${number}of${shards} PROPERTIES
      ENVIRONMENT "VELTRA_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/data;GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${shard}")
  endforeach()
endfunction()
