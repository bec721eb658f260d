// Reading and writing the simulated services' folder: the account, the saved-game copies, the achievements.
#include "services/SimulatedServicesFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <algorithm>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "storage/Files.h"
#include "storage/FolderLock.h"
#include "storage/Folders.h"
#include "storage/JsonDocument.h"
#include "storage/Log.h"

namespace dogbed {
namespace {

using nlohmann::json;

// The file's bytes; a link, folder or device in its place counts as damage, as in the data folder.
Result<Bytes> ReadFile(const HeldFolder& folder, const std::string& name, size_t cap) {
    Result<Bytes> bytes = folder.Read(name, cap);
    if (!bytes) return bytes.error().About(name);
    return bytes;
}

Status WriteText(const HeldFolder& folder, const std::string& name, const std::string& text) {
    Status written = folder.Write(name, text);
    if (!written) return written.error().About(name);
    return written;
}

// A folder below the services folder; a link or anything else where it belongs is set aside (logged).
Result<HeldFolder> Below(const std::filesystem::path& root, const std::string& part, MissingFolder missing) {
    return OpenFolderBelow(root, part, missing);
}

// The document in the file, which must be a JSON object.
Result<json> ReadObject(const HeldFolder& folder, const std::string& name) {
    Result<Bytes> bytes = ReadFile(folder, name, SimulatedServicesFolder::kMaxDocumentBytes);
    if (!bytes) return bytes.error();
    Result<json> doc = ParseJsonDocument(*bytes, SimulatedServicesFolder::kMaxDocumentBytes);
    if (!doc) return doc.error().About(name);
    if (!doc->is_object()) return Damaged(name + " is not a JSON object");
    return doc;
}

Result<json> ReadObject(const std::filesystem::path& root, const std::string& name) {
    Result<HeldFolder> folder = Below(root, {}, MissingFolder::Absent);
    if (!folder) return folder.error();
    return ReadObject(*folder, name);
}

Status WriteText(const std::filesystem::path& root, const std::string& name, const std::string& text) {
    Result<HeldFolder> folder = Below(root, {}, MissingFolder::Create);
    if (!folder) return folder.error();
    return WriteText(*folder, name, text);
}

// Names the record a metadata document belongs to, so a document left from another write is known.
std::string RecordDigest(const Bytes& data) {
    uint64_t hash = 14695981039346656037ull;  // FNV-1a, 64 bits
    for (uint8_t b : data) {
        hash ^= b;
        hash *= 1099511628211ull;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

std::string CoverName(const std::string& name) {
    return name + ".png";
}

// The files of one copy of saved game `name`, written as one unit under the journal "NAME.journal".
UnitNames SavedGameUnit(const std::string& name) {
    return {JournalOf(name), {CoverName(name), name + ".json", name + ".dat"}};
}

// The metadata document of saved game `name`; damaged when a field is of the wrong kind or the cover names
// any file other than the saved game's own picture.
Result<SavedGameMetadata> ParseMetadata(const json& doc, const std::string& name) {
    SavedGameMetadata metadata;
    metadata.name = name;
    if (auto it = doc.find("playedTimeMs"); it != doc.end()) {
        // Unsigned above the signed range, it would read back as a negative number.
        if (!it->is_number_integer() || (it->is_number_unsigned() && it->get<uint64_t>() > INT64_MAX) ||
            it->get<int64_t>() < 0 || it->get<int64_t>() > kMostPlayedTimeMs)
            return Damaged("playedTimeMs is not a whole number of milliseconds from 0 to " +
                           std::to_string(kMostPlayedTimeMs));
        metadata.playedTimeMs = it->get<int64_t>();
    }
    if (auto it = doc.find("description"); it != doc.end()) {
        if (!it->is_string()) return Damaged("description is not a text");
        metadata.description = it->get<std::string>();
    }
    if (auto it = doc.find("cover"); it != doc.end() && !it->is_null()) {
        if (!it->is_string() || it->get<std::string>() != CoverName(name))
            return Damaged("cover is neither null nor \"" + CoverName(name) + "\"");
        metadata.hasCover = true;
    }
    return metadata;
}

json MetadataDocument(const SavedGameMetadata& metadata, const Bytes& data) {
    return {{"playedTimeMs", metadata.playedTimeMs},
            {"description", metadata.description},
            {"cover", metadata.hasCover ? json(CoverName(metadata.name)) : json(nullptr)},
            {"recordBytes", data.size()},
            {"recordFnv1a", RecordDigest(data)}};
}

// Whether the document was written with this record. One written before documents named their record
// (or by hand, without the two keys) is taken as it is.
bool DescribesRecord(const json& doc, const Bytes& data) {
    auto bytes = doc.find("recordBytes"), digest = doc.find("recordFnv1a");
    if (bytes == doc.end() && digest == doc.end()) return true;
    return bytes != doc.end() && *bytes == data.size() && digest != doc.end() &&
           *digest == RecordDigest(data);
}

// What is in the way of a part of a saved game and would fail the next write (a folder, a FIFO, a link, a
// file too large to read) is set aside, so the copy can be written again.
void ClearTheWay(const HeldFolder& folder, const std::string& name, const Error& error) {
    if (error.kind != ErrorKind::NotAFile && error.kind != ErrorKind::TooLarge &&
        error.kind != ErrorKind::Unreadable)
        return;
    Result<std::filesystem::path> aside = folder.SetAside(name);
    Log::Error("game services: " + (folder.path() / name).string() + " " + error.message + "; " +
               (aside ? "moved aside as " + aside->filename().string() : "cannot be moved aside"));
}

}  // namespace

bool SimulatedServicesFolder::IsValidName(const std::string& name) {
    if (name.empty() || name.size() > 100) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
               c == '.' || c == '_' || c == '~';
    });
}

std::string SimulatedServicesFolder::PlaceName(ServicesPlace place) {
    return place == ServicesPlace::Device ? "device" : "cloud";
}

SimulatedAccount SimulatedServicesFolder::LoadAccount() const {
    SimulatedAccount account;
    const std::filesystem::path path = root_ / "account.json";
    Result<json> doc = ReadObject(root_, "account.json");
    std::string error;
    if (!doc) {
        if (doc.error().kind == ErrorKind::Missing)
            Log::Info("game services: no " + path.string() + ", signing in succeeds after 0.5 s");
        else
            error = doc.error().message;
    }
    SimulatedAccount read;
    if (doc) {
        if (auto it = doc->find("signIn"); it != doc->end()) {
            if (*it == "success")
                read.signIn = SimulatedAccount::Answer::Success;
            else if (*it == "cancel")
                read.signIn = SimulatedAccount::Answer::Cancel;
            else if (*it == "fail")
                read.signIn = SimulatedAccount::Answer::Fail;
            else
                error = "signIn is not \"success\", \"cancel\" or \"fail\"";
        }
        if (auto it = doc->find("delaySeconds"); it != doc->end()) {
            if (it->is_number() && it->get<double>() >= 0.0 && it->get<double>() <= 3600.0)
                read.delaySeconds = it->get<float>();
            else
                error = "delaySeconds is not a number of seconds from 0 to 3600";
        }
    }
    if (!error.empty()) {
        Log::Error("game services: " + path.string() + " is damaged (" + error + "); using the defaults");
        return account;
    }
    return doc ? read : account;
}

bool SimulatedServicesFolder::RememberedSignIn() const {
    const std::filesystem::path path = root_ / "session.json";
    Result<json> doc = ReadObject(root_, "session.json");
    if (!doc) {
        if (doc.error().kind != ErrorKind::Missing)
            Log::Error("game services: " + path.string() + " is damaged (" + doc.error().message +
                       "); the player is asked again");
        return false;
    }
    auto it = doc->find("signedIn");
    return it != doc->end() && *it == true;
}

Status SimulatedServicesFolder::RememberSignIn() const {
    return WriteText(root_, "session.json", json{{"signedIn", true}}.dump(2) + "\n");
}

Status SimulatedServicesFolder::ForgetSignIn() const {
    return WriteText(root_, "session.json", json{{"signedIn", false}}.dump(2) + "\n");
}

Result<StoredSavedGame> SimulatedServicesFolder::LoadCopy(ServicesPlace place,
                                                          const std::string& name) const {
    Result<HeldFolder> opened = Below(root_, PlaceName(place), MissingFolder::Absent);
    if (!opened) {
        if (opened.error().kind == ErrorKind::Missing) return Error{ErrorKind::Missing, "no copy"};
        return opened.error();
    }
    const HeldFolder& folder = *opened;
    // Another game on this device may be writing the copy: read it only between its writes.
    Result<FolderLock> lock = FolderLock::TakeIn(folder.fd(), folder.path());
    if (!lock) return lock.error().About(folder.path().string());
    // A write cut short after its commit is finished first; one cut short before it left the old copy. A
    // journal that breaks a rule or cannot be carried out is set aside and the copy read as it is; only one
    // that cannot be read at all leaves the copy in no known state: a failure, with the files as they are.
    if (Result<bool> finished = FinishUnitWrite(folder, SavedGameUnit(name)); !finished)
        return finished.error().About(folder.path().string());
    const std::string dataName = name + ".dat", metaName = name + ".json";
    Result<Bytes> data = ReadFile(folder, dataName, kMaxDataBytes);
    if (!data) {
        // Without a whole record there is no copy, whatever else is there: the next write makes a new one.
        if (data.error().kind != ErrorKind::Missing) {
            ClearTheWay(folder, dataName, data.error());
            Log::Error("game services: the copy of " + name + " in " + folder.path().string() +
                       " has no readable record (" + data.error().message + "); taken as none");
        } else if (folder.Has(metaName)) {
            Log::Warning("game services: " + (folder.path() / metaName).string() +
                         " has no record beside it; the copy is taken as none");
        }
        return Error{ErrorKind::Missing, "no copy"};
    }
    Result<json> doc = ReadObject(folder, metaName);
    Result<SavedGameMetadata> metadata =
        doc ? ParseMetadata(*doc, name) : Result<SavedGameMetadata>(doc.error());
    if (metadata && !DescribesRecord(*doc, *data)) metadata = Damaged("it was written with another record");
    if (!metadata) {
        // A whole record without its metadata is still the player's progress: used as never played.
        if (!doc) ClearTheWay(folder, metaName, doc.error());
        Log::Warning("game services: the metadata of " + (folder.path() / name).string() + " is unusable (" +
                     metadata.error().message + "); the record is used with no played time");
        SavedGameMetadata bare;
        bare.name = name;
        return StoredSavedGame{std::move(*data), bare, std::nullopt};
    }
    StoredSavedGame copy{std::move(*data), std::move(*metadata), std::nullopt};
    if (copy.metadata.hasCover) {
        Result<Bytes> cover = ReadFile(folder, CoverName(name), kMaxCoverBytes);
        if (cover) {
            copy.cover = std::move(*cover);
        } else {
            // The picture is only decoration: the saved game stays usable without it.
            ClearTheWay(folder, CoverName(name), cover.error());
            Log::Warning("game services: the cover of " + (folder.path() / name).string() + " is lost (" +
                         cover.error().message + ")");
            copy.metadata.hasCover = false;
        }
    }
    return copy;
}

Status SimulatedServicesFolder::SaveCopy(ServicesPlace place, const std::string& name,
                                         const StoredSavedGame& copy) const {
    Result<HeldFolder> opened = Below(root_, PlaceName(place), MissingFolder::Create);
    if (!opened) return opened.error();
    const HeldFolder& folder = *opened;
    Result<FolderLock> lock = FolderLock::TakeIn(folder.fd(), folder.path());
    if (!lock) return lock.error().About(folder.path().string());
    SavedGameMetadata metadata = copy.metadata;
    metadata.name = name;
    metadata.hasCover = copy.cover.has_value();
    const std::string text = MetadataDocument(metadata, copy.data).dump(2) + "\n";
    // One unit, the record last: a reader that comes between the renames finds metadata naming a record
    // that is not there yet, and knows the copy for half-written.
    std::vector<UnitFile> files;
    files.push_back({CoverName(name), copy.cover});
    files.push_back({name + ".json", Bytes(text.begin(), text.end())});
    files.push_back({name + ".dat", copy.data});
    for (const UnitFile& file : files) {
        // A folder where a part belongs cannot be replaced; it is damage like any other.
        struct stat st {};
        if (::fstatat(folder.fd(), file.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode))
            ClearTheWay(folder, file.name, Error{ErrorKind::NotAFile, "is a folder, not a file"});
    }
    Status written = WriteUnit(folder, SavedGameUnit(name), files);
    if (!written) return written.error().About(folder.path().string());
    return written;
}

Result<FolderLock> SimulatedServicesFolder::LockSavedGames() const {
    Result<HeldFolder> folder = Below(root_, {}, MissingFolder::Create);
    if (!folder) return folder.error();
    return FolderLock::TakeIn(folder->fd(), folder->path());
}

void SimulatedServicesFolder::RemoveLeftovers() const {
    dogbed::RemoveLeftovers(root_);  // the account files are written whole, never as a unit
    for (ServicesPlace place : {ServicesPlace::Cloud, ServicesPlace::Device}) {
        Result<HeldFolder> folder = Below(root_, PlaceName(place), MissingFolder::Absent);
        if (!folder) continue;
        // Not while another game on this device is in the middle of writing a copy.
        Result<FolderLock> lock = FolderLock::TakeIn(folder->fd(), folder->path());
        if (!lock) {
            Log::Error("game services: " + folder->path().string() + " is left for now (" +
                       lock.error().message + ")");
            continue;
        }
        dogbed::RemoveLeftovers(*folder, [](const std::string& journal) -> std::optional<UnitNames> {
            const std::string ending = JournalOf("");
            if (journal.size() <= ending.size()) return std::nullopt;
            const std::string name = journal.substr(0, journal.size() - ending.size());
            if (!IsValidName(name) || JournalOf(name) != journal) return std::nullopt;
            return SavedGameUnit(name);
        });
    }
}

Status SimulatedServicesFolder::ReportAchievement(const std::string& id, double percent) const {
    Result<json> read = ReadObject(root_, "achievements.json");
    if (!read && read.error().kind != ErrorKind::Missing) return read.error();
    json doc = read ? std::move(*read) : json::object();
    auto it = doc.find(id);
    double before = it != doc.end() && it->is_number() ? it->get<double>() : 0.0;
    doc[id] = std::max(before, std::clamp(percent, 0.0, 100.0));
    return WriteText(root_, "achievements.json", doc.dump(2) + "\n");
}

}  // namespace dogbed
