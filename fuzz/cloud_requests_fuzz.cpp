// The saves service's readers of what a client sends: the request bodies, the bearer header, names,
// transfer codes, base64 and Accept-Encoding. The first byte picks the reader, the rest is its input.
#include "cloud/Requests.h"
#include "cloud/Secrets.h"
#include "cloud/SiteFiles.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (dogbed::cloud::InitSecrets(), true);
    (void)ready;
    if (size == 0) return 0;
    std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
    using namespace dogbed::cloud;
    switch (data[0] % 6) {
        case 0: {
            auto parsed = ParseSaveWrite(input, "SAVE_DATA");
            if (auto* write = std::get_if<SaveWrite>(&parsed)) {
                // What was taken must go back out as the same base64 the client could have sent.
                if (FromBase64(ToBase64(write->record)) != write->record) __builtin_trap();
            }
            break;
        }
        case 1: {
            auto parsed = ParseSessionRequest(input);
            if (auto* code = std::get_if<std::string>(&parsed)) {
                if (CanonicalTransferCode(*code) != *code) __builtin_trap();
            }
            break;
        }
        case 2:
            (void)ParseAchievementProgress(input);
            break;
        case 3:
            (void)BearerToken(input);
            (void)IsSaveName(input);
            (void)IsAchievementId(input);
            break;
        case 4:
            if (auto bytes = FromBase64(input)) {
                if (ToBase64(*bytes) != input) __builtin_trap();
            }
            break;
        default:
            (void)SiteFiles::Accepts(input, "br");
            break;
    }
    return 0;
}
