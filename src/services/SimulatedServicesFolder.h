// SimulatedServicesFolder: everything the simulated game services keep, as files in one folder that tests
// and tools prepare and inspect:
//
//   account.json        {"signIn": "success" | "cancel" | "fail", "delaySeconds": 0.5}, both optional
//   cloud/NAME.dat      the network's copy of saved game NAME: its bytes,
//   cloud/NAME.json     its metadata {"playedTimeMs": int, "description": str, "cover": "NAME.png" | null},
//   cloud/NAME.png      and its cover picture when the metadata names one
//   device/NAME.*       the device's cached copy, in the same form
//   achievements.json   {"ACHIEVEMENT_ID": 100.0} for every achievement reported
//   session.json        {"signedIn": true} once the player signed in with the on-screen prompt: the device
//                       keeps the account, so later runs sign in without asking (delete it to be asked);
//                       {"signedIn": false} once the player signed out
//
// Every write replaces a file whole (a temporary file renamed over it). A file that is not a regular file,
// is unreadable, too large or does not parse comes back as an Error with the reason; nothing here throws.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "base/Result.h"
#include "engine/GameServices.h"
#include "storage/FolderLock.h"

namespace dogbed {

// What the next sign-in answers and how long every answer takes.
struct SimulatedAccount {
    enum class Answer { Success, Cancel, Fail };
    Answer signIn = Answer::Success;
    float delaySeconds = 0.5f;
};

// One copy of a saved game, as stored.
struct StoredSavedGame {
    Bytes data;
    SavedGameMetadata metadata;
    std::optional<Bytes> cover;  // the PNG, when the metadata names one and it could be read
};

enum class ServicesPlace { Device, Cloud };

class SimulatedServicesFolder {
  public:
    // The platform's limits: a saved game's bytes, its cover, and a metadata or account document.
    static constexpr size_t kMaxDataBytes = 3 << 20;
    static constexpr size_t kMaxCoverBytes = 800 << 10;
    static constexpr size_t kMaxDocumentBytes = 64 << 10;

    explicit SimulatedServicesFolder(std::filesystem::path root) : root_(std::move(root)) {}
    const std::filesystem::path& root() const { return root_; }

    // A name the service accepts: 1 to 100 of the letters, digits and "-._~" (so it is also a file name).
    static bool IsValidName(const std::string& name);

    // The account; a missing or damaged file gives the defaults (the reason is logged).
    SimulatedAccount LoadAccount() const;

    // Whether the player signed in on this device with the prompt before, and keeping that they did.
    bool RememberedSignIn() const;
    Status RememberSignIn() const;
    // The player signed out: the device forgets the account and the next sign-in asks again.
    Status ForgetSignIn() const;

    // One place's copy; an Error of kind Missing when that place has none, any other when it is damaged.
    Result<StoredSavedGame> LoadCopy(ServicesPlace place, const std::string& name) const;
    Status SaveCopy(ServicesPlace place, const std::string& name, const StoredSavedGame& copy) const;

    // One game at a time through the steps that read a saved game's copies and write them again (an
    // opening that settles two different copies, a commit that joins the stored copy): the lock of the
    // services folder itself, held while it lasts.
    Result<FolderLock> LockSavedGames() const;

    // What a run that died left in the folder, at start: the unfinished writes of the saved games' copies
    // are finished (or their journals set aside when they cannot be), our temporaries of gone runs
    // removed; no other file is read or touched.
    void RemoveLeftovers() const;

    // Records the achievement's progress, never lowering what was reported before. A damaged record is
    // left as it is for someone to look at.
    Status ReportAchievement(const std::string& id, double percent) const;

  private:
    static std::string PlaceName(ServicesPlace place);

    std::filesystem::path root_;
};

}  // namespace dogbed
