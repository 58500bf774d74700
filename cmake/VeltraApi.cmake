# The boundary of the exported API.
#
# veltra_export_api(<target>)
#   Links the program so that its dynamic symbol table holds the API's symbols (Veltra::Api*,
#   Veltra::registerModule) and nothing else of the project, for plug-ins to resolve when they are opened.
#
# veltra_add_api_plugin(<name> SOURCES ...)
#   A plug-in built as a shared library the way a module author builds one: its only project include folders
#   are the API's public headers (with the copied value types); it links no project library and resolves the
#   API from the program that opens it.

set(VELTRA_API_EXPORT_LIST "${CMAKE_SOURCE_DIR}/api/exports.list")
# A member call through a null handle is part of the API's contract: code that makes or takes such calls
# keeps its null checks through optimisation, and the undefined-behaviour sanitizer does not stop it.
set(VELTRA_API_NULL_HANDLE_OPTIONS -fno-delete-null-pointer-checks)
if(VELTRA_SANITIZE STREQUAL "address" OR VELTRA_SANITIZE STREQUAL "fuzzer")
  list(APPEND VELTRA_API_NULL_HANDLE_OPTIONS -fno-sanitize=null)
endif()
set(VELTRA_API_PUBLIC_INCLUDES "${CMAKE_SOURCE_DIR}/api/include" "${CMAKE_BINARY_DIR}/api/include")

function(veltra_export_api target)
  target_link_options(${target} PRIVATE "LINKER:--dynamic-list=${VELTRA_API_EXPORT_LIST}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${VELTRA_API_EXPORT_LIST}")
endfunction()

function(veltra_add_api_plugin name)
  cmake_parse_arguments(ARG "" "" "SOURCES" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${VELTRA_API_PUBLIC_INCLUDES})
  # The plug-in's own symbols stay inside it.
  target_compile_options(${name} PRIVATE ${VELTRA_WARNINGS} -fvisibility=hidden ${VELTRA_API_NULL_HANDLE_OPTIONS})
  set_target_properties(${name} PROPERTIES PREFIX "")
endfunction()
