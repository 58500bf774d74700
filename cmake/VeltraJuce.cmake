# JUCE from the system package, compiled once into static libraries:
#   veltra_juce_headless: juce_core, juce_events, juce_data_structures (all headless libraries use only these).
#   veltra_juce_gui: juce_graphics, juce_gui_basics, juce_gui_extra on top of it (the libraries of ui/ only).
find_package(JUCE CONFIG REQUIRED)

set(VELTRA_JUCE_DEFINITIONS
  JUCE_MODAL_LOOPS_PERMITTED=1
  JUCE_STANDALONE_APPLICATION=1
  JUCE_USE_CURL=0
  JUCE_WEB_BROWSER=0
  JUCE_LOAD_CURL_SYMBOLS_LAZILY=0
  JUCE_DISPLAY_SPLASH_SCREEN=0
  JUCE_REPORT_APP_USAGE=0
  JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
  JUCE_DONT_DECLARE_PROJECTINFO=1
  $<IF:$<CONFIG:Debug>,DEBUG=1;_DEBUG=1,NDEBUG=1;_NDEBUG=1>)

add_library(veltra_juce_headless STATIC)
target_link_libraries(veltra_juce_headless PRIVATE juce::juce_core juce::juce_events juce::juce_data_structures)
target_compile_definitions(veltra_juce_headless PUBLIC ${VELTRA_JUCE_DEFINITIONS})
target_include_directories(veltra_juce_headless SYSTEM INTERFACE "${JUCE_MODULES_DIR}")
target_link_libraries(veltra_juce_headless PUBLIC Threads::Threads ${CMAKE_DL_LIBS})
set_target_properties(veltra_juce_headless PROPERTIES POSITION_INDEPENDENT_CODE ON)

# veltra_juce_gui: juce_graphics, juce_gui_basics and juce_gui_extra, for the libraries of ui/ only. The module
# sources are compiled here directly (not through the module targets, which would bring juce_core, juce_events and
# juce_data_structures a second time); those three come from veltra_juce_headless. Debian's modules carry no
# bundled image codecs: the system libpng and libjpeg decode images.
find_package(PkgConfig REQUIRED)
pkg_check_modules(VELTRA_JUCE_GUI_DEPS REQUIRED IMPORTED_TARGET freetype2 libpng libjpeg x11 xext xinerama xrandr xcursor)
add_library(veltra_juce_gui STATIC
  "${JUCE_MODULES_DIR}/juce_graphics/juce_graphics.cpp"
  "${JUCE_MODULES_DIR}/juce_gui_basics/juce_gui_basics.cpp"
  "${JUCE_MODULES_DIR}/juce_gui_extra/juce_gui_extra.cpp")
target_compile_definitions(veltra_juce_gui PUBLIC
  JUCE_MODULE_AVAILABLE_juce_graphics=1 JUCE_MODULE_AVAILABLE_juce_gui_basics=1 JUCE_MODULE_AVAILABLE_juce_gui_extra=1
  JUCE_INCLUDE_PNGLIB_CODE=0 JUCE_INCLUDE_JPEGLIB_CODE=0)
target_compile_definitions(veltra_juce_gui PRIVATE LINUX=1)
target_link_libraries(veltra_juce_gui PUBLIC veltra_juce_headless PRIVATE PkgConfig::VELTRA_JUCE_GUI_DEPS)
set_target_properties(veltra_juce_gui PROPERTIES POSITION_INDEPENDENT_CODE ON)
# The race checker does not follow shared memory that the toolkit attaches for its X images; this attach maps
# the range first so that the checker sees it as new (see the file).
if(VELTRA_SANITIZE STREQUAL "thread")
  target_sources(veltra_juce_gui PRIVATE "${CMAKE_CURRENT_LIST_DIR}/juce/RaceCheckedSharedMemory.cpp")
endif()
# The toolkit's GIF decoder indexes its code buffer at -2 while it decodes the built-in dragging-hand cursor,
# which toolbar items in editing mode show: the array bounds check stays off for that module's code only.
set_source_files_properties("${JUCE_MODULES_DIR}/juce_graphics/juce_graphics.cpp" PROPERTIES
  COMPILE_OPTIONS "-fno-sanitize=bounds")

# The toolkit's own module sources are compiled without the undefined-behaviour checker (the address checker
# stays on): its checks there cover only the toolkit's implementation, at twice the compile time of these, the
# largest files of the build. The project's files, and the toolkit's inline and template code compiled into
# them, keep every check.
if(VELTRA_SANITIZE STREQUAL "address" OR VELTRA_SANITIZE STREQUAL "fuzzer")
  target_compile_options(veltra_juce_headless PRIVATE -fno-sanitize=undefined)
  target_compile_options(veltra_juce_gui PRIVATE -fno-sanitize=undefined)
endif()
