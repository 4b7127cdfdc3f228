# Our own code builds warning-free; outside headers are included as system headers.
function(tessera_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror -Wno-missing-field-initializers
    # g++ 12's optimiser reports out-of-bounds copies inside std::string that cannot happen, and
    # (optimised builds only) uninitialised members of an engaged std::optional<std::vector>; they
    # stay visible as warnings but do not fail the build.
    $<$<CXX_COMPILER_ID:GNU>:-Wno-error=array-bounds -Wno-error=stringop-overflow -Wno-error=restrict>
    $<$<AND:$<CXX_COMPILER_ID:GNU>,$<CONFIG:RelWithDebInfo,Release>>:-Wno-error=maybe-uninitialized>)
endfunction()

# Adds a library target made of every source under src/<folder...>.
function(tessera_library target)
  cmake_parse_arguments(ARG "" "" "FOLDERS;LINK;PCH" ${ARGN})
  set(sources)
  foreach(folder IN LISTS ARG_FOLDERS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
         "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp")
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    # A layer with no code yet still is a library, so the layers above can link it.
    set(placeholder "${CMAKE_CURRENT_BINARY_DIR}/${target}_placeholder.cpp")
    file(WRITE "${placeholder}" "// ${target} has no sources yet\n")
    set(sources "${placeholder}")
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${target} PUBLIC ${ARG_LINK})
  tessera_warnings(${target})
  if(ARG_PCH)
    tessera_shared_pch(${target} TESSERA_LIBRARY_PCH ${ARG_PCH})
  endif()
endfunction()

# Precompiles HEADERS once per group: the first target of the group builds the header and, with
# g++, the others reuse it, which saves a compile and over a hundred megabytes per target. Every
# target of a group must ask for the same headers. clang refuses a header built with other macros
# on the command line, so there each target keeps its own.
function(tessera_shared_pch target group)
  get_property(owner GLOBAL PROPERTY ${group})
  if(owner AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_precompile_headers(${target} REUSE_FROM ${owner})
  else()
    target_precompile_headers(${target} PRIVATE ${ARGN})
    if(NOT owner)
      set_property(GLOBAL PROPERTY ${group} ${target})
    endif()
  endif()
endfunction()
