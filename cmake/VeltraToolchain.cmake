# Compiler settings shared by every target: warnings, ccache and the sanitizer configurations.
# The cache runs in depend mode: on a miss the compiler runs once, with no extra preprocessor pass to hash the
# source (the compiler's dependency file lists the headers instead). It stores the shared precompiled headers
# (VeltraPrecompiledHeaders.cmake) like objects: their compile and every compile that uses one are cached, which
# needs the sloppiness below (no source of the project reads __DATE__ or __TIME__).
find_program(VELTRA_CCACHE ccache)
if(VELTRA_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER
      "${CMAKE_COMMAND};-E;env;CCACHE_DEPEND=true;CCACHE_SLOPPINESS=pch_defines,time_macros;${VELTRA_CCACHE}")
  set(CMAKE_CXX_COMPILER_LAUNCHER "${CMAKE_C_COMPILER_LAUNCHER}")
endif()

# GCC collects its garbage from a heap of 1 GB on (instead of its default of a few hundred MB, doubling after
# each collection): most files then compile without a collection, about 7 % less compile time for 15 % more
# memory per compiler.
add_compile_options($<$<CXX_COMPILER_ID:GNU>:--param=ggc-min-expand=100>
                    $<$<CXX_COMPILER_ID:GNU>:--param=ggc-min-heapsize=1048576>)

# Keep absolute source paths out of the objects so another clone hits the same cache entries.
add_compile_options("-ffile-prefix-map=${CMAKE_SOURCE_DIR}=.")

set(VELTRA_WARNINGS -Wall -Wextra)
# GCC 12's optimiser reports overlapping copies inside std::string concatenation that cannot happen (a known false
# positive of its -Wrestrict); optimised builds turn that one warning off.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND VELTRA_WARNINGS $<$<NOT:$<CONFIG:Debug>>:-Wno-restrict>)
endif()

# Boost's property-tree JSON parser still includes the old bind header, which prints a deprecation note on every
# file that reads or writes JSON; keeping its global placeholders (the behaviour the header has always had) silences it.
add_compile_definitions(BOOST_BIND_GLOBAL_PLACEHOLDERS)

# Static libraries are thin archives: they name their objects instead of holding a second copy of them, which
# halves the size of a build folder (the sanitizer builds' objects are large).
foreach(language C CXX)
  set(CMAKE_${language}_ARCHIVE_CREATE "<CMAKE_AR> qcT <TARGET> <LINK_FLAGS> <OBJECTS>")
  set(CMAKE_${language}_ARCHIVE_APPEND "<CMAKE_AR> qT <TARGET> <LINK_FLAGS> <OBJECTS>")
endforeach()

# LLVM's linker links the large test programs several times faster than the default one.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld VELTRA_HAVE_LLD)
if(VELTRA_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

if(VELTRA_SANITIZE STREQUAL "address")
  # Line tables are enough for the sanitizers' stack traces and make the objects and links much smaller; a
  # debug level chosen on the command line is kept.
  foreach(language C CXX)
    if(CMAKE_${language}_FLAGS_DEBUG STREQUAL "-g")
      set(CMAKE_${language}_FLAGS_DEBUG "-g1")
    endif()
  endforeach()
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # The sanitizers' records hold millions of pointers; a position-dependent program needs no relocation of them
  # at every start, which halves the start-up of a test program. (ThreadSanitizer needs position-independent
  # programs, so the thread configuration keeps them.)
  add_link_options($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>)
elseif(VELTRA_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(VELTRA_SANITIZE STREQUAL "fuzzer")
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(NOT VELTRA_SANITIZE STREQUAL "")
  message(FATAL_ERROR "VELTRA_SANITIZE must be empty, 'address', 'thread' or 'fuzzer'")
endif()
