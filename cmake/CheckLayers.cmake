# Refuses the build when a source reaches across the libraries in a way their links cannot stop:
#   - a file of a library's folder including a header of a library it does not link (a header with no code
#     behind it would otherwise get through, since every header sits below the one include root src/);
#   - SDL (an SDL header, or an SDL_ name in code) anywhere but the SDL backend, the page, the programs and
#     the SDL backend's tests.
# Run by the build (the dogbed_layer_check target) as:
#   cmake -DSOURCE_DIR=... -DFILE_LIST=... -DLIBRARY_MAP=... -DSTAMP=... -P CheckLayers.cmake
# LIBRARY_MAP holds a line per library, "its folder=folders of the libraries it links, comma-separated".
cmake_minimum_required(VERSION 3.25)

set(sdl_allowed "^(src/backends/sdl|src/backends/web|apps|tests/backends/sdl)/")

file(STRINGS ${LIBRARY_MAP} map_lines)
set(library_folders)
foreach(line IN LISTS map_lines)
  string(REGEX REPLACE "=.*" "" folder "${line}")
  string(REGEX REPLACE "^[^=]*=" "" linked "${line}")
  string(REPLACE "," ";" linked "${linked}")
  list(APPEND library_folders ${folder})
  string(MAKE_C_IDENTIFIER "sees_${folder}" sees)
  set(${sees} ${folder} ${linked})
endforeach()

# The library folder a path (relative to the project) lies in, the deepest one; empty when none.
function(owning_folder path out)
  set(best "")
  foreach(folder IN LISTS library_folders)
    string(LENGTH "${folder}" length)
    string(LENGTH "${best}" best_length)
    string(FIND "${path}" "${folder}/" at)
    if(at EQUAL 0 AND length GREATER best_length)
      set(best ${folder})
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

file(STRINGS ${FILE_LIST} files)
set(faults)
foreach(file IN LISTS files)
  file(RELATIVE_PATH relative ${SOURCE_DIR} ${file})
  file(READ ${file} text)
  # Line comments may name SDL freely; strings are left alone (an include cannot hide in one).
  string(REGEX REPLACE "//[^\n]*" "" code "\n${text}")

  if(NOT relative MATCHES "${sdl_allowed}")
    if(code MATCHES "#[ \t]*include[ \t]*[<\"](SDL2/)?SDL[^>\"]*[>\"]")
      list(APPEND faults "${relative}: includes SDL (${CMAKE_MATCH_0}), which only the SDL backend, the page and the programs may")
    elseif(code MATCHES "[^A-Za-z0-9_](SDL_[A-Za-z][A-Za-z0-9_]*)")
      list(APPEND faults "${relative}: uses SDL (${CMAKE_MATCH_1}), which only the SDL backend, the page and the programs may")
    endif()
  endif()

  owning_folder("${relative}" from)
  if(from STREQUAL "")
    continue()  # the programs, tests, benchmarks and fuzz targets sit on top and may include anything
  endif()
  string(REGEX MATCHALL "#[ \t]*include[ \t]*\"[^\"]+\"" includes "${code}")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE ".*\"([^\"]+)\"" "\\1" header "${line}")
    # Headers are written from an include root: src/, or apps/ for levelkit's.
    owning_folder("src/${header}" to)
    if(to STREQUAL "")
      owning_folder("apps/${header}" to)
    endif()
    string(MAKE_C_IDENTIFIER "sees_${from}" sees)
    if(NOT to STREQUAL "" AND NOT to IN_LIST ${sees})
      list(APPEND faults "${relative}: ${from} includes ${to} (\"${header}\"), which it does not link")
    endif()
  endforeach()
endforeach()

if(faults)
  list(REMOVE_DUPLICATES faults)
  list(JOIN faults "\n  " message)
  message(FATAL_ERROR "Layer check failed:\n  ${message}")
endif()
file(TOUCH ${STAMP})
