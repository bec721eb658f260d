// Reading and writing the cloud client's session and sync state.
#include "services/CloudSessionFile.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <random>
#include <set>

#include <nlohmann/json.hpp>

#include "storage/FolderLock.h"
#include "storage/Folders.h"
#include "storage/JsonDocument.h"
#include "storage/Log.h"

namespace dogbed {
namespace {

using nlohmann::json;

// 64 << 10 is 65,536 bytes. ReadObjectIn applies it twice, to the read from the folder and to the
// parse.
constexpr size_t kMaxDocumentBytes = 64 << 10;
constexpr const char* kSessionName = "session.json";
constexpr const char* kSyncName = "cloud-saves.json";

// The document in the file, which must be a JSON object; none when the file is missing or damaged (logged).
std::optional<json> ReadObjectIn(const HeldFolder& folder, const char* name) {
    Result<Bytes> bytes = folder.Read(name, kMaxDocumentBytes);
    if (!bytes) {
        // A missing file is the normal state of a device that never signed in, so it gives none
        // without a log line. Other read errors are logged, and the caller still sees only none.
        if (bytes.error().kind != ErrorKind::Missing)
            Log::Error("cloud: " + (folder.path() / name).string() + " is unreadable (" +
                       bytes.error().message + ")");
        return std::nullopt;
    }
    // Checked for size and depth before it is parsed, as every document read from a folder.
    Result<json> doc = ParseJsonDocument(*bytes, kMaxDocumentBytes);
    if (!doc || !doc->is_object()) {
        Log::Error("cloud: " + (folder.path() / name).string() + " is not a JSON object; taken as none");
        return std::nullopt;
    }
    return std::move(*doc);
}

std::optional<json> ReadObject(const std::filesystem::path& root, const char* name) {
    // Absent rather than Create, so that looking for an account or a sync state does not make the
    // folder. SaveSync calls ReadObjectIn directly instead, on the folder whose lock it holds.
    Result<HeldFolder> folder = OpenFolderBelow(root, {}, MissingFolder::Absent);
    if (!folder) return std::nullopt;
    return ReadObjectIn(*folder, name);
}

// Written whole; `secret` files are then readable by the player alone.
Status WriteObjectIn(const HeldFolder& folder, const char* name, const json& doc, bool secret) {
    Status written = folder.Write(name, doc.dump(2) + "\n");
    if (!written) return written.error().About(name);
    // The mode is set by name relative to the held folder's descriptor, not through the path
    // again. A failure here is only logged: the document is already written, and the status
    // returned is still that of the write.
    if (secret && ::fchmodat(folder.fd(), name, S_IRUSR | S_IWUSR, 0) != 0)
        Log::Warning(std::string("cloud: cannot make ") + name + " readable by the player alone");
    return written;
}

Status WriteObject(const std::filesystem::path& root, const char* name, const json& doc, bool secret) {
    Result<HeldFolder> folder = OpenFolderBelow(root, {}, MissingFolder::Create);
    if (!folder) return folder.error();
    return WriteObjectIn(*folder, name, doc, secret);
}

// Takes what is usable and leaves the rest at its defaults, so one bad field does not cost the
// other entries. An entry {"revision": -3, "pending": "yes"} becomes revision 0, not pending; an
// entry that is not an object is skipped.
CloudSyncState SyncOf(const json& doc) {
    CloudSyncState state;
    if (auto saves = doc.find("saves"); saves != doc.end() && saves->is_object()) {
        for (const auto& [name, entry] : saves->items()) {
            if (!entry.is_object()) continue;
            CloudSaveSync sync;
            if (auto it = entry.find("revision"); it != entry.end() && it->is_number_integer())
                sync.revision = std::max<int64_t>(0, it->get<int64_t>());
            if (auto it = entry.find("pending"); it != entry.end() && it->is_boolean())
                sync.pending = it->get<bool>();
            // Depends on `pending` having been read just above: a mark beside an entry that is not
            // pending is ignored, the same rule Marked and DocumentOf keep.
            if (auto it = entry.find("commit"); sync.pending && it != entry.end() && it->is_string())
                sync.commit = it->get<std::string>();
            state.saves[name] = sync;
        }
    }
    if (auto kept = doc.find("achievements"); kept != doc.end() && kept->is_object()) {
        // A value outside 0 to 100 is dropped, not clamped: 140 leaves no entry for that id.
        for (const auto& [id, percent] : kept->items())
            if (percent.is_number() && percent.get<double>() >= 0.0 && percent.get<double>() <= 100.0)
                state.achievements[id] = percent.get<double>();
    }
    return state;
}

json DocumentOf(const std::string& accountId, const CloudSyncState& state) {
    // Started as an object so that an empty table is written as {}; a default json value would be
    // written as null.
    json saves = json::object();
    for (const auto& [name, sync] : state.saves) {
        saves[name] = {{"revision", sync.revision}, {"pending", sync.pending}};
        if (sync.pending && !sync.commit.empty()) saves[name]["commit"] = sync.commit;
    }
    json achievements = json::object();
    for (const auto& [id, percent] : state.achievements) achievements[id] = percent;
    return json{{"accountId", accountId}, {"saves", saves}, {"achievements", achievements}};
}

// Only a pending write has a mark.
CloudSyncState Marked(CloudSyncState state) {
    // Marks take part in CloudSaveSync's equality. One left on an entry no longer pending would
    // make it look changed in the join, and would differ from what SyncOf reads back from the
    // file.
    for (auto& [name, sync] : state.saves)
        if (!sync.pending) sync.commit.clear();
    return state;
}

// One map's three-way join, entry by entry: an entry missing from a map is none there.
template <class Value, class Both>
std::map<std::string, Value> JoinEntries(const std::map<std::string, Value>& base,
                                         const std::map<std::string, Value>& mine,
                                         const std::map<std::string, Value>& theirs, Both both) {
    // Absence becomes nullopt, so adding or removing an entry compares as a change just as a new
    // value does.
    auto at = [](const std::map<std::string, Value>& map, const std::string& key) -> std::optional<Value> {
        auto it = map.find(key);
        return it == map.end() ? std::nullopt : std::optional<Value>(it->second);
    };
    std::set<std::string> keys;
    for (const auto* map : {&base, &mine, &theirs})
        for (const auto& entry : *map) keys.insert(entry.first);
    std::map<std::string, Value> joined;
    for (const std::string& key : keys) {
        const std::optional<Value> was = at(base, key), ours = at(mine, key), other = at(theirs, key);
        // If the other side still equals the base, ours stands, which also covers neither having
        // changed. With base 40, ours 60 and theirs 40 the result is 60. `both` is reached only
        // when the two sides each differ from the base, even if they agree with each other.
        const std::optional<Value> kept = other == was ? ours : ours == was ? other : both(ours, other);
        // None here means the entry was removed, so it is left out of the joined map.
        if (kept) joined[key] = *kept;
    }
    return joined;
}

std::string Text(const json& doc, const char* key) {
    auto it = doc.find(key);
    return it != doc.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

std::optional<CloudAccount> CloudSessionFile::LoadAccount(const std::string& url) const {
    std::optional<json> doc = ReadObject(root_, kSessionName);
    if (!doc) return std::nullopt;
    auto signedIn = doc->find("signedIn");
    auto cloud = doc->find("cloud");
    // The json value must be the boolean true; the number 1 or the string "true" counts as signed
    // out.
    if (signedIn == doc->end() || *signedIn != true || cloud == doc->end() || !cloud->is_object())
        return std::nullopt;
    CloudAccount account{Text(*cloud, "url"), Text(*cloud, "accountId"), Text(*cloud, "token"),
                         Text(*cloud, "transferCode")};
    // The address is compared character for character, and an account without a token is no
    // account.
    if (account.url != url || account.token.empty()) return std::nullopt;
    return account;
}

Status CloudSessionFile::KeepAccount(const CloudAccount& account) const {
    json doc = {{"signedIn", true},
                {"cloud",
                 {{"url", account.url},
                  {"accountId", account.accountId},
                  {"token", account.token},
                  {"transferCode", account.transferCode}}}};
    return WriteObject(root_, kSessionName, doc, true);
}

Status CloudSessionFile::ForgetAccount() const {
    // The session goes first. If that write fails, the sync state is left alone, so a device still
    // signed in keeps its record of pending writes.
    Status forgotten = WriteObject(root_, kSessionName, json{{"signedIn", false}}, true);
    if (!forgotten) return forgotten;
    return WriteObject(root_, kSyncName, json::object(), false);
}

CloudSyncState CloudSessionFile::LoadSync(const std::string& accountId) const {
    std::optional<json> doc = ReadObject(root_, kSyncName);
    // A missing file, a damaged one and another account's all give the same empty state.
    if (!doc || Text(*doc, "accountId") != accountId) return {};
    return SyncOf(*doc);
}

Result<CloudSyncState> CloudSessionFile::SaveSync(const std::string& accountId, const CloudSyncState& base,
                                                  const CloudSyncState& mine) const {
    Result<HeldFolder> folder = OpenFolderBelow(root_, {}, MissingFolder::Create);
    if (!folder) return folder.error();
    // Taken before the file is read and kept in scope until after the write. Were the read done
    // first, another game could write in between and its entries would be overwritten.
    Result<FolderLock> lock = FolderLock::TakeIn(folder->fd(), folder->path());
    if (!lock) return lock.error().About(kSyncName);
    // A file of no account or another's holds nothing of this account's that another game left.
    std::optional<json> doc = ReadObjectIn(*folder, kSyncName);
    const bool ours = doc && Text(*doc, "accountId") == accountId;
    // Without a file of this account there is nothing to join, so `base` is not used and `mine` is
    // written as it is.
    CloudSyncState joined = ours ? Join(base, Marked(mine), SyncOf(*doc)) : Marked(mine);
    Status written = WriteObjectIn(*folder, kSyncName, DocumentOf(accountId, joined), false);
    if (!written) return written.error();
    return joined;
}

CloudSyncState CloudSessionFile::Join(const CloudSyncState& base, const CloudSyncState& mine,
                                      const CloudSyncState& theirs) {
    CloudSyncState joined;
    joined.saves =
        JoinEntries(base.saves, mine.saves, theirs.saves,
                    [](const std::optional<CloudSaveSync>& a, const std::optional<CloudSaveSync>& b) {
                        // One side removed the entry while the other changed it: the changed one
                        // is kept. If both removed it, the result is none and the entry goes.
                        if (!a || !b) return a ? a : b;
                        // For example {5, not pending} and {4, pending} give {5, pending} with a
                        // new mark, which matches neither game's earlier one.
                        CloudSaveSync both{std::max(a->revision, b->revision), a->pending || b->pending, {}};
                        if (both.pending) both.commit = NewCommitMark();
                        return std::optional<CloudSaveSync>(both);
                    });
    joined.achievements = JoinEntries(base.achievements, mine.achievements, theirs.achievements,
                                      [](const std::optional<double>& a, const std::optional<double>& b) {
                                          if (!a || !b) return a ? a : b;
                                          return std::optional<double>(std::max(*a, *b));
                                      });
    return joined;
}

std::string CloudSessionFile::NewCommitMark() {
    static std::mt19937_64 marks{std::random_device{}()};
    static const char* hex = "0123456789abcdef";
    std::string mark;
    // Sixteen hex digits, lowest four bits first: a number ending in 2f gives a mark starting
    // "f2". The generator is seeded once per process and carries on from call to call.
    for (uint64_t bits = marks(), i = 0; i < 16; ++i, bits >>= 4) mark.push_back(hex[bits & 15]);
    return mark;
}

}  // namespace dogbed
