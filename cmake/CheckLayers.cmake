# Refuses the build when a source reaches across the layers in a way the include roots cannot stop:
#   - SDL (an SDL header, or an SDL_ name in code) anywhere but the SDL backend, its tests and the programs;
#   - a game header (any folder of src/ but platform/, the scenes too) included from src/platform/;
#   - the engine layer including a backend, or one backend the other; the game including a scene;
#   - the rules including the engine (but for the value headers under both), a component, the editor or a
#     scene; the components including the editor; the editor including a scene;
#   - a component folder including one above it in the components' order (component_order below), so the
#     game's folders never include each other both ways.
# Run by the build (the dogbed_layer_check target) as: cmake -DSOURCE_DIR=... -DFILE_LIST=... -DSTAMP=... -P
cmake_minimum_required(VERSION 3.25)

set(sdl_allowed "^(src/platform/sdl|apps|tests/platform/sdl)/")
# Every folder of src/ but the engine's is the game's (the scenes included), so a new subsystem is covered.
file(GLOB src_entries LIST_DIRECTORIES true RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/*)
set(game_list)
foreach(entry IN LISTS src_entries)
  if(IS_DIRECTORY ${SOURCE_DIR}/src/${entry} AND NOT entry STREQUAL "platform")
    list(APPEND game_list ${entry})
  endif()
endforeach()
# The component folders are the game's but the rules, the editor and the scenes.
set(component_list ${game_list})
list(REMOVE_ITEM component_list scenes editor rules)
list(JOIN game_list "|" game_folders)
list(JOIN component_list "|" component_folders)
# The component folders from the bottom up: each includes only those before it. The game's state is the hub
# every component reaches (the game controller); the board conducts a level over the pieces, the input, the
# ads and the screens. A folder not listed here is not ordered.
set(component_order state pieces input ads screens board)
# The object stream codec stands alone below the components, wherever its files lie.
set(codec_files "^(state/ObjectStream[^/]*|pieces/Block)\\.h$")
# What the rules may include from outside themselves: the value headers under every layer, and the codec.
set(rules_may_include "^(rules/|platform/(Result|ParseInteger|Calendar)\\.h$|state/ObjectStream[^/]*\\.h$|pieces/Block\\.h$)")
# Path of the including file -> includes it may not have.
set(rule_paths
    "^src/platform/"
    "^src/platform/[^/]+$"
    "^src/platform/headless/"
    "^src/platform/sdl/"
    "^src/(${component_folders})/"
    "^src/editor/")
set(rule_includes
    "^(${game_folders})/"
    "^platform/(sdl|headless)/"
    "^platform/sdl/"
    "^platform/headless/"
    "^(scenes|editor|platform/sdl|platform/headless)/"
    "^(scenes|platform/sdl|platform/headless)/")
set(rule_reasons
    "the engine layer includes a game header"
    "the engine layer includes a backend"
    "the headless backend includes the SDL backend"
    "the SDL backend includes the headless backend"
    "the game includes the editor, a scene or a backend"
    "the editor includes a scene or a backend")

file(STRINGS ${FILE_LIST} files)
set(faults)
foreach(file IN LISTS files)
  file(RELATIVE_PATH relative ${SOURCE_DIR} ${file})
  file(READ ${file} text)
  # Line comments may name SDL freely; strings are left alone (an include cannot hide in one).
  string(REGEX REPLACE "//[^\n]*" "" code "\n${text}")

  if(NOT relative MATCHES "${sdl_allowed}")
    if(code MATCHES "#[ \t]*include[ \t]*[<\"](SDL2/)?SDL[^>\"]*[>\"]")
      list(APPEND faults "${relative}: includes SDL (${CMAKE_MATCH_0}), which only the SDL backend and the programs may")
    elseif(code MATCHES "[^A-Za-z0-9_](SDL_[A-Za-z][A-Za-z0-9_]*)")
      list(APPEND faults "${relative}: uses SDL (${CMAKE_MATCH_1}), which only the SDL backend and the programs may")
    endif()
  endif()

  string(REGEX MATCHALL "#[ \t]*include[ \t]*\"[^\"]+\"" includes "${code}")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE ".*\"([^\"]+)\"" "\\1" header "${line}")
    set(index 0)
    foreach(path_rule IN LISTS rule_paths)
      list(GET rule_includes ${index} include_rule)
      if(relative MATCHES "${path_rule}" AND header MATCHES "${include_rule}")
        list(GET rule_reasons ${index} reason)
        list(APPEND faults "${relative}: ${reason} (\"${header}\")")
      endif()
      math(EXPR index "${index} + 1")
    endforeach()
    if(NOT header MATCHES "${codec_files}")
      string(REGEX REPLACE "^src/([^/]+)/.*" "\\1" from_folder "${relative}")
      string(REGEX REPLACE "/.*" "" to_folder "${header}")
      list(FIND component_order "${from_folder}" from_rank)
      list(FIND component_order "${to_folder}" to_rank)
      if(from_rank GREATER -1 AND to_rank GREATER from_rank)
        list(JOIN component_order " < " order_text)
        list(APPEND faults "${relative}: the ${from_folder} components include ${to_folder}, which lies above them (${order_text}) (\"${header}\")")
      endif()
    endif()
    if(relative MATCHES "^src/rules/" AND NOT header MATCHES "${rules_may_include}")
      list(APPEND faults "${relative}: the rules include the engine, a component, the editor or a scene (\"${header}\")")
    endif()
  endforeach()
endforeach()

if(faults)
  list(REMOVE_DUPLICATES faults)
  list(JOIN faults "\n  " message)
  message(FATAL_ERROR "Layer check failed:\n  ${message}")
endif()
file(TOUCH ${STAMP})
