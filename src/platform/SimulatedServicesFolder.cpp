// Reading and writing the simulated services' folder: the account, the saved-game copies, the achievements.
#include "platform/SimulatedServicesFolder.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/Files.h"
#include "platform/Log.h"

namespace dogbed {
namespace {

using nlohmann::json;

// The file's bytes; a link, folder or device in its place counts as damage, as in the data folder.
Result<Bytes> ReadFile(const std::filesystem::path& path, size_t cap) {
    // Keeps simulated game services on disk as small files under root_: the account's scripted
    // answer, the sign-in flag, achievement percentages, and saved games in a device and a cloud
    // folder. Reads go through ReadFile, and JSON ones through ReadObject on top of it; writes end
    // in WriteFile, which replaces a file as a whole. A saved game is up to three files, name.dat,
    // name.json and name.png, and the JSON tells whether the picture belongs to it. The methods
    // cache nothing, so a call sees what is on disk at that moment.
    Result<Bytes> bytes = Files::Read(path, cap, Links::Refuse);
    // About adds the file name to the message; the callers below still test the kind for Missing,
    // so it has to survive this step.
    if (!bytes) return bytes.error().About(path.filename().string());
    return bytes;
}

Status WriteFile(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    std::error_code ec;
    // A folder that could not be made is not reported here: the write below it then fails and
    // gives the reason.
    std::filesystem::create_directories(path.parent_path(), ec);
    Status written = Files::WriteAtomic(path, bytes);
    if (!written) return written.error().About(path.filename().string());
    return written;
}

Status WriteText(const std::filesystem::path& path, const std::string& text) {
    return WriteFile(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

// The document in the file, which must be a JSON object.
Result<json> ReadObject(const std::filesystem::path& path) {
    Result<Bytes> bytes = ReadFile(path, SimulatedServicesFolder::kMaxDocumentBytes);
    if (!bytes) return bytes.error();
    // With exceptions turned off, a syntax error comes back as a discarded value, tested next.
    json doc = json::parse(bytes->begin(), bytes->end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object())
        return Damaged(path.filename().string() + " is not a JSON object");
    return doc;
}

std::string CoverName(const std::string& name) {
    return name + ".png";
}

// The metadata document of saved game `name`; damaged when a field is of the wrong kind or the cover names
// any file other than the saved game's own picture.
Result<SavedGameMetadata> ParseMetadata(const json& doc, const std::string& name) {
    SavedGameMetadata metadata;
    metadata.name = name;
    if (auto it = doc.find("playedTimeMs"); it != doc.end()) {
        // A value above the signed 64-bit range is refused too: 2^63 is an integer to the parser
        // but reads back as a negative int64_t.
        if (!it->is_number_integer() || it->get<int64_t>() < 0)
            return Damaged("playedTimeMs is not a whole number of milliseconds");
        metadata.playedTimeMs = it->get<int64_t>();
    }
    if (auto it = doc.find("description"); it != doc.end()) {
        if (!it->is_string()) return Damaged("description is not a text");
        metadata.description = it->get<std::string>();
    }
    // Absent and null both mean no picture; for saved game "slot1" the one accepted text is
    // "slot1.png".
    if (auto it = doc.find("cover"); it != doc.end() && !it->is_null()) {
        if (!it->is_string() || it->get<std::string>() != CoverName(name))
            return Damaged("cover is neither null nor \"" + CoverName(name) + "\"");
        metadata.hasCover = true;
    }
    return metadata;
}

json MetadataDocument(const SavedGameMetadata& metadata) {
    return {{"playedTimeMs", metadata.playedTimeMs},
            {"description", metadata.description},
            {"cover", metadata.hasCover ? json(CoverName(metadata.name)) : json(nullptr)}};
}

}  // namespace

bool SimulatedServicesFolder::IsValidName(const std::string& name) {
    // The length counts bytes, 1 to 100. With no '/' among the accepted characters, a valid name
    // adds no folder level when joined to a path.
    if (name.empty() || name.size() > 100) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
               c == '.' || c == '_' || c == '~';
    });
}

std::filesystem::path SimulatedServicesFolder::PlaceFolder(ServicesPlace place) const {
    return root_ / (place == ServicesPlace::Device ? "device" : "cloud");
}

SimulatedAccount SimulatedServicesFolder::LoadAccount() const {
    SimulatedAccount account;
    const std::filesystem::path path = root_ / "account.json";
    Result<json> doc = ReadObject(path);
    std::string error;
    if (!doc) {
        if (doc.error().kind == ErrorKind::Missing)
            Log::Info("game services: no " + path.string() + ", signing in succeeds after 0.5 s");
        else
            error = doc.error().message;
    }
    // Fields are gathered in a second object so that one bad field discards them all: "cancel"
    // with a delay of 5000 gives the defaults, not a cancelled sign-in after the default delay.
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
    Result<json> doc = ReadObject(path);
    if (!doc) {
        if (doc.error().kind != ErrorKind::Missing)
            Log::Error("game services: " + path.string() + " is damaged (" + doc.error().message +
                       "); the player is asked again");
        return false;
    }
    auto it = doc->find("signedIn");
    // Only the JSON value true counts; 1 or "true" reads as not signed in.
    return it != doc->end() && *it == true;
}

Status SimulatedServicesFolder::RememberSignIn() const {
    return WriteText(root_ / "session.json", json{{"signedIn", true}}.dump(2) + "\n");
}

Status SimulatedServicesFolder::ForgetSignIn() const {
    return WriteText(root_ / "session.json", json{{"signedIn", false}}.dump(2) + "\n");
}

Result<StoredSavedGame> SimulatedServicesFolder::LoadCopy(ServicesPlace place,
                                                          const std::string& name) const {
    const std::filesystem::path folder = PlaceFolder(place);
    const std::filesystem::path dataPath = folder / (name + ".dat"), metaPath = folder / (name + ".json");
    Result<Bytes> data = ReadFile(dataPath, kMaxDataBytes);
    Result<json> doc = ReadObject(metaPath);
    auto missing = [](const auto& result) { return !result && result.error().kind == ErrorKind::Missing; };
    // Missing is answered only when neither half exists. If just one is absent, the loop below
    // turns that into damage, so half a copy is not taken for an empty slot.
    if (missing(data) && missing(doc)) return Error{ErrorKind::Missing, "no copy"};
    // Both halves must be there and whole.
    for (const Error* error : {data ? nullptr : &data.error(), doc ? nullptr : &doc.error()})
        if (error) return Damaged(error->message).About(folder.string());
    Result<SavedGameMetadata> metadata = ParseMetadata(*doc, name);
    if (!metadata) return metadata.error().About(metaPath.string());
    StoredSavedGame copy{std::move(*data), std::move(*metadata), std::nullopt};
    if (copy.metadata.hasCover) {
        Result<Bytes> cover = ReadFile(folder / CoverName(name), kMaxCoverBytes);
        if (cover) {
            copy.cover = std::move(*cover);
        } else {
            // The picture is only decoration: the saved game stays usable without it.
            Log::Warning("game services: the cover of " + (folder / name).string() + " is lost (" +
                         cover.error().message + ")");
            // Cleared so that the flag agrees with the empty cover in the returned copy.
            copy.metadata.hasCover = false;
        }
    }
    return copy;
}

Status SimulatedServicesFolder::SaveCopy(ServicesPlace place, const std::string& name,
                                         const StoredSavedGame& copy) const {
    const std::filesystem::path folder = PlaceFolder(place);
    SavedGameMetadata metadata = copy.metadata;
    // The name argument wins over the one in the copy, because MetadataDocument derives the
    // cover's file name from it and ParseMetadata refuses a picture named after another saved
    // game.
    metadata.name = name;
    metadata.hasCover = copy.cover.has_value();
    // The metadata goes last: until it is replaced, the old document describes the old copy.
    if (copy.cover) {
        if (Status written = WriteFile(folder / CoverName(name), *copy.cover); !written) return written;
    }
    if (Status written = WriteFile(folder / (name + ".dat"), copy.data); !written) return written;
    if (Status written = WriteText(folder / (name + ".json"), MetadataDocument(metadata).dump(2) + "\n");
        !written)
        return written;
    // Removed after the new document is in place: a stop between the two leaves a picture that
    // nothing names, while the other order would leave a document naming a lost one. The error is
    // ignored, as there may have been no picture to remove.
    if (!copy.cover) {
        std::error_code ec;
        std::filesystem::remove(folder / CoverName(name), ec);
    }
    return {};
}

Status SimulatedServicesFolder::ReportAchievement(const std::string& id, double percent) const {
    const std::filesystem::path path = root_ / "achievements.json";
    Result<json> read = ReadObject(path);
    // A damaged file is reported and left as it is; starting from an empty object here would wipe
    // the other achievements.
    if (!read && read.error().kind != ErrorKind::Missing) return read.error();
    json doc = read ? std::move(*read) : json::object();
    auto it = doc.find(id);
    double before = it != doc.end() && it->is_number() ? it->get<double>() : 0.0;
    // Progress does not go down: after 40, a report of 25 keeps 40, and 150 is stored as 100. An
    // entry that is not a number counts as 0.
    doc[id] = std::max(before, std::clamp(percent, 0.0, 100.0));
    return WriteText(path, doc.dump(2) + "\n");
}

}  // namespace dogbed
