// The other components of the game controller's object as the game controller asks things of them: the
// board builds and takes down a level, the piece loader shows a hint, the ad wrapper starts the ad service.
// The controller finds them among its object's components as these (GridControl, BlockLoader, AdControl in
// the game), so it needs no knowledge of the folders above it.
#pragma once

#include <cstdint>

#include "codec/ObjectStream.h"
#include "rules/BoardGeometry.h"

namespace dogbed {

class LevelBuilder {
  public:
    virtual ~LevelBuilder() = default;

    // Builds level `level` of size set `world` (0 to 2), or the board and pieces given; false when it cannot.
    virtual bool LoadLevel(int32_t world, int32_t level) = 0;
    virtual bool LoadLevel(const GridString& grid, const PieceSet& pieces, int32_t world) = 0;
    virtual void UnloadLevel() = 0;
};

class HintGiver {
  public:
    virtual ~HintGiver() = default;

    virtual void ShowHint() = 0;
};

class AdStarter {
  public:
    virtual ~AdStarter() = default;

    virtual void InitializeAdsNoBanner() = 0;
};

}  // namespace dogbed
