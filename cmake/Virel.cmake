# Shared compile settings and the one-library-per-top-folder helper.

add_library(virel_options INTERFACE)
target_compile_options(virel_options INTERFACE -Wall -Wextra -Wno-unused-parameter)
# Everything lives in one shared runtime and nothing replaces its functions from outside: calls
# inside it may then be made directly, and inlined, instead of through the symbol table.
target_compile_options(virel_options INTERFACE -fno-semantic-interposition)
target_include_directories(virel_options INTERFACE ${CMAKE_SOURCE_DIR})
if(VIREL_SANITIZE)
  target_compile_options(virel_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(virel_options INTERFACE -fsanitize=address,undefined)
endif()

# virel_add_library(NAME DIR <dir> [DEPS ...] [EXCLUDE <regex>...]): every .cpp below DIR (but those
# matching an EXCLUDE expression) goes into one object library.
# Object libraries keep the self-registering component factories: a static archive would let
# the linker drop the files that nothing references by name.
function(virel_add_library name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${ARG_DIR}/*.cpp")
  foreach(pattern ${ARG_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "${pattern}")
  endforeach()
  if(sources)
    add_library(${name} OBJECT ${sources})
    target_link_libraries(${name} PUBLIC virel_options ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE virel_options ${ARG_DEPS})
  endif()
endfunction()
