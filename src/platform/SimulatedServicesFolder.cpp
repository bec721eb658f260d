// Reading and writing the simulated services' folder: the account, the saved-game copies, the achievements.
#include "platform/SimulatedServicesFolder.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/Files.h"
#include "platform/Log.h"

namespace dogbed {
namespace {

using nlohmann::json;

// The file's bytes; nothing when it is not there; nothing with `error` set when it is there but is no
// regular file, is larger than `cap` or cannot be read.
std::optional<Bytes> ReadFile(const std::filesystem::path& path, size_t cap, std::string* error) {
    std::error_code ec;
    auto status = std::filesystem::symlink_status(path, ec);
    if (ec || status.type() == std::filesystem::file_type::not_found) return std::nullopt;
    if (status.type() != std::filesystem::file_type::regular) {
        *error = path.filename().string() + " is not a regular file";
        return std::nullopt;
    }
    auto size = std::filesystem::file_size(path, ec);
    if (ec || size > cap) {
        *error = path.filename().string() + " is larger than " + std::to_string(cap) + " bytes";
        return std::nullopt;
    }
    auto bytes = Files::Read(path);
    if (!bytes || bytes->size() > cap) *error = path.filename().string() + " cannot be read";
    return bytes && bytes->size() <= cap ? bytes : std::nullopt;
}

bool WriteFile(const std::filesystem::path& path, std::span<const uint8_t> bytes, std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::string reason;
    if (Files::WriteAtomic(path, bytes, &reason)) return true;
    *error = path.filename().string() + ": " + reason;
    return false;
}

bool WriteText(const std::filesystem::path& path, const std::string& text, std::string* error) {
    return WriteFile(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), error);
}

// The document in the file, which must be a JSON object; nothing when the file is missing.
std::optional<json> ReadObject(const std::filesystem::path& path, std::string* error) {
    auto bytes = ReadFile(path, SimulatedServicesFolder::kMaxDocumentBytes, error);
    if (!bytes) return std::nullopt;
    json doc = json::parse(bytes->begin(), bytes->end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        *error = path.filename().string() + " is not a JSON object";
        return std::nullopt;
    }
    return doc;
}

std::string CoverName(const std::string& name) {
    return name + ".png";
}

// The metadata document of saved game `name`; false with `error` set when a field is of the wrong kind
// or the cover names any file other than the saved game's own picture.
bool ParseMetadata(const json& doc, const std::string& name, SavedGameMetadata* out, std::string* error) {
    out->name = name;
    if (auto it = doc.find("playedTimeMs"); it != doc.end()) {
        if (!it->is_number_integer() || it->get<int64_t>() < 0) {
            *error = "playedTimeMs is not a whole number of milliseconds";
            return false;
        }
        out->playedTimeMs = it->get<int64_t>();
    }
    if (auto it = doc.find("description"); it != doc.end()) {
        if (!it->is_string()) {
            *error = "description is not a text";
            return false;
        }
        out->description = it->get<std::string>();
    }
    if (auto it = doc.find("cover"); it != doc.end() && !it->is_null()) {
        if (!it->is_string() || it->get<std::string>() != CoverName(name)) {
            *error = "cover is neither null nor \"" + CoverName(name) + "\"";
            return false;
        }
        out->hasCover = true;
    }
    return true;
}

json MetadataDocument(const SavedGameMetadata& metadata) {
    return {{"playedTimeMs", metadata.playedTimeMs},
            {"description", metadata.description},
            {"cover", metadata.hasCover ? json(CoverName(metadata.name)) : json(nullptr)}};
}

}  // namespace

bool SimulatedServicesFolder::IsValidName(const std::string& name) {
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
    std::string error;
    auto doc = ReadObject(path, &error);
    if (!doc) {
        if (error.empty())
            Log::Info("game services: no " + path.string() + ", signing in succeeds after 0.5 s");
        else
            Log::Error("game services: " + path.string() + " is damaged (" + error + "); using the defaults");
        return account;
    }
    SimulatedAccount read;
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
    if (!error.empty()) {
        Log::Error("game services: " + path.string() + " is damaged (" + error + "); using the defaults");
        return account;
    }
    return read;
}

std::optional<StoredSavedGame> SimulatedServicesFolder::LoadCopy(ServicesPlace place, const std::string& name,
                                                                 std::string* error) const {
    const std::filesystem::path folder = PlaceFolder(place);
    const std::filesystem::path dataPath = folder / (name + ".dat"), metaPath = folder / (name + ".json");
    std::string reason;
    auto data = ReadFile(dataPath, kMaxDataBytes, &reason);
    auto doc = reason.empty() ? ReadObject(metaPath, &reason) : std::nullopt;
    if (reason.empty() && !data && !doc) return std::nullopt;  // no copy here
    StoredSavedGame copy;
    if (reason.empty() && (!data || !doc))
        reason = (data ? metaPath : dataPath).filename().string() + " is missing";
    if (reason.empty()) ParseMetadata(*doc, name, &copy.metadata, &reason);
    if (!reason.empty()) {
        *error = folder.string() + ": " + reason;
        return std::nullopt;
    }
    copy.data = std::move(*data);
    if (copy.metadata.hasCover) {
        std::string coverError;
        copy.cover = ReadFile(folder / CoverName(name), kMaxCoverBytes, &coverError);
        if (!copy.cover) {
            // The picture is only decoration: the saved game stays usable without it.
            Log::Warning("game services: the cover of " + (folder / name).string() + " is lost (" +
                         (coverError.empty() ? "missing" : coverError) + ")");
            copy.metadata.hasCover = false;
        }
    }
    return copy;
}

bool SimulatedServicesFolder::SaveCopy(ServicesPlace place, const std::string& name,
                                       const StoredSavedGame& copy, std::string* error) const {
    const std::filesystem::path folder = PlaceFolder(place);
    SavedGameMetadata metadata = copy.metadata;
    metadata.name = name;
    metadata.hasCover = copy.cover.has_value();
    // The metadata goes last: until it is replaced, the old document describes the old copy.
    if (copy.cover && !WriteFile(folder / CoverName(name), *copy.cover, error)) return false;
    if (!WriteFile(folder / (name + ".dat"), copy.data, error)) return false;
    if (!WriteText(folder / (name + ".json"), MetadataDocument(metadata).dump(2) + "\n", error)) return false;
    if (!copy.cover) {
        std::error_code ec;
        std::filesystem::remove(folder / CoverName(name), ec);
    }
    return true;
}

bool SimulatedServicesFolder::ReportAchievement(const std::string& id, double percent,
                                                std::string* error) const {
    const std::filesystem::path path = root_ / "achievements.json";
    std::string reason;
    json doc = ReadObject(path, &reason).value_or(json::object());
    if (!reason.empty()) {
        *error = reason;  // a damaged record stays as it is for someone to look at
        return false;
    }
    auto it = doc.find(id);
    double before = it != doc.end() && it->is_number() ? it->get<double>() : 0.0;
    doc[id] = std::max(before, std::clamp(percent, 0.0, 100.0));
    return WriteText(path, doc.dump(2) + "\n", error);
}

}  // namespace dogbed
