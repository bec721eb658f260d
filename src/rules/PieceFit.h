// PieceFit: what the game checks of a level as it loads it: that its dogs, each at its solution point, cover
// exactly the free cells of the bed. What it finds is logged only.
#pragma once

#include <optional>
#include <string>

#include "codec/ObjectStream.h"
#include "rules/BoardGeometry.h"

namespace dogbed {

// Nothing when they do; otherwise the first thing wrong: a piece of no known kind, one whose point is not
// on a cell centre, a cell off the bed, on a blocked cell or under another dog, or a free cell left bare.
// Works on beds of any size (the level tools' bitboards stop at 64 cells).
std::optional<std::string> FitProblem(const GridString& grid, const PieceSet& pieces);

}  // namespace dogbed
