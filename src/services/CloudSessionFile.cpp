// Reading and writing the cloud client's session and sync state.
#include "services/CloudSessionFile.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "storage/Folders.h"
#include "storage/JsonDocument.h"
#include "storage/Log.h"

namespace dogbed {
namespace {

using nlohmann::json;

constexpr size_t kMaxDocumentBytes = 64 << 10;
constexpr const char* kSessionName = "session.json";
constexpr const char* kSyncName = "cloud-saves.json";

// The document in the file, which must be a JSON object; none when the file is missing or damaged (logged).
std::optional<json> ReadObject(const std::filesystem::path& root, const char* name) {
    Result<HeldFolder> folder = OpenFolderBelow(root, {}, MissingFolder::Absent);
    if (!folder) return std::nullopt;
    Result<Bytes> bytes = folder->Read(name, kMaxDocumentBytes);
    if (!bytes) {
        if (bytes.error().kind != ErrorKind::Missing)
            Log::Error("cloud: " + (root / name).string() + " is unreadable (" + bytes.error().message + ")");
        return std::nullopt;
    }
    // Checked for size and depth before it is parsed, as every document read from a folder.
    Result<json> doc = ParseJsonDocument(*bytes, kMaxDocumentBytes);
    if (!doc || !doc->is_object()) {
        Log::Error("cloud: " + (root / name).string() + " is not a JSON object; taken as none");
        return std::nullopt;
    }
    return std::move(*doc);
}

// Written whole; `secret` files are then readable by the player alone.
Status WriteObject(const std::filesystem::path& root, const char* name, const json& doc, bool secret) {
    Result<HeldFolder> folder = OpenFolderBelow(root, {}, MissingFolder::Create);
    if (!folder) return folder.error();
    Status written = folder->Write(name, doc.dump(2) + "\n");
    if (!written) return written.error().About(name);
    if (secret && ::fchmodat(folder->fd(), name, S_IRUSR | S_IWUSR, 0) != 0)
        Log::Warning(std::string("cloud: cannot make ") + name + " readable by the player alone");
    return written;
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
    if (signedIn == doc->end() || *signedIn != true || cloud == doc->end() || !cloud->is_object())
        return std::nullopt;
    CloudAccount account{Text(*cloud, "url"), Text(*cloud, "accountId"), Text(*cloud, "token"),
                         Text(*cloud, "transferCode")};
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
    Status forgotten = WriteObject(root_, kSessionName, json{{"signedIn", false}}, true);
    if (!forgotten) return forgotten;
    return WriteObject(root_, kSyncName, json::object(), false);
}

CloudSyncState CloudSessionFile::LoadSync(const std::string& accountId) const {
    CloudSyncState state;
    std::optional<json> doc = ReadObject(root_, kSyncName);
    if (!doc || Text(*doc, "accountId") != accountId) return state;
    if (auto saves = doc->find("saves"); saves != doc->end() && saves->is_object()) {
        for (const auto& [name, entry] : saves->items()) {
            if (!entry.is_object()) continue;
            CloudSaveSync sync;
            if (auto it = entry.find("revision"); it != entry.end() && it->is_number_integer())
                sync.revision = std::max<int64_t>(0, it->get<int64_t>());
            if (auto it = entry.find("pending"); it != entry.end() && it->is_boolean())
                sync.pending = it->get<bool>();
            state.saves[name] = sync;
        }
    }
    if (auto kept = doc->find("achievements"); kept != doc->end() && kept->is_object()) {
        for (const auto& [id, percent] : kept->items())
            if (percent.is_number() && percent.get<double>() >= 0.0 && percent.get<double>() <= 100.0)
                state.achievements[id] = percent.get<double>();
    }
    return state;
}

Status CloudSessionFile::SaveSync(const std::string& accountId, const CloudSyncState& state) const {
    json saves = json::object();
    for (const auto& [name, sync] : state.saves)
        saves[name] = {{"revision", sync.revision}, {"pending", sync.pending}};
    json achievements = json::object();
    for (const auto& [id, percent] : state.achievements) achievements[id] = percent;
    return WriteObject(root_, kSyncName,
                       json{{"accountId", accountId}, {"saves", saves}, {"achievements", achievements}},
                       false);
}

}  // namespace dogbed
