# One folder, one library: dogbed_library(NAME) in a folder's CMakeLists.txt makes a static library of the
# folder's *.cpp and *.h (globbed, so a new file needs no CMake edit); the folder then says what it links.
function(dogbed_library target)
  file(GLOB files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${target} STATIC ${files})
  set_property(GLOBAL APPEND PROPERTY DOGBED_LIBRARIES ${target})
endfunction()

# Our libraries that `target` links, directly or through others.
function(dogbed_linked_libraries target out)
  get_property(ours GLOBAL PROPERTY DOGBED_LIBRARIES)
  set(found)
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue current)
    get_target_property(links ${current} LINK_LIBRARIES)
    foreach(link IN LISTS links)
      if(link IN_LIST ours AND NOT link IN_LIST found)
        list(APPEND found ${link})
        list(APPEND queue ${link})
      endif()
    endforeach()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Once every library stands, two checks in every build:
# - each library is linked whole into a do-nothing program with only what it links, so a call into a library
#   above it (a declaration written out by hand) fails here rather than in whichever program links both
#   (not in the browser build, whose links are slow and would check nothing the native builds do not);
# - the layer check: a source includes headers only of its own library and those it links, which the link
#   cannot see when the header has no code behind it; and SDL only in the SDL backend, the page and the
#   programs. Its map, one library a line: "folder=folder of a linked library;...".
function(dogbed_check_libraries)
  get_property(ours GLOBAL PROPERTY DOGBED_LIBRARIES)
  set(main ${PROJECT_BINARY_DIR}/link_check_main.cpp)
  file(WRITE ${main} "// Links one library whole with what it links and nothing else; never run.\nint main() { return 0; }\n")
  set(map)
  foreach(library IN LISTS ours)
    if(NOT EMSCRIPTEN)
      add_executable(${library}_link_check ${main})
      target_link_libraries(${library}_link_check PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${library}>")
    endif()
    dogbed_linked_libraries(${library} linked)
    get_target_property(folder ${library} SOURCE_DIR)
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${folder})
    set(seen)
    foreach(below IN LISTS linked)
      get_target_property(below_folder ${below} SOURCE_DIR)
      file(RELATIVE_PATH below_folder ${PROJECT_SOURCE_DIR} ${below_folder})
      list(APPEND seen ${below_folder})
    endforeach()
    list(JOIN seen "," seen)
    string(APPEND map "${folder}=${seen}\n")
  endforeach()
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/layer_check_map.txt CONTENT "${map}")
  file(GLOB_RECURSE checked CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/src/*.h ${PROJECT_SOURCE_DIR}/src/*.cpp ${PROJECT_SOURCE_DIR}/apps/*.h
       ${PROJECT_SOURCE_DIR}/apps/*.cpp ${PROJECT_SOURCE_DIR}/tests/*.h ${PROJECT_SOURCE_DIR}/tests/*.cpp
       ${PROJECT_SOURCE_DIR}/bench/*.cpp ${PROJECT_SOURCE_DIR}/fuzz/*.cpp)
  list(JOIN checked "\n" checked_list)
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/layer_check_files.txt CONTENT "${checked_list}\n")
  add_custom_command(
    OUTPUT ${PROJECT_BINARY_DIR}/layer_check.stamp
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DFILE_LIST=${PROJECT_BINARY_DIR}/layer_check_files.txt
            -DLIBRARY_MAP=${PROJECT_BINARY_DIR}/layer_check_map.txt -DSTAMP=${PROJECT_BINARY_DIR}/layer_check.stamp
            -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake
    DEPENDS ${checked} ${PROJECT_BINARY_DIR}/layer_check_map.txt ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake
    COMMENT "Checking the layers"
    VERBATIM)
  add_custom_target(dogbed_layer_check ALL DEPENDS ${PROJECT_BINARY_DIR}/layer_check.stamp)
endfunction()
