// libFuzzer target for reading piece records onto a bed: the input is a grid string, a newline, then
// records of 16 bytes (kind, x, y as 32-bit floats, turns), as a piece set holds them. Beyond crashes: the
// fit check agrees with the level tools' own check wherever both can judge (beds of up to 64 cells).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "rules/BoardGeometry.h"
#include "rules/Level.h"
#include "rules/PieceFit.h"

namespace {

dogbed::Block RecordAt(const uint8_t* p) {
    dogbed::Block block;
    std::memcpy(&block.type, p, 4);
    std::memcpy(&block.xPos, p + 4, 4);
    std::memcpy(&block.yPos, p + 8, 4);
    std::memcpy(&block.rotation, p + 12, 4);
    return block;
}

// The tools' verdict: every record on whole cells of the board, no two sharing one, blocked cells bare,
// every free cell covered.
bool ToolsSayItFits(const dogbed::GridString& grid, const dogbed::PieceSet& pieces) {
    dogbed::CellMask covered = 0;
    for (const auto& piece : pieces) {
        dogbed::Result<dogbed::CellMask> cells = dogbed::CellsOfBlock(*piece, grid);
        if (!cells || (*cells & covered) != 0) return false;
        covered |= *cells;
    }
    const dogbed::CellMask board =
        grid.cellCount() == 64 ? ~dogbed::CellMask{0} : (dogbed::CellMask{1} << grid.cellCount()) - 1;
    return covered == (board & ~dogbed::BlockedMask(grid));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint8_t* newline = static_cast<const uint8_t*>(std::memchr(data, '\n', size));
    if (!newline) return 0;
    dogbed::Result<dogbed::GridString> parsed =
        dogbed::ParseGridString(std::string_view(reinterpret_cast<const char*>(data), newline - data));
    if (!parsed) return 0;
    const dogbed::GridString& grid = *parsed;
    dogbed::PieceSet pieces;
    for (const uint8_t* p = newline + 1; p + 16 <= data + size; p += 16) pieces.emplace_back(RecordAt(p));
    const bool fits = !dogbed::FitProblem(grid, pieces).has_value();
    if (grid.cellCount() <= 64 && fits != ToolsSayItFits(grid, pieces)) std::abort();
    return 0;
}
