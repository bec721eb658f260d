# The layers of Dog Bed as libraries that can only see downward.
#
# Each layer gets its own include root: a folder in the build tree holding links to just that layer's
# headers, laid out as in src/ (so code keeps writing "platform/Log.h" or "state/GameControl.h"). A library
# sees only its own root and the roots of what it links, so a header of a layer above it is simply not
# found. SDL's headers come only with the SDL targets. Each layer is also linked whole on its own
# (dogbed_layer_link_check), which refuses a call upward that a hand-written declaration slipped past the
# include roots. The rules the compiler cannot see (<SDL2/SDL.h> is in /usr/include for everyone) are checked
# over the sources by CheckLayers.cmake in every build.

# The sources (*.cpp) and headers (*.h) of a layer: whole folders of src/ (or of ROOT, a folder of the
# project), plus single-file patterns (FILES), less what another layer owns (EXCLUDE). Globbed, so a new
# file in a folder needs no CMake edit.
function(dogbed_layer_files out_sources out_headers)
  cmake_parse_arguments(PARSE_ARGV 2 ARG "" "ROOT" "DIRS;FILES;EXCLUDE")
  if(NOT ARG_ROOT)
    set(ARG_ROOT src)
  endif()
  set(patterns)
  foreach(dir IN LISTS ARG_DIRS)
    list(APPEND patterns ${dir}/*.cpp ${dir}/*.h)
  endforeach()
  list(APPEND patterns ${ARG_FILES})
  list(TRANSFORM patterns PREPEND ${PROJECT_SOURCE_DIR}/${ARG_ROOT}/)
  file(GLOB files CONFIGURE_DEPENDS ${patterns})
  foreach(pattern IN LISTS ARG_EXCLUDE)
    list(FILTER files EXCLUDE REGEX "/${ARG_ROOT}/${pattern}$")
  endforeach()
  set(sources ${files})
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  set(headers ${files})
  list(FILTER headers INCLUDE REGEX "\\.h$")
  set(${out_sources} ${sources} PARENT_SCOPE)
  set(${out_headers} ${headers} PARENT_SCOPE)
endfunction()

# A static library for one layer, with its include root built from its headers.
#   dogbed_layer(dogbed_engine DIRS platform)
#   dogbed_layer(dogbed_stream FILES state/ObjectStream*.cpp state/ObjectStream*.h pieces/Block.h)
#   dogbed_layer(dogbed_levelkit ROOT apps DIRS levelkit)
function(dogbed_layer target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "ROOT" "")
  if(NOT ARG_ROOT)
    set(ARG_ROOT src)
  endif()
  dogbed_layer_files(sources headers ${ARGN})
  set(root ${PROJECT_BINARY_DIR}/layers/${target})
  file(REMOVE_RECURSE ${root})  # links to headers that have gone go with it
  foreach(header IN LISTS headers)
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR}/${ARG_ROOT} ${header})
    get_filename_component(folder ${root}/${relative} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    file(CREATE_LINK ${header} ${root}/${relative} SYMBOLIC)
  endforeach()
  add_library(${target} STATIC ${sources} ${headers})
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# Links every object of the layer's library into a do-nothing program with only what the layer itself links,
# so a call into a layer above it (a declaration written out by hand gets past the include roots) fails the
# build with an undefined reference, here rather than in whichever program happens to link both.
# Not in the browser build, whose links are slow and would check nothing the native builds do not.
function(dogbed_layer_link_check target)
  if(EMSCRIPTEN)
    return()
  endif()
  set(main ${PROJECT_BINARY_DIR}/layers/link_check_main.cpp)
  if(NOT EXISTS ${main})
    file(WRITE ${main} "// Links one layer whole with what it links and nothing else; never run.\nint main() { return 0; }\n")
  endif()
  add_executable(${target}_link_check ${main})
  target_link_libraries(${target}_link_check PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${target}>")
endfunction()
