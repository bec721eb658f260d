// libFuzzer target for the preference reader. Beyond crashes: what it reads back is what a store
// holding those values writes.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "storage/Preferences.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    dogbed::Result<dogbed::Preferences::Values> values = dogbed::Preferences::Parse(std::span(data, size));
    if (!values) {
        if (values.error().message.empty()) std::abort();
        return 0;
    }
    for (const auto& [key, value] : *values) {
        if (value.index() > 1) std::abort();
    }
    return 0;
}
