// libFuzzer target for the grid string parser. Beyond crashes: a string that parses names only cells of
// its board, and writes back to a string that parses to the same board.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "rules/BoardGeometry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    dogbed::Result<dogbed::GridString> grid = dogbed::ParseGridString(text);
    if (!grid) {
        if (grid.error().message.empty()) std::abort();
        return 0;
    }
    for (int32_t index : grid->blocked) {
        if (index < 0 || index >= grid->cellCount()) std::abort();
    }
    if (dogbed::ParseGridString(dogbed::FormatGridString(*grid)).get() != *grid) std::abort();
    return 0;
}
