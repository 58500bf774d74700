# Compiler settings shared by every target: warnings, ccache and the sanitizer configurations.
find_program(VELTRA_CCACHE ccache)
if(VELTRA_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER "${VELTRA_CCACHE}")
  set(CMAKE_CXX_COMPILER_LAUNCHER "${VELTRA_CCACHE}")
endif()

# Keep absolute source paths out of the objects so another clone hits the same cache entries.
add_compile_options("-ffile-prefix-map=${CMAKE_SOURCE_DIR}=.")

set(VELTRA_WARNINGS -Wall -Wextra)

if(VELTRA_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(VELTRA_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(VELTRA_SANITIZE STREQUAL "fuzzer")
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(NOT VELTRA_SANITIZE STREQUAL "")
  message(FATAL_ERROR "VELTRA_SANITIZE must be empty, 'address', 'thread' or 'fuzzer'")
endif()
