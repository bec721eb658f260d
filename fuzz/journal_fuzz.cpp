// libFuzzer target for a unit write's journal, carried out on a real folder: the input is the journal of
// the unit a.dat + b.dat ("$" in it stands for this process's id, so temporaries of ours can be named).
// Beyond crashes: whatever the journal says, no file but the unit's two changes, each either keeps its
// bytes or takes those of its own temporary, and the journal is gone or set aside.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "FuzzFolder.h"
#include "storage/Folders.h"
#include "storage/Log.h"

namespace {

namespace fs = std::filesystem;
using dogbed::fuzz::ReadWhole;
using dogbed::fuzz::WriteFile;

bool OneOf(const fs::path& path, const std::string& a, const std::string& b) {
    if (!fs::exists(fs::symlink_status(path))) return true;  // removed: a journal may remove a unit's file
    if (!fs::is_regular_file(fs::symlink_status(path))) return false;
    const std::string text = ReadWhole(path);
    return text == a || text == b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (dogbed::Log::SetEcho(false), true);
    (void)quiet;
    const std::string pid = std::to_string(::getpid());
    std::string journal(reinterpret_cast<const char*>(data), size);
    for (size_t at = journal.find('$'); at != std::string::npos; at = journal.find('$', at + pid.size()))
        journal.replace(at, 1, pid);

    const fs::path root = dogbed::fuzz::FreshFolder();
    const std::string tempA = "a.dat.tmp." + pid + ".1", tempB = "b.dat.tmp." + pid + ".2";
    WriteFile(root / "a.dat", "old a");
    WriteFile(root / "b.dat", "old b");
    WriteFile(root / "other.dat", "other");
    WriteFile(root / tempA, "new a");
    WriteFile(root / tempB, "new b");
    WriteFile(root / "a.dat.journal", journal);

    dogbed::Result<dogbed::HeldFolder> folder =
        dogbed::OpenFolderBelow(root, {}, dogbed::MissingFolder::Absent);
    if (!folder) std::abort();
    (void)dogbed::FinishUnitWrite(*folder, dogbed::UnitOf({"a.dat", "b.dat"}));

    if (ReadWhole(root / "other.dat") != "other") std::abort();
    if (!OneOf(root / "a.dat", "old a", "new a") || !OneOf(root / "b.dat", "old b", "new b")) std::abort();
    const std::set<std::string> allowed = {"a.dat", "b.dat",         "other.dat",        tempA,
                                           tempB,   "a.dat.journal", "a.dat.journal.bad"};
    for (const auto& entry : fs::directory_iterator(root)) {
        if (!allowed.count(entry.path().filename().string())) std::abort();
    }
    return 0;
}
