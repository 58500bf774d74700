# JUCE from the system package, compiled once into static libraries:
#   veltra_juce_headless: juce_core, juce_events, juce_data_structures (all headless libraries use only these).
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
