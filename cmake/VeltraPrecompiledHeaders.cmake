# Shared precompiled headers for the libraries, programs and test programs (VELTRA_PRECOMPILED_HEADERS, on by
# default with GCC).
#
# Every target declared with veltra_add_library, veltra_add_executable or veltra_add_test compiles with one of
# four precompiled headers, each built once and reused by all targets of its kind (CMake's
# PRECOMPILE_HEADERS_REUSE_FROM):
#   libraries and programs                     the standard library (cmake/pch/StandardPch.h)
#   libraries and programs that link the       the standard library and the toolkit's window modules
#   window toolkit                             (cmake/pch/ToolkitGuiPch.h)
#   test programs                              the standard library, GoogleTest and GoogleMock
#                                              (tests/support/pch/GoogleTestPch.h)
#   test programs that link the window toolkit the standard library, the window modules, GoogleTest and GoogleMock
# The kind follows the target's public link libraries, looked up once every folder has been read, so that a new
# library or test program gets its header without a line in its CMakeLists.txt. The toolkit's headers go only
# to the window targets, whose files include them anyway: elsewhere a complete juce::String would make calls
# ambiguous that its forward declaration leaves to std::string (the log's line writers).
#
# The compiler takes a precompiled header only where it was built with the same options, and options such as
# -fvisibility change what it declares: a target with compile options of its own (other than warnings) gets a
# header built with exactly those options, shared with the targets that have the same ones. A header that would
# serve fewer than VELTRA_PCH_MIN_UNITS translation units is not built (it would cost more than it saves). A
# source file that compiles alone in the unity build (options, definitions or include folders of its own, or
# excluded from the batches) compiles without a precompiled header. The headers hold only system headers, so
# the project's own macros cannot change what they declare.
#
# The compiler cache stores the precompiled headers like objects (CCACHE_SLOPPINESS in VeltraToolchain.cmake);
# the generated header names them through include folders, so its text is the same in every clone: a second
# clone gets the same precompiled header from the cache, and then the same objects.

if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(_veltra_pch_default ON)
else()
  set(_veltra_pch_default OFF)
endif()
option(VELTRA_PRECOMPILED_HEADERS "Compile shared precompiled headers for the libraries and test programs"
       ${_veltra_pch_default})
set(VELTRA_PCH_MIN_UNITS 3 CACHE STRING "Fewest translation units a shared precompiled header is built for")

set(_veltra_pch_standard "${CMAKE_SOURCE_DIR}/cmake/pch")
set(_veltra_pch_tests "${CMAKE_SOURCE_DIR}/tests/support/pch")

# Records a library, program or test program (a test program is recorded as a program first, then as a test
# program); the header is chosen at the end of the configuration.
function(_veltra_pch target kind)
  if(VELTRA_PRECOMPILED_HEADERS)
    get_target_property(recorded ${target} VELTRA_PCH_KIND)
    if(NOT recorded)
      set_property(GLOBAL APPEND PROPERTY VELTRA_PCH_TARGETS ${target})
    endif()
    set_property(TARGET ${target} PROPERTY VELTRA_PCH_KIND ${kind})
  endif()
endfunction()

# Sets out to TRUE when target reaches library through public link libraries (so it gets its compile definitions).
function(_veltra_pch_links target library out)
  set(seen "")
  set(pending ${target})
  set(found FALSE)
  list(LENGTH pending left)
  while(left GREATER 0)
    list(POP_FRONT pending current)
    list(LENGTH pending left)
    if(current IN_LIST seen OR NOT TARGET ${current})
      continue()
    endif()
    list(APPEND seen ${current})
    if(current STREQUAL library)
      set(found TRUE)
      break()
    endif()
    if(current STREQUAL target)
      get_target_property(entries ${current} LINK_LIBRARIES)
    else()
      get_target_property(entries ${current} INTERFACE_LINK_LIBRARIES)
    endif()
    if(NOT entries)
      continue()
    endif()
    foreach(entry IN LISTS entries)
      if(entry MATCHES "^\\$<LINK_ONLY:")
        continue()
      endif()
      string(REGEX REPLACE "^\\$<LINK_LIBRARY:[A-Za-z_]+,([^>]+)>$" "\\1" entry "${entry}")
      list(APPEND pending "${entry}")
    endforeach()
    list(LENGTH pending left)
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Whether the source file of target compiles alone (the same rule as the unity batches).
function(_veltra_pch_alone target source out)
  set(alone FALSE)
  foreach(property COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS INCLUDE_DIRECTORIES SKIP_UNITY_BUILD_INCLUSION)
    get_source_file_property(value "${source}" TARGET_DIRECTORY ${target} ${property})
    if(value)
      set(alone TRUE)
    endif()
  endforeach()
  set(${out} ${alone} PARENT_SCOPE)
endfunction()

function(_veltra_pch_assign)
  get_property(targets GLOBAL PROPERTY VELTRA_PCH_TARGETS)
  get_directory_property(everywhere DIRECTORY "${CMAKE_SOURCE_DIR}" COMPILE_OPTIONS)
  set(donors "")
  foreach(target IN LISTS targets)
    get_target_property(kind ${target} VELTRA_PCH_KIND)
    _veltra_pch_links(${target} veltra_juce_gui links_gui)
    if(links_gui)
      set(toolkit gui)
    else()
      set(toolkit standard)
    endif()
    # The target's own compile options other than warnings: the header is built with the same ones.
    get_target_property(options ${target} COMPILE_OPTIONS)
    set(own "")
    foreach(option IN LISTS options)
      if(NOT option IN_LIST everywhere AND NOT option MATCHES "^(\\$<.*:)?-W[^ ]*$")
        list(APPEND own "${option}")
      endif()
    endforeach()
    string(MD5 digest "${kind};${toolkit};${own}")
    string(SUBSTRING "${digest}" 0 8 digest)
    set(donor "veltra_pch_${kind}_${toolkit}_${digest}")
    # The translation units that would use it.
    get_target_property(directory ${target} SOURCE_DIR)
    get_target_property(sources ${target} SOURCES)
    set(units "")
    set(alone_sources "")
    foreach(source IN LISTS sources)
      get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${directory}")
      if(NOT path MATCHES "\\.(cpp|cc|cxx)$")
        continue()
      endif()
      _veltra_pch_alone(${target} "${path}" alone)
      if(alone)
        list(APPEND alone_sources "${path}")
      else()
        list(APPEND units "${path}")
      endif()
    endforeach()
    list(LENGTH units count)
    if(count EQUAL 0)
      continue()
    endif()
    if(NOT donor IN_LIST donors)
      list(APPEND donors ${donor})
      set(${donor}_kind ${kind})
      set(${donor}_toolkit ${toolkit})
      set(${donor}_options "${own}")
      set(${donor}_units 0)
      set(${donor}_consumers "")
    endif()
    math(EXPR ${donor}_units "${${donor}_units} + ${count}")
    list(APPEND ${donor}_consumers ${target})
    set(${target}_alone "${alone_sources}")
  endforeach()

  foreach(donor IN LISTS donors)
    message(VERBOSE "${donor} (${${donor}_options}): ${${donor}_units} units of ${${donor}_consumers}")
    if(${donor}_units LESS VELTRA_PCH_MIN_UNITS)
      continue()
    endif()
    set(headers "<StandardPch.h>")
    set(libraries "")
    if(${donor}_toolkit STREQUAL "gui")
      list(APPEND headers "<ToolkitGuiPch.h>")
      set(libraries veltra_juce_gui)
    endif()
    set(include_folders "${_veltra_pch_standard}")
    if(${donor}_kind STREQUAL "test")
      list(APPEND headers "<GoogleTestPch.h>")
      list(APPEND libraries GTest::gtest GTest::gmock)
      list(APPEND include_folders "${_veltra_pch_tests}")
    endif()
    # The header is compiled for an object library of one empty source; the headers are named through an
    # include folder, so that the generated header text (and the cache entries) are the same in every clone.
    set(source "${CMAKE_BINARY_DIR}/pch/${donor}.cpp")
    file(CONFIGURE OUTPUT "${source}" CONTENT "// Builds the shared precompiled header ${donor}.\n")
    add_library(${donor} OBJECT EXCLUDE_FROM_ALL "${source}")
    target_include_directories(${donor} PRIVATE ${include_folders})
    target_compile_options(${donor} PRIVATE ${VELTRA_WARNINGS} $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>
                           ${${donor}_options})
    target_link_libraries(${donor} PRIVATE ${libraries})
    target_precompile_headers(${donor} PRIVATE ${headers})
    foreach(target IN LISTS ${donor}_consumers)
      set_property(TARGET ${target} PROPERTY PRECOMPILE_HEADERS_REUSE_FROM ${donor})
      if(${target}_alone)
        set_source_files_properties(${${target}_alone} TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
      endif()
    endforeach()
  endforeach()
endfunction()

if(VELTRA_PRECOMPILED_HEADERS)
  cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL _veltra_pch_assign)
endif()
