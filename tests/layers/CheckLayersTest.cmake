# Runs cmake/CheckLayers.cmake over small source trees, one file each, and fails unless every include the
# layers forbid is refused with its reason and every allowed one passes.
#   cmake -DCHECK_SCRIPT=.../cmake/CheckLayers.cmake -DWORK_DIR=... -P CheckLayersTest.cmake
cmake_minimum_required(VERSION 3.25)

# Each case: the file's path in src/, the line it holds, and the reason the check must give ("passes" for an allowed one).
set(cases
    "src/rules/Tray.h|#include \"pieces/BlockControl.h\"|the rules include"
    "src/rules/Tray.h|#include \"platform/Engine.h\"|the rules include"
    "src/rules/Tray.h|#include \"editor/LevelCreator.h\"|the rules include"
    "src/rules/Tray.h|#include \"scenes/GameScene.h\"|the rules include"
    "src/rules/Tray.cpp|#include <SDL2/SDL.h>|includes SDL"
    "src/rules/Tray.cpp|#include \"rules/Level.h\"\n#include \"platform/Result.h\"\n#include \"platform/ParseInteger.h\"\n#include \"platform/Calendar.h\"\n#include \"state/ObjectStream.h\"\n#include \"pieces/Block.h\"|passes"
    "src/board/Grid.cpp|#include <SDL2/SDL.h>|includes SDL"
    "src/board/Grid.cpp|SDL_Rect rect{}|uses SDL"
    "src/board/Grid.cpp|#include \"rules/Level.h\"\n#include \"platform/Engine.h\"\n#include \"pieces/BlockControl.h\"|passes"
    "src/pieces/Piece.cpp|#include \"editor/LevelCreator.h\"|the game includes the editor"
    "src/state/Game.cpp|#include \"screens/UIControl.h\"|the state components include screens"
    "src/state/Game.cpp|#include \"board/GridControl.h\"|the state components include board"
    "src/pieces/Piece.cpp|#include \"board/GridControl.h\"|the pieces components include board"
    "src/pieces/Piece.cpp|#include \"input/CameraControl.h\"|the pieces components include input"
    "src/ads/Ads.cpp|#include \"screens/UIControl.h\"|the ads components include screens"
    "src/state/Game.cpp|#include \"state/ObjectStream.h\"\n#include \"pieces/Block.h\"\n#include \"rules/Level.h\"|passes"
    "src/board/Grid.cpp|#include \"state/GameControl.h\"\n#include \"pieces/BlockLoader.h\"\n#include \"input/InputControl.h\"\n#include \"ads/AdControl.h\"\n#include \"screens/UIControl.h\"|passes"
    "src/editor/Editor.cpp|#include \"scenes/GameScene.h\"|the editor includes a scene"
    "src/editor/Editor.cpp|#include \"pieces/BlockControl.h\"\n#include \"rules/Level.h\"|passes"
    "src/platform/Engine.cpp|#include \"rules/Level.h\"|the engine layer includes a game header")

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
  foreach(folder platform rules state pieces input ads screens board editor scenes)
    file(MAKE_DIRECTORY ${root}/src/${folder})
  endforeach()
  file(WRITE ${root}/${path} "${line}\n")
  file(WRITE ${root}/files.txt "${root}/${path}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${root} -DFILE_LIST=${root}/files.txt
                          -DSTAMP=${root}/stamp -P ${CHECK_SCRIPT}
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
