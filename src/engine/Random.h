// The shared random generator that gameplay draws from, and independent streams for cosmetic effects.
#pragma once

#include <cstdint>

namespace dogbed {

// A small, fast generator (PCG32) whose sequence is the same on every platform for a seed, so a seed
// reproduces a board's random choices in tests.
class RandomStream {
  public:
    explicit RandomStream(uint64_t seed = 0x853c49e6748fea9bULL) { Seed(seed); }
    void Seed(uint64_t seed);
    uint32_t NextU32();
    // An int in [min, maxExclusive); min when the range is empty.
    int Range(int min, int maxExclusive);
    // A float in [min, max], both ends included.
    float Range(float min, float max);
    float Value01();

  private:
    uint64_t state_ = 0;
    uint64_t inc_ = 0;
};

// The one generator the game's rules share.
class Random {
  public:
    static void Seed(uint64_t seed) { Shared().Seed(seed); }
    static int Range(int min, int maxExclusive) { return Shared().Range(min, maxExclusive); }
    static float Range(float min, float max) { return Shared().Range(min, max); }
    static RandomStream& Shared();
};

}  // namespace dogbed
