// Packed assets copied out into the data folder: once per version, all or (next time) again, and only
// below their own folder.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "storage/BundledAssets.h"
#include "storage/TempFolder.h"

namespace dogbed {
namespace {

// A package as a map from relative paths to contents; counts what is read.
struct Package {
    std::map<std::string, std::string> files;
    int reads = 0;

    // The lambda holds a pointer to this Package, so the Package must outlive the reader and stay
    // where it is. The map is searched anew at each call, so files added later are found, and a
    // read that fails is counted too.
    PackedFileReader reader() {
        return [this](const std::string& path) -> Result<Bytes> {
            ++reads;
            auto it = files.find(path);
            if (it == files.end()) return Error{ErrorKind::Missing, "not in the package"};
            return Bytes(it->second.begin(), it->second.end());
        };
    }
};

// A failed read gives its message in angle brackets instead of stopping the test, so a mismatch in
// EXPECT_EQ shows why. Files over 1 MiB count as failed.
std::string Text(const std::filesystem::path& path) {
    Result<std::string> text = Files::ReadText(path, 1 << 20);
    return text ? *text : "<" + text.error().message + ">";
}

TEST(UnpackAssets, CopiesEveryListedAssetOnceAndDropsEarlierVersions) {
    TempFolder data;
    // The index's first line is the version, which names the folder (1 gives assets-1); the lines
    // after it are the paths to copy.
    Package v1{{{"index.txt", "1\nlevels/dataGrids0.txt\nart/bed/bed.svg\n"},
                {"levels/dataGrids0.txt", "grids"},
                {"art/bed/bed.svg", "<svg/>"}}};
    Result<std::filesystem::path> folder = UnpackAssets(v1.reader(), data.path());
    ASSERT_TRUE(folder) << folder.error().message;
    EXPECT_EQ(*folder, data.path() / "assets-1");
    EXPECT_EQ(Text(*folder / "levels/dataGrids0.txt"), "grids");
    EXPECT_EQ(Text(*folder / "art/bed/bed.svg"), "<svg/>");

    // Started again: only the index is read.
    v1.reads = 0;
    ASSERT_TRUE(UnpackAssets(v1.reader(), data.path()));
    // A second full copy would make three reads: the index and two assets.
    EXPECT_EQ(v1.reads, 1);

    // The same path with other contents, so text left from version 1 cannot pass for the new copy.
    Package v2{{{"index.txt", "2\nlevels/dataGrids0.txt\n"}, {"levels/dataGrids0.txt", "new grids"}}};
    folder = UnpackAssets(v2.reader(), data.path());
    ASSERT_TRUE(folder);
    EXPECT_EQ(Text(*folder / "levels/dataGrids0.txt"), "new grids");
    EXPECT_FALSE(std::filesystem::exists(data.path() / "assets-1"));
}

TEST(UnpackAssets, AMissingAssetLeavesNoMarkerAndTheNextStartCopiesAgain) {
    TempFolder data;
    // The index lists hint.wav but the map lacks it, so the reader answers Missing for that path.
    Package package{{{"index.txt", "7\nsounds/win.wav\nsounds/hint.wav\n"}, {"sounds/win.wav", "win"}}};
    Result<std::filesystem::path> folder = UnpackAssets(package.reader(), data.path());
    ASSERT_FALSE(folder);
    EXPECT_NE(folder.error().message.find("sounds/hint.wav"), std::string::npos) << folder.error().message;
    EXPECT_FALSE(std::filesystem::exists(data.path() / "assets-7" / "complete"));

    package.files["sounds/hint.wav"] = "hint";
    // The version is still 7, so this succeeds only if the unfinished assets-7 is not taken for a
    // complete copy.
    folder = UnpackAssets(package.reader(), data.path());
    ASSERT_TRUE(folder) << folder.error().message;
    EXPECT_EQ(Text(*folder / "sounds/hint.wav"), "hint");
}

TEST(UnpackAssets, AnIndexNamingAnythingOutsideItsFolderIsRefusedBeforeAnythingIsWritten) {
    // A good line first: a check made only while copying would already have written something.
    for (const char* index : {"", "\nlevels/a.txt\n", "../1\nlevels/a.txt\n", "1/2\nlevels/a.txt\n",
                              "1\nlevels/a.txt\n../escape.txt\n", "1\nlevels/a.txt\n/tmp/escape.txt\n",
                              "1\nlevels/a.txt\nlevels/../../escape.txt\n", "1\nlevels/a.txt\ncomplete\n"}) {
        TempFolder data;
        // The good asset can be read, so a bad version line cannot fail merely because
        // levels/a.txt is missing.
        Package package{{{"index.txt", index}, {"levels/a.txt", "a"}}};
        Result<std::filesystem::path> folder = UnpackAssets(package.reader(), data.path());
        EXPECT_FALSE(folder) << '"' << index << '"';
        // Not even an empty version folder may be left behind.
        EXPECT_TRUE(std::filesystem::is_empty(data.path())) << '"' << index << '"';
    }
}

}  // namespace
}  // namespace dogbed
