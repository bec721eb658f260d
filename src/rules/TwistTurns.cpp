// TwistTurns: start turns drawn from a hash of the level, among the turns that look unsolved.
#include "rules/TwistTurns.h"

#include <cmath>

#include "rules/PieceKinds.h"

namespace dogbed {
namespace {

// Chooses a start turn for each piece of a twist level by hashing the bed and the piece's own
// record, so the same level gives the same tray. StartTurn filters the four turns by shape key and
// lets the hash pick one; TrayOf applies this to the twist set alone.
uint64_t Mix(uint64_t h, uint64_t value) {
    h ^= value + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    h *= 0xBF58476D1CE4E5B9ull;
    return h ^ (h >> 31);
}

// The level's bed and the record's own place: nothing that depends on the order of the records.
uint64_t HashOf(const GridString& grid, const Block& b) {
    uint64_t h = Mix(0, static_cast<uint64_t>(grid.columns * 64 + grid.rows));
    for (int32_t cell : grid.blocked) h = Mix(h, static_cast<uint64_t>(cell));
    h = Mix(h, static_cast<uint64_t>(b.type));
    h = Mix(h, static_cast<uint64_t>(NormalizedRotation(b.rotation)));
    // Doubling before rounding keeps half-unit places apart: 1.5 gives 3 and 2 gives 4.
    h = Mix(h, static_cast<uint64_t>(std::lround(b.xPos * 2.0f)));
    h = Mix(h, static_cast<uint64_t>(std::lround(b.yPos * 2.0f)));
    return h;
}

}  // namespace

int32_t StartTurn(const GridString& grid, std::span<const Block> pieces, size_t index) {
    const Block& piece = pieces[index];
    if (!IsPieceKind(piece.type)) return piece.rotation;
    const uint64_t own = ShapeKey(piece.type, piece.rotation);
    std::vector<int32_t> unlikeOwn, unlikeAll;
    for (int32_t r = 0; r < 4; ++r) {
        const uint64_t key = ShapeKey(piece.type, r);
        // Skips turns that look like the solution; if all four do, the piece keeps its rotation.
        if (key == own) continue;
        unlikeOwn.push_back(r);
        bool likeAnother = false;
        for (const Block& other : pieces) {
            likeAnother |= other.type == piece.type && ShapeKey(other.type, other.rotation) == key;
        }
        if (!likeAnother) unlikeAll.push_back(r);
    }
    // Prefers turns unlike the solved turn of any piece of this kind, but settles for unlike its
    // own.
    const std::vector<int32_t>& choices = unlikeAll.empty() ? unlikeOwn : unlikeAll;
    if (choices.empty()) return piece.rotation;
    return choices[HashOf(grid, piece) % choices.size()];
}

std::vector<Block> StartingTray(const GridString& grid, std::span<const Block> pieces) {
    std::vector<Block> out(pieces.begin(), pieces.end());
    // Reads the untouched input, so turns already chosen cannot influence later ones.
    for (size_t i = 0; i < pieces.size(); ++i) out[i].rotation = StartTurn(grid, pieces, i);
    return out;
}

std::vector<Block> TrayOf(int32_t set, const Level& level) {
    if (set != kTwistSet) return level.pieces;
    return StartingTray(level.grid, level.pieces);
}

int32_t LookSetOf(int32_t set, const GridString& grid) {
    if (set != kTwistSet) return set;
    const int32_t own = SizeSetOfBoard(grid);
    // A board with no size set of its own, reported as negative, takes the look of set 2.
    return own >= 0 ? own : 2;
}

}  // namespace dogbed
