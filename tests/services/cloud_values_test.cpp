// The cloud client's small values: base64 both ways (the service's form of a saved game's bytes), the
// service's address taken apart, transfer codes as the player may type them, and the join of two games'
// sync states on one folder.
#include <gtest/gtest.h>

#include "services/Base64.h"
#include "services/CloudGameServices.h"
#include "services/CloudSessionFile.h"
#include "services/CloudTransport.h"

namespace dogbed {
namespace {

// The plain texts have lengths 0, 1, 2, 3, 4 and 6, so the last group of three bytes is met full,
// with one byte ("==") and with two ("="). Each pair is checked in both directions.
TEST(CloudValues, Base64RoundTripsAndRefusesWhatIsNotBase64) {
    const std::pair<std::string, std::string> known[] = {
        {"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
        {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"foobar", "Zm9vYmFy"}};
    for (const auto& [plain, encoded] : known) {
        const std::vector<uint8_t> bytes(plain.begin(), plain.end());
        EXPECT_EQ(EncodeBase64(bytes), encoded);
        EXPECT_EQ(DecodeBase64(encoded), bytes) << encoded;
    }
    // All 256 byte values go round, highest first: 255, 254, 253 encode as "//79", which reaches
    // the top of the alphabet. Since 256 is 85 groups of three and one byte over, the padded
    // ending is covered too.
    std::vector<uint8_t> all(256);
    for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<uint8_t>(255 - i);
    EXPECT_EQ(DecodeBase64(EncodeBase64(all)), all);
    // In turn: a length that is no multiple of four, a lone digit (6 bits, less than a byte),
    // padding before more data, a character outside the alphabet, a space, and padding at the
    // front and in the middle of a group.
    for (const char* bad : {"Zg=", "Z===", "Zg==Zg==", "Zm9v!A==", "Zm 9", "=Zm9", "Zm=v"})
        EXPECT_EQ(DecodeBase64(bad), std::nullopt) << bad;
}

TEST(CloudValues, TheServicesAddressIsAnHttpOriginWithAPathAtMost) {
    struct Case {
        const char* url;
        const char* origin;  // null: refused
        const char* prefix;
    };
    // An accepted address has its scheme in lower case and loses its closing slash, so "/dogbed/"
    // gives the prefix "/dogbed" and a bare "/" gives none. Another scheme, no scheme, no host, a
    // user name, a fragment or a query is refused.
    for (const Case& c :
         {Case{"http://127.0.0.1:8787", "http://127.0.0.1:8787", ""},
          Case{"http://127.0.0.1:8787/", "http://127.0.0.1:8787", ""},
          Case{"HTTPS://saves.example/dogbed/", "https://saves.example", "/dogbed"},
          Case{"ftp://saves.example", nullptr, nullptr}, Case{"saves.example", nullptr, nullptr},
          Case{"http://", nullptr, nullptr}, Case{"http://me@saves.example", nullptr, nullptr},
          Case{"http://saves.example/#code=X", nullptr, nullptr},
          Case{"http://saves.example?x=1", nullptr, nullptr}}) {
        std::string error;
        CloudAddress address = CloudAddress::Parse(c.url, &error);
        // A refusal must give both an empty address and a reason. The loop has to go on here,
        // because comparing a string with the null origin and prefix below would be undefined.
        if (!c.origin) {
            EXPECT_TRUE(address.empty()) << c.url;
            EXPECT_FALSE(error.empty()) << c.url;
            continue;
        }
        EXPECT_EQ(address.origin, c.origin) << c.url;
        EXPECT_EQ(address.prefix, c.prefix) << c.url;
    }
}

TEST(CloudValues, ATransferCodeIsFourGroupsOfFourLettersOrDigits) {
    // White space around the code is dropped and small letters are raised, but the hyphens must be
    // there: the sixteen characters without them are refused below.
    EXPECT_EQ(CloudGameServices::NormalTransferCode(" abcd-EF12-3456-wxyz\n"), "ABCD-EF12-3456-WXYZ");
    for (const char* bad : {"", "ABCD-EF12-3456", "ABCDEF1234567890", "ABCD-EF12-3456-WXY!",
                            "ABCD_EF12_3456_WXYZ", "ABCD-EF12-3456-WXYZ-"})
        EXPECT_EQ(CloudGameServices::NormalTransferCode(bad), std::nullopt) << bad;
}

// Each game's change since the state both started from stands; where both changed an entry, whatever
// either still owes the service is kept.
TEST(CloudValues, TwoGamesSyncStatesJoinKeepingWhatEitherOwesTheService) {
    // The values are the revision, whether a write is pending, and that write's commit. `taken`
    // stands one revision further on, with nothing owed.
    const CloudSaveSync inStep{4, false, {}}, keptHere{4, true, "here"}, keptThere{4, true, "there"},
        taken{5, false, {}};
    struct Case {
        const char* what;
        CloudSyncState base, mine, theirs, joined;
    };
    // Where both changed "S", the join takes revision 5 from mine and the pending write from
    // theirs. For a report, 50 sent here against 100 kept there leaves 100, and 30 against 60
    // leaves 60; only one gone from both sides disappears.
    for (const Case& c : {
             Case{"only mine changed",
                  {{{"S", inStep}}, {}},
                  {{{"S", keptHere}}, {{"A", 50.0}}},
                  {{{"S", inStep}}, {}},
                  {{{"S", keptHere}}, {{"A", 50.0}}}},
             Case{"only theirs changed",
                  {{{"S", inStep}}, {{"A", 50.0}}},
                  {{{"S", inStep}}, {{"A", 50.0}}},
                  {{{"S", keptThere}, {"T", taken}}, {}},
                  {{{"S", keptThere}, {"T", taken}}, {}}},
             Case{"a write taken here while there a newer one was kept",
                  {{{"S", keptHere}}, {}},
                  {{{"S", taken}}, {}},
                  {{{"S", keptThere}}, {}},
                  {{{"S", {5, true, {}}}}, {}}},
             Case{"a report taken here while there more progress was kept",
                  {{}, {{"A", 50.0}}},
                  {},
                  {{}, {{"A", 100.0}}},
                  {{}, {{"A", 100.0}}}},
             Case{"a report taken in both", {{}, {{"A", 50.0}}}, {}, {}, {}},
             Case{"progress kept in both", {}, {{}, {{"A", 30.0}}}, {{}, {{"A", 60.0}}}, {{}, {{"A", 60.0}}}},
         }) {
        SCOPED_TRACE(c.what);
        CloudSyncState joined = CloudSessionFile::Join(c.base, c.mine, c.theirs);
        EXPECT_EQ(joined.achievements, c.joined.achievements);
        // The sizes must agree before the loop, since `operator[]` would add an empty entry for a
        // name the join lost.
        ASSERT_EQ(joined.saves.size(), c.joined.saves.size());
        for (const auto& [name, sync] : c.joined.saves) {
            EXPECT_EQ(joined.saves[name].revision, sync.revision) << name;
            EXPECT_EQ(joined.saves[name].pending, sync.pending) << name;
            // A write kept by the join is a new one to both games.
            if (sync.pending && sync.commit.empty())
                EXPECT_TRUE(joined.saves[name].commit != "" && joined.saves[name].commit != "here" &&
                            joined.saves[name].commit != "there");
            else
                EXPECT_EQ(joined.saves[name].commit, sync.commit) << name;
        }
    }
}

}  // namespace
}  // namespace dogbed
