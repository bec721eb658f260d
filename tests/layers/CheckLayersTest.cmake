# Runs cmake/CheckLayers.cmake over small source trees, one file each, with a small map of libraries, and fails
# unless every include the links forbid is refused with its reason and every allowed one passes.
#   cmake -DCHECK_SCRIPT=.../cmake/CheckLayers.cmake -DWORK_DIR=... -P CheckLayersTest.cmake
cmake_minimum_required(VERSION 3.25)

# Each library's folder and the folders of what it links.
set(map
    "src/base="
    "src/rules=src/base"
    "src/engine=src/base"
    "src/backends/sdl=src/engine,src/base"
    "src/game/state=src/engine,src/rules,src/base"
    "src/game/board=src/game/state,src/engine,src/rules,src/base"
    "src/editor=src/game/state,src/engine,src/rules,src/base"
    "src/scenes=src/editor,src/game/board,src/game/state,src/engine,src/rules,src/base"
    "apps/levelkit=src/editor,src/game/state,src/engine,src/rules,src/base")
list(JOIN map "\n" map)

# Each case: the file's path, the line it holds, and the reason the check must give ("passes" for an allowed one).
set(cases
    "src/rules/Tray.h|#include \"engine/Engine.h\"|src/rules includes src/engine"
    "src/rules/Tray.h|#include \"game/state/GameControl.h\"|src/rules includes src/game/state"
    "src/rules/Tray.cpp|#include <SDL2/SDL.h>|includes SDL"
    "src/rules/Tray.cpp|#include \"rules/Level.h\"\n#include \"base/Result.h\"\n#include <vector>|passes"
    "src/game/board/Grid.cpp|SDL_Rect rect{}|uses SDL"
    "src/game/board/Grid.cpp|// SDL_Rect in a comment\n#include \"game/state/GameControl.h\"\n#include \"engine/Engine.h\"|passes"
    "src/game/state/Game.cpp|#include \"game/board/GridControl.h\"|src/game/state includes src/game/board"
    "src/game/state/Game.cpp|#include \"editor/LevelCreator.h\"|src/game/state includes src/editor"
    "src/editor/Editor.cpp|#include \"scenes/GameScene.h\"|src/editor includes src/scenes"
    "src/engine/Engine.cpp|#include \"backends/sdl/SdlApp.h\"|src/engine includes src/backends/sdl"
    "src/backends/sdl/SdlApp.cpp|#include <SDL.h>\n#include \"engine/Engine.h\"|passes"
    "apps/levelkit/Kit.cpp|#include \"levelkit/Kit.h\"\n#include \"editor/LevelFiles.h\"|passes"
    "apps/levelkit/Kit.cpp|#include \"scenes/GameScene.h\"|apps/levelkit includes src/scenes"
    "tests/game/any_test.cpp|#include \"scenes/GameScene.h\"|passes")

set(failures)
set(index 0)
foreach(entry IN LISTS cases)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 path)
  list(GET parts 1 line)
  list(GET parts 2 reason)
  string(REPLACE "\\n" "\n" line "${line}")
  set(root ${WORK_DIR}/case${index})
  file(REMOVE_RECURSE ${root})
  file(WRITE ${root}/${path} "${line}\n")
  file(WRITE ${root}/files.txt "${root}/${path}\n")
  file(WRITE ${root}/map.txt "${map}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${root} -DFILE_LIST=${root}/files.txt
                          -DLIBRARY_MAP=${root}/map.txt -DSTAMP=${root}/stamp -P ${CHECK_SCRIPT}
                  RESULT_VARIABLE status ERROR_VARIABLE output OUTPUT_QUIET)
  if(reason STREQUAL "passes")
    if(NOT status EQUAL 0)
      list(APPEND failures "${path} (${line}) was refused: ${output}")
    endif()
  elseif(status EQUAL 0)
    list(APPEND failures "${path} (${line}) passed; expected: ${reason}")
  else()
    string(FIND "${output}" "${reason}" at)
    if(at EQUAL -1)
      list(APPEND failures "${path} (${line}) was refused without \"${reason}\": ${output}")
    endif()
  endif()
  math(EXPR index "${index} + 1")
endforeach()

if(failures)
  list(JOIN failures "\n  " message)
  message(FATAL_ERROR "Layer check cases failed:\n  ${message}")
endif()
