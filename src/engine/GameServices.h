// The phone platform's game services as the game sees them: player sign-in, cloud saved games with their
// metadata, and achievements.
//
// Contract every implementation keeps (the game's handlers change the progress and the screens, so they
// must run where the rest of the game runs):
//   - every answer arrives through its callback on the engine's main thread, from Poll(), which the engine
//     calls once per frame, and always in a later frame than the request, never from inside it;
//   - Forget(owner) drops every answer still owed to that owner, so it may go away at any time after.
// The desktop and test builds use SimulatedGameServices; `dogbed --cloud URL` and the browser build served
// by dogbed-cloud use CloudGameServices, the client of the game's own saves service; a phone build plugs
// its platform client in here.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dogbed {

using Bytes = std::vector<uint8_t>;

// How a sign-in ended: signed in, the player closed the prompt, or anything else (no network, no account).
enum class SignInStatus { Success, Canceled, Failed };
// How a saved-game request ended.
enum class SavedGameStatus {
    Success,
    AuthenticationError,  // nobody is signed in
    BadInputError,        // a bad name, a handle that is not open, data or a cover over the size limit
    InternalError,        // the service's own copy could not be read or written
};
// Where an opening looks: the device's cached copy, else the network's; or the network's alone.
enum class SavedGameSource { CacheOrNetwork, NetworkOnly };
// Which copy an opening keeps when the device's and the network's differ.
enum class SavedGameConflict { LongestPlayedTime };

std::string_view Name(SignInStatus status);
std::string_view Name(SavedGameStatus status);

// The longest played time a saved game can carry: a thousand years of play. A stored time above it is
// damage, and a time added to the played time stops there instead of running past the integer's range.
inline constexpr int64_t kMostPlayedTimeMs = int64_t{1000} * 366 * 24 * 3600 * 1000;

struct SavedGameMetadata {
    std::string name;
    int64_t playedTimeMs = 0;
    std::string description;
    bool hasCover = false;
};

// An opened saved game. It stays open for reading until it is committed.
struct SavedGame {
    uint64_t handle = 0;  // 0: not opened
    SavedGameMetadata metadata;
};

// What a commit changes besides the bytes.
struct SavedGameUpdate {
    int64_t playedTimeMs = 0;
    std::string description;
    std::optional<Bytes> coverPng;  // none: the saved game keeps no cover
    // Where another game on the same account may have written the saved game since this one opened it:
    // called when the commit lands with the bytes stored then (as one step with the write, so nothing
    // comes between), it gives the bytes to write, these joined with the stored ones; none writes nothing
    // and the commit fails. Unset, the commit's bytes replace whatever is stored. The played time written
    // is then the longer of this update's and the stored copy's, so the joined copy wins a conflict.
    std::function<std::optional<Bytes>(const Bytes& stored)> mergeWithStored;
};

// A client whose accounts live on the game's own saves service: what the options panel shows of the
// account and the state dump's "cloud".
struct CloudAccountView {
    std::string url;           // the service
    bool signedIn = false;     // an account of it is signed in on this device
    std::string transferCode;  // signs another device in to the account; empty when signed out
    std::string transferLink;  // the link that does the same: url + "/#code=" + the code
    std::string qrArt;         // the art name of the link's QR code; empty where no QR code is drawn
    int pending = 0;           // saved games whose last write the service has not taken yet
};

class GameServices {
  public:
    using SignInCallback = std::function<void(SignInStatus)>;
    using OpenCallback = std::function<void(SavedGameStatus, const SavedGame&)>;
    using ReadCallback = std::function<void(SavedGameStatus, const Bytes&)>;
    using CommitCallback = std::function<void(SavedGameStatus, const SavedGame&)>;
    using ProgressCallback = std::function<void(bool reported)>;
    using DeleteCallback = std::function<void(bool deleted)>;

    virtual ~GameServices() = default;

    // Signs the player in; the client may show its sign-in prompt once for this request.
    virtual void SignIn(const void* owner, SignInCallback callback) = 0;
    virtual bool IsSignedIn() const = 0;
    // Signs the player out and forgets the account on this device: the next sign-in asks again.
    virtual void SignOut() = 0;

    // Opens the saved game of this name (a new, empty one if there is none yet), settling a difference
    // between the device's and the network's copies by `conflict` before answering.
    virtual void OpenSavedGame(const void* owner, const std::string& name, SavedGameSource source,
                               SavedGameConflict conflict, OpenCallback callback) = 0;
    // The bytes of an opened saved game (none for a new one).
    virtual void ReadSavedGame(const void* owner, const SavedGame& game, ReadCallback callback) = 0;
    // Replaces an opened saved game's bytes and metadata on the device and the network; closes the handle.
    virtual void CommitUpdate(const void* owner, const SavedGame& game, const SavedGameUpdate& update,
                              const Bytes& data, CommitCallback callback) = 0;

    // Reports progress towards an achievement in per cent (100 unlocks it).
    virtual void ReportProgress(const void* owner, const std::string& achievementId, double percent,
                                ProgressCallback callback) = 0;

    // The account on the game's own saves service, for clients that keep one (none for the others).
    virtual std::optional<CloudAccountView> cloudAccount() const { return std::nullopt; }
    // Deletes the account and every saved game of it on the service for good; then the device forgets it.
    // Clients without accounts of their own answer false.
    virtual void DeleteAccount(const void* owner, DeleteCallback callback) = 0;
    // Signs in to the account of this transfer code at the next SignIn, for clients whose accounts have
    // one (false for the others, and for text that is not a transfer code).
    virtual bool UseTransferCode(const std::string& code) {
        (void)code;
        return false;
    }
    // A sign-in the player asked for outside the game (a transfer code given to the program or opened as a
    // link) waits for the next SignIn, which signs in to that account.
    virtual bool signInWaiting() const { return false; }
    // The saved games whose write could not reach the network at first (and was answered as failed) and
    // has reached it since, kept and sent again by the client; each is told once.
    virtual std::vector<std::string> TakeDeliveredWrites() { return {}; }

    virtual void Forget(const void* owner) = 0;
    // Delivers the answers that are due; the engine calls it once per frame on the main thread.
    virtual void Poll() = 0;
};

}  // namespace dogbed
