// Speed of the object stream: decoding a size set's piece set list and grid list (made here, and the hard
// set's as shipped), and writing them.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

#include "codec/ObjectStream.h"

namespace dogbed {
namespace {

// 300 levels of 7 pieces from the same generator as the interop helper's "blocks-300" case.
BlockList ThreeHundredLevels() {
    // The seed is carried from level to level, so each piece depends on all those made before it.
    // Changing the loop order or the draws per piece changes the whole data set.
    BlockList sets;
    uint32_t seed = 12345;
    for (int level = 0; level < 300; ++level) {
        PieceSet set;
        for (int i = 0; i < 7; ++i) {
            // Unsigned arithmetic wraps modulo 2^32, which keeps the sequence the same on every
            // run. The first step takes 12345 to 87628868.
            seed = seed * 1664525u + 1013904223u;
            // Shifts bind tighter than the mask, so the two floats come from bits 4 to 6 and 12 to
            // 14. The ranges are 0 to 22, -1.5 to 2, -3.5 to 0 and 0 to 3; seed 87628868 gives
            // {14, 0.5, -0.5, 3}.
            set.push_back(
                Block{static_cast<int32_t>((seed >> 8) % 23), static_cast<float>(seed >> 4 & 7) * 0.5f - 1.5f,
                      -static_cast<float>(seed >> 12 & 7) * 0.5f, static_cast<int32_t>((seed >> 20) % 4)});
        }
        sets.push_back(set);
    }
    return sets;
}

GridList ThreeHundredGrids() {
    GridList grids;
    for (int level = 0; level < 300; ++level) {
        const int size = 4 + level % 3;
        // Level 10 gives "5,5,3,15". The three remainders line up again after 3 * 7 * 11 = 231
        // levels, so level 231 repeats the text of level 0.
        grids.push_back(std::to_string(size) + "," + std::to_string(size) + "," + std::to_string(level % 7) +
                        "," + std::to_string(level % 11 + 5));
    }
    return grids;
}

// The reference writer's own stream of the same 300 levels, with its spare capacity.
std::vector<uint8_t> ReferenceWriterStream() {
    // A file that cannot be opened yields an empty vector, which DecodeBlocks reports as a skipped
    // benchmark.
    std::ifstream in(std::string(DOGBED_SOURCE_DIR) + "/tests/interop/golden/blocks-300.bin",
                     std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void DecodeBlocks(benchmark::State& state, const std::vector<uint8_t>& bytes) {
    if (bytes.empty()) {
        state.SkipWithError("stream not found");
        return;
    }
    size_t blocks = 0;
    for (auto _ : state) {
        auto read = ObjectStream::ReadBlockList(bytes);
        // After SkipWithError the loop must be left at once, hence the return.
        if (!read) {
            state.SkipWithError(read.error().message.c_str());
            return;
        }
        // Reset on each pass so that the counter holds the pieces of one decode, not a running
        // total. A null set counts as zero; the generated levels give 300 * 7 = 2100.
        blocks = 0;
        for (const auto& set : *read) blocks += set ? set->size() : 0;
        benchmark::DoNotOptimize(read);
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
    state.counters["blocks"] = static_cast<double>(blocks);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void BM_ReadBlockList300_OurLayout(benchmark::State& state) {
    // Static, because the library may call this function several times while it settles the
    // iteration count; the stream is encoded once, outside the timed loop.
    static const auto bytes = ObjectStream::WriteBlockList(ThreeHundredLevels());
    DecodeBlocks(state, bytes);
}
BENCHMARK(BM_ReadBlockList300_OurLayout)->Unit(benchmark::kMicrosecond);

void BM_ReadBlockList300_ReferenceLayout(benchmark::State& state) {
    static const auto bytes = ReferenceWriterStream();
    DecodeBlocks(state, bytes);
}
BENCHMARK(BM_ReadBlockList300_ReferenceLayout)->Unit(benchmark::kMicrosecond);

void BM_ReadGridList300(benchmark::State& state) {
    static const auto bytes = ObjectStream::WriteGridList(ThreeHundredGrids());
    for (auto _ : state) {
        auto read = ObjectStream::ReadGridList(bytes);
        benchmark::DoNotOptimize(read);
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ReadGridList300)->Unit(benchmark::kMicrosecond);

const std::vector<uint8_t>& HardSetGrids() {
    // Both hard set benchmarks share this one copy, so the file is read once and they decode
    // identical bytes.
    static const std::vector<uint8_t> bytes = [] {
        std::ifstream in(std::string(DOGBED_SOURCE_DIR) + "/assets/levels/dataGrids2.txt", std::ios::binary);
        return std::vector<uint8_t>{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }();
    return bytes;
}

// The hard set's grid list as the game ships it (300 levels, 8 KB), read as the game reads it (a
// GridTable) or into a GridList (the editor's and the tools').
template <class List>
void ReadHardSetGrids(benchmark::State& state) {
    const std::vector<uint8_t>& bytes = HardSetGrids();
    if (bytes.empty()) return state.SkipWithError("assets/levels/dataGrids2.txt not found");
    size_t levels = 0;
    for (auto _ : state) {
        // List alone selects the decoded form, so the two timings differ only in the container
        // being filled.
        auto read = ObjectStream::Decode<List>(bytes);
        if (!read) return state.SkipWithError(read.error().message.c_str());
        levels = read->value.size();
        benchmark::DoNotOptimize(read);
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
    state.counters["levels"] = static_cast<double>(levels);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
void BM_ReadGridTableHardSet(benchmark::State& state) {
    ReadHardSetGrids<GridTable>(state);
}
BENCHMARK(BM_ReadGridTableHardSet)->Unit(benchmark::kMicrosecond);
void BM_ReadGridListHardSet(benchmark::State& state) {
    ReadHardSetGrids<GridList>(state);
}
BENCHMARK(BM_ReadGridListHardSet)->Unit(benchmark::kMicrosecond);

void BM_WriteBlockList300(benchmark::State& state) {
    static const auto sets = ThreeHundredLevels();
    for (auto _ : state) {
        // The stream is created and destroyed within the loop, so its allocation and release are
        // part of the time.
        auto bytes = ObjectStream::WriteBlockList(sets);
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_WriteBlockList300)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dogbed
