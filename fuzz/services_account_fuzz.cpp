// libFuzzer target for the simulated services' account.json and session.json. Beyond crashes: the
// account read is one of the three answers with a delay of 0 to 3600 s, and neither file is changed.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzFolder.h"
#include "services/SimulatedServicesFolder.h"
#include "storage/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (dogbed::Log::SetEcho(false), true);
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::filesystem::path root = dogbed::fuzz::FreshFolder();
    dogbed::fuzz::WriteFile(root / "account.json", text);
    dogbed::fuzz::WriteFile(root / "session.json", text);
    const dogbed::SimulatedServicesFolder folder(root);
    const dogbed::SimulatedAccount account = folder.LoadAccount();
    if (!(account.delaySeconds >= 0.0f && account.delaySeconds <= 3600.0f)) std::abort();
    (void)folder.RememberedSignIn();
    if (dogbed::fuzz::ReadWhole(root / "account.json") != text ||
        dogbed::fuzz::ReadWhole(root / "session.json") != text)
        std::abort();
    return 0;
}
