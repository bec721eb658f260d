// Benchmarks of the level tools: the uniqueness check, set generation, the checker, a pentomino count and
// the daily level.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "codec/ObjectStream.h"
#include "editor/LevelFolder.h"
#include "rules/DailyLevel.h"
#include "rules/ExactCover.h"
#include "rules/Generator.h"
#include "rules/LevelCheck.h"
#include "rules/LevelSearch.h"
#include "rules/PieceKinds.h"
#include "rules/TraySpread.h"

namespace dogbed {
namespace {

const std::filesystem::path kShipped = std::filesystem::path(DOGBED_SOURCE_DIR) / "assets" / "levels";

std::vector<Level> ShippedSet(int32_t set) {
    std::vector<std::string> problems;
    return ReadLevelSet(kShipped, set, problems);
}

// Seconds per level summed over a benchmark's rounds, reported as the mean per level and the slowest
// level's own mean.
class PerLevelTimes {
  public:
    explicit PerLevelTimes(size_t levels) : seconds_(levels, 0.0) {}

    template <typename Work>
    void Time(size_t level, Work&& work) {
        const auto start = std::chrono::steady_clock::now();
        work();
        seconds_[level] += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    void Report(benchmark::State& state, int64_t rounds) const {
        double total = 0;
        for (double s : seconds_) total += s;
        const auto runs = static_cast<double>(rounds);
        state.counters["mean_us"] = total / (static_cast<double>(seconds_.size()) * runs) * 1e6;
        state.counters["worst_us"] = *std::max_element(seconds_.begin(), seconds_.end()) / runs * 1e6;
        state.SetItemsProcessed(rounds * static_cast<int64_t>(seconds_.size()));
    }

  private:
    std::vector<double> seconds_;
};

// The daily level of each of the first 1,000 days, made from its date as the game makes it on the
// device: worst_us is the slowest day (its mean over the rounds), which must stay under 50 ms.
void BM_DailyLevelFirst1000Days(benchmark::State& state) {
    constexpr int64_t kDays = 1000;
    const int64_t first = DaysFromCivil(kFirstDailyDate);
    PerLevelTimes times(kDays);
    int64_t rounds = 0;
    for (auto _ : state) {
        for (int64_t d = 0; d < kDays; ++d) {
            times.Time(static_cast<size_t>(d),
                       [&] { benchmark::DoNotOptimize(MakeDailyLevel(CivilFromDays(first + d))); });
        }
        ++rounds;
    }
    times.Report(state, rounds);
}
BENCHMARK(BM_DailyLevelFirst1000Days)->Unit(benchmark::kMillisecond);

// The same for every day of 2027.
void BM_DailyLevel2027(benchmark::State& state) {
    const int64_t first = DaysFromCivil(CivilDate{2027, 1, 1});
    const int64_t days = DaysFromCivil(CivilDate{2028, 1, 1}) - first;
    PerLevelTimes times(static_cast<size_t>(days));
    int64_t rounds = 0;
    for (auto _ : state) {
        for (int64_t d = 0; d < days; ++d) {
            times.Time(static_cast<size_t>(d),
                       [&] { benchmark::DoNotOptimize(MakeDailyLevel(CivilFromDays(first + d))); });
        }
        ++rounds;
    }
    times.Report(state, rounds);
}
BENCHMARK(BM_DailyLevel2027)->Unit(benchmark::kMillisecond);

// The daily puzzle's tray packed with gaps, as the game packs it when the level opens, for every day of 2027
// on a 9:16 and on a 1080 x 2400 screen (the rooms below a 6 x 6 bed the camera shows there).
void BM_DailyTrayPacking2027(benchmark::State& state) {
    const int64_t first = DaysFromCivil(CivilDate{2027, 1, 1});
    const int64_t days = DaysFromCivil(CivilDate{2028, 1, 1}) - first;
    std::vector<std::vector<std::vector<glm::vec3>>> trays;
    for (int64_t d = 0; d < days; ++d) {
        std::vector<std::vector<glm::vec3>>& tray = trays.emplace_back();
        for (const Block& b : MakeDailyLevel(CivilFromDays(first + d)).pieces)
            tray.push_back(PieceCellOffsets(b.type, b.rotation));
    }
    const TrayBox bed{-3.29f, 3.29f, -3.49f, 3.29f};
    const float tall = static_cast<float>(state.range(0)) == 1 ? 2.22f : 0.0f;
    const TrayRoom room{{-5.0f, 5.0f, -10.06f - tall, bed.bottom}, bed, false, tall};
    PerLevelTimes times(trays.size());
    int64_t rounds = 0;
    for (auto _ : state) {
        for (size_t d = 0; d < trays.size(); ++d)
            times.Time(d, [&] { benchmark::DoNotOptimize(PackWithGaps(room, trays[d])); });
        ++rounds;
    }
    times.Report(state, rounds);
}
BENCHMARK(BM_DailyTrayPacking2027)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The uniqueness check as the checker and the generator call it (count to 2, building the problem
// included) over every shipped 6 x 6 level.
void BM_UniqueCheckHardSet(benchmark::State& state) {
    const std::vector<Level> levels = ShippedSet(2);
    if (levels.size() != 300) {
        state.SkipWithError("the shipped hard set does not read");
        return;
    }
    // A quick answer only counts if it is the right one.
    for (const Level& level : levels) {
        if (CountSolutions(level, 2) != 1) {
            state.SkipWithError("a shipped level is not found unique");
            return;
        }
    }
    PerLevelTimes times(levels.size());
    int64_t rounds = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < levels.size(); ++i)
            times.Time(i, [&] { benchmark::DoNotOptimize(CountSolutions(levels[i], 2)); });
        ++rounds;
    }
    times.Report(state, rounds);
}
BENCHMARK(BM_UniqueCheckHardSet)->Unit(benchmark::kMillisecond);

// The same with the first solution turned back into records, as `levelkit solve` asks for it.
void BM_SolveHardSet(benchmark::State& state) {
    const std::vector<Level> levels = ShippedSet(2);
    PerLevelTimes times(levels.size());
    int64_t rounds = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < levels.size(); ++i)
            times.Time(i, [&] { benchmark::DoNotOptimize(SolveLevel(levels[i], 2).count); });
        ++rounds;
    }
    times.Report(state, rounds);
}
BENCHMARK(BM_SolveHardSet)->Unit(benchmark::kMillisecond);

// Its two parts: building each level's search (choosing the board's symmetry, laying out the pieces)...
void BM_UniqueCheckHardSetBuildOnly(benchmark::State& state) {
    const std::vector<Level> levels = ShippedSet(2);
    PerLevelTimes times(levels.size());
    int64_t rounds = 0;
    LevelSearch search;
    for (auto _ : state) {
        for (size_t i = 0; i < levels.size(); ++i)
            times.Time(i, [&] { benchmark::DoNotOptimize(search.Load(levels[i])); });
        ++rounds;
    }
    times.Report(state, rounds);
}
BENCHMARK(BM_UniqueCheckHardSetBuildOnly)->Unit(benchmark::kMillisecond);

// ...and the count with every level's search built beforehand.
void BM_UniqueCheckHardSetSearchOnly(benchmark::State& state) {
    const std::vector<Level> levels = ShippedSet(2);
    std::vector<LevelSearch> searches(levels.size());
    for (size_t i = 0; i < levels.size(); ++i) {
        if (!searches[i].Load(levels[i])) {
            state.SkipWithError("a shipped level does not fit the quick search");
            return;
        }
    }
    PerLevelTimes times(levels.size());
    int64_t rounds = 0;
    uint64_t nodes = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < levels.size(); ++i) {
            times.Time(i, [&] { benchmark::DoNotOptimize(searches[i].Count(2)); });
            nodes += searches[i].nodes();
        }
        ++rounds;
    }
    times.Report(state, rounds);
    state.counters["nodes"] = static_cast<double>(nodes) / static_cast<double>(levels.size() * rounds);
}
BENCHMARK(BM_UniqueCheckHardSetSearchOnly)->Unit(benchmark::kMillisecond);

// The search the grades come from (lowest empty cell first, no pruning), building included.
void BM_DifficultyNodesHardSet(benchmark::State& state) {
    const std::vector<Level> levels = ShippedSet(2);
    PerLevelTimes times(levels.size());
    int64_t rounds = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < levels.size(); ++i)
            times.Time(i, [&] { benchmark::DoNotOptimize(DifficultyNodes(levels[i])); });
        ++rounds;
    }
    times.Report(state, rounds);
}
BENCHMARK(BM_DifficultyNodesHardSet)->Unit(benchmark::kMillisecond);

// A whole graded set from its seed, compared byte for byte with the shipped files.
void BM_GenerateSet(benchmark::State& state) {
    const auto set = static_cast<int32_t>(state.range(0));
    const Bytes shippedGrids = ReadLevelFile(kShipped / GridFileName(set)).value_or(Bytes{});
    const Bytes shippedBlocks = ReadLevelFile(kShipped / BlockFileName(set)).value_or(Bytes{});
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
BENCHMARK(BM_GenerateSet)->Arg(0)->Arg(1)->Arg(2)->Arg(kTwistSet)->Iterations(1)->Unit(benchmark::kSecond);

// The uniqueness check of every Twist level with every dog free to turn (the general exact cover search
// with four shapes per kind), as the checker and the generator run it.
void BM_UniqueCheckTwistSetFreeTurns(benchmark::State& state) {
    const std::vector<Level> levels = ShippedSet(kTwistSet);
    PerLevelTimes times(levels.size());
    int64_t rounds = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < levels.size(); ++i)
            times.Time(i, [&] { benchmark::DoNotOptimize(CountSolutions(levels[i], 2, Turns::kFree)); });
        ++rounds;
    }
    times.Report(state, rounds);
}
BENCHMARK(BM_UniqueCheckTwistSetFreeTurns)->Unit(benchmark::kMillisecond);

// The checker on all 1,200 shipped levels.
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
