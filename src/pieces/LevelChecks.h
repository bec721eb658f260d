// What the game checks of its level sets as it loads them: odd bytes after a set's stream and levels whose
// dogs, each at its solution point, do not cover exactly the free cells of the bed. Both are logged only.
#pragma once

#include <optional>
#include <string>

#include "board/BoardGeometry.h"
#include "state/ObjectStream.h"

namespace dogbed {

// Nothing when they do; otherwise the first thing wrong: a piece of no known kind, one whose point is not
// on a cell centre, a cell off the bed, on a blocked cell or under another dog, or a free cell left bare.
// Works on beds of any size (the level tools' bitboards stop at 64 cells).
std::optional<std::string> FitProblem(const GridString& grid, const PieceSet& pieces);

// Logs that a level set asset has `count` bytes after its stream (nothing when there are none): they are
// not read, but a file that was cut or overwritten elsewhere often shows this way.
void WarnOfTrailingBytes(const std::string& asset, size_t count);

}  // namespace dogbed
