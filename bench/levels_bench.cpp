// Benchmarks of the level tools: the uniqueness check, set generation, the checker and a pentomino count.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "state/ObjectStream.h"
#include "tools/ExactCover.h"
#include "tools/Generator.h"
#include "tools/LevelCheck.h"

namespace dogbed {
namespace {

const std::filesystem::path kShipped = std::filesystem::path(DOGBED_SOURCE_DIR) / "assets" / "levels";

std::vector<Level> ShippedSet(int32_t set) {
    std::vector<uint8_t> grids, blocks;
    ReadFileBytes(kShipped / GridFileName(set), grids);
    ReadFileBytes(kShipped / BlockFileName(set), blocks);
    const auto gridList = ObjectStream::ReadGridList(grids);
    const auto blockList = ObjectStream::ReadBlockList(blocks);
    std::vector<Level> levels;
    if (!gridList || !blockList) return levels;
    for (size_t i = 0; i < gridList.value->size(); ++i) {
        Level level{ParseGridString(*(*gridList.value)[i]), {}};
        for (const auto& b : *(*blockList.value)[i]) level.pieces.push_back(*b);
        levels.push_back(level);
    }
    return levels;
}

// The uniqueness check (count to 2, building the problem included) over every shipped 6 x 6 level.
// Counters: the mean per level, and the slowest level's own mean over the run.
void BM_UniqueCheckHardSet(benchmark::State& state) {
    const std::vector<Level> levels = ShippedSet(2);
    if (levels.size() != 300) {
        state.SkipWithError("the shipped hard set does not read");
        return;
    }
    std::vector<double> seconds(levels.size(), 0.0);
    int64_t rounds = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < levels.size(); ++i) {
            const auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(SolveLevel(levels[i], 2).count);
            seconds[i] += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        ++rounds;
    }
    double total = 0;
    for (double s : seconds) total += s;
    state.counters["mean_us"] = total / static_cast<double>(levels.size() * rounds) * 1e6;
    state.counters["worst_us"] =
        *std::max_element(seconds.begin(), seconds.end()) / static_cast<double>(rounds) * 1e6;
    state.SetItemsProcessed(rounds * static_cast<int64_t>(levels.size()));
}
BENCHMARK(BM_UniqueCheckHardSet)->Unit(benchmark::kMillisecond);

// The same search with each level's problem built beforehand: the count alone.
void BM_UniqueCheckHardSetSearchOnly(benchmark::State& state) {
    const std::vector<Level> levels = ShippedSet(2);
    ExactCover::Options quick;
    quick.chooseScanOrder = true;
    quick.pruneLoneCells = true;
    std::vector<LevelCover> problems;
    for (const Level& level : levels) problems.push_back(CoverOfLevel(level, quick));
    std::vector<double> seconds(problems.size(), 0.0);
    int64_t rounds = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < problems.size(); ++i) {
            const auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(problems[i].cover.Count(2).solutions);
            seconds[i] += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        ++rounds;
    }
    double total = 0;
    for (double s : seconds) total += s;
    state.counters["mean_us"] = total / static_cast<double>(problems.size() * rounds) * 1e6;
    state.counters["worst_us"] =
        *std::max_element(seconds.begin(), seconds.end()) / static_cast<double>(rounds) * 1e6;
}
BENCHMARK(BM_UniqueCheckHardSetSearchOnly)->Unit(benchmark::kMillisecond);

// A whole graded set from its seed, compared byte for byte with the shipped files.
void BM_GenerateSet(benchmark::State& state) {
    const auto set = static_cast<int32_t>(state.range(0));
    std::vector<uint8_t> shippedGrids, shippedBlocks;
    ReadFileBytes(kShipped / GridFileName(set), shippedGrids);
    ReadFileBytes(kShipped / BlockFileName(set), shippedBlocks);
    bool identical = true;
    for (auto _ : state) {
        const std::vector<GeneratedLevel> levels = GenerateSet({set, 1, 300, 0});
        GridList grids;
        BlockList blocks;
        for (const GeneratedLevel& g : levels) {
            grids.push_back(FormatGridString(g.level.grid));
            blocks.push_back(PieceSet(g.level.pieces.begin(), g.level.pieces.end()));
        }
        identical &= ObjectStream::WriteGridList(grids) == shippedGrids;
        identical &= ObjectStream::WriteBlockList(blocks) == shippedBlocks;
    }
    state.counters["identical_to_shipped"] = identical ? 1 : 0;
    if (!identical) state.SkipWithError("seed 1 no longer gives the shipped set");
}
BENCHMARK(BM_GenerateSet)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kSecond);

// The checker on all 900 shipped levels.
void BM_CheckShippedLevels(benchmark::State& state) {
    for (auto _ : state) {
        const std::vector<std::string> problems = CheckLevelFolder(kShipped);
        if (!problems.empty()) state.SkipWithError(problems.front().c_str());
    }
}
BENCHMARK(BM_CheckShippedLevels)->Unit(benchmark::kMillisecond);

// The twelve pentominoes in all their turns and mirrors in the 6 x 10 box: 9,356 tilings.
void BM_PentominoesSixByTen(benchmark::State& state) {
    using Shape = std::vector<glm::ivec2>;
    const std::vector<Shape> bases = {
        {{1, 0}, {2, 0}, {0, 1}, {1, 1}, {1, 2}}, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}},
        {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}}, {{0, 0}, {0, 1}, {1, 1}, {1, 2}, {1, 3}},
        {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}}, {{0, 2}, {1, 2}, {2, 2}, {1, 1}, {1, 0}},
        {{0, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}, {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {2, 0}},
        {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}}, {{0, 1}, {1, 2}, {1, 1}, {1, 0}, {2, 1}},
        {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {1, 0}}, {{0, 0}, {1, 0}, {1, 1}, {1, 2}, {2, 2}},
    };
    std::vector<CoverPiece> pieces;
    for (Shape s : bases) {
        CoverPiece piece;
        for (int mirror = 0; mirror < 2; ++mirror) {
            for (int turn = 0; turn < 4; ++turn) {
                for (glm::ivec2& c : s) c = {c.y, -c.x};
                piece.shapes.push_back(s);
            }
            for (glm::ivec2& c : s) c.x = -c.x;
        }
        pieces.push_back(piece);
    }
    ExactCover::Options options;
    options.pruneRegions = true;
    const ExactCover cover({6, 10, 0}, pieces, options);
    uint64_t solutions = 0;
    for (auto _ : state) solutions = cover.Count(100000).solutions;
    state.counters["solutions"] = static_cast<double>(solutions);
}
BENCHMARK(BM_PentominoesSixByTen)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace dogbed
