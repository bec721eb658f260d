// Held folders over openat, the journalled unit write and the clean-up of leftovers.
#include "storage/Folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <set>

#include "base/TextLines.h"
#include "storage/Log.h"

namespace dogbed {
namespace {

constexpr const char* kJournalHeader = "dogbed unit write 1";
constexpr const char* kJournalEnding = ".journal";
constexpr std::chrono::hours kLeftoverAge{24};

Error SystemError(ErrorKind kind, const std::string& what, int error) {
    return {kind, what + ": " + std::strerror(error)};
}

// A name that stays inside the folder it is looked up in.
bool IsFolderEntryName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// Such a name that a journal line can hold (its words are separated by blanks).
bool IsPlainName(const std::string& name) {
    return IsFolderEntryName(name) && name.find(' ') == std::string::npos &&
           name.find('\n') == std::string::npos;
}

bool Crashes(WriteStep step) {
    // The crash hook lives in Files; a write of nothing asks it at the step without writing a byte.
    return Files::CrashHookStops(step);
}

// Opens one part below an open folder without following a link. -1 with errno on failure.
int OpenPart(int parent, const std::string& part) {
    return ::openat(parent, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

struct JournalEntry {
    bool put = true;  // put: rename `temporary` over `name`; otherwise remove `name`
    std::string name;
    std::string temporary;
};

std::string JournalText(const std::vector<JournalEntry>& entries) {
    std::string text = std::string(kJournalHeader) + "\n";
    for (const JournalEntry& e : entries)
        text += e.put ? "put " + e.name + " " + e.temporary + "\n" : "remove " + e.name + "\n";
    return text;
}

bool OfUnit(const UnitNames& unit, const std::string& name) {
    return std::find(unit.files.begin(), unit.files.end(), name) != unit.files.end();
}

// The journal's entries, when every line is one of its unit's: a put of one of the unit's files from a
// temporary of our naming of that very file, or a removal of one of them.
Result<std::vector<JournalEntry>> ParseJournal(const Bytes& bytes, const UnitNames& unit) {
    const std::vector<std::string_view> lines =
        SplitLines(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (lines.empty() || lines[0] != kJournalHeader) return Damaged("not a journal of a unit write");
    std::vector<JournalEntry> entries;
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string line(lines[i]);
        const std::vector<std::string_view> words = SplitWords(line);
        auto word = [&words](size_t n) { return n < words.size() ? std::string(words[n]) : std::string(); };
        const std::string verb = word(0), name = word(1), temporary = word(2), extra = word(3);
        const bool put = verb == "put";
        if ((!put && verb != "remove") || !IsPlainName(name) || !OfUnit(unit, name) || !extra.empty() ||
            (put && (!IsPlainName(temporary) || !Files::IsTemporaryOf(temporary, name))) ||
            (!put && !temporary.empty()))
            return Damaged("the line '" + line.substr(0, 200) + "' is not one of this unit's writes");
        entries.push_back({put, name, temporary});
    }
    return entries;
}

// What is at a name, not following a link: the file type bits, or 0 for nothing there.
mode_t TypeAt(const HeldFolder& folder, const std::string& name) {
    struct stat st {};
    if (::fstatat(folder.fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return 0;
    return st.st_mode & S_IFMT;
}

// Whether the journal can be carried out as it stands, looked at before anything is changed: every
// temporary still there is a regular file, and no folder stands where a file is put or removed.
Status CheckCarriable(const HeldFolder& folder, const std::vector<JournalEntry>& entries) {
    for (const JournalEntry& e : entries) {
        if (e.put) {
            const mode_t temp = TypeAt(folder, e.temporary);
            if (temp != 0 && temp != S_IFREG) return Damaged(e.temporary + " is not a regular file");
            if (temp == 0) continue;  // renamed before
        }
        if (TypeAt(folder, e.name) == S_IFDIR) return Damaged(e.name + " is a folder");
    }
    return {};
}

// Another running program still writing the unit: one of the temporaries is of a live process not ours.
bool WrittenByAnother(const HeldFolder& folder, const std::vector<JournalEntry>& entries) {
    for (const JournalEntry& e : entries) {
        if (!e.put || TypeAt(folder, e.temporary) == 0) continue;
        const std::optional<long> writer = Files::TemporaryWriter(e.temporary);
        if (writer && *writer != static_cast<long>(::getpid()) && ProcessRunning(*writer)) return true;
    }
    return false;
}

// Carries out a committed journal's entries; each is done at most once, so this may run again after a
// crash part-way.
Status CarryOut(const HeldFolder& folder, const std::vector<JournalEntry>& entries) {
    for (const JournalEntry& e : entries) {
        if (Crashes(WriteStep::Finish)) return Error{ErrorKind::WriteFailed, "write interrupted"};
        if (e.put) {
            if (!folder.Has(e.temporary)) continue;  // renamed before
            const int fault = Files::CallFails(FileCall::Rename, e.name);
            if (fault != 0 || ::renameat(folder.fd(), e.temporary.c_str(), folder.fd(), e.name.c_str()) != 0)
                return SystemError(ErrorKind::WriteFailed, e.name + " cannot be replaced",
                                   fault != 0 ? fault : errno);
        } else if (Status removed = folder.Remove(e.name); !removed) {
            return removed;
        }
    }
    Files::SyncFolderIn(folder.fd(), folder.path());
    return {};
}

Status RemoveJournal(const HeldFolder& folder, const std::string& journal) {
    if (Crashes(WriteStep::Finish)) return Error{ErrorKind::WriteFailed, "write interrupted"};
    Status removed = folder.Remove(journal);
    Files::SyncFolderIn(folder.fd(), folder.path());
    return removed;
}

// A journal that is not one to carry out goes out of the unit's way, so its next write works.
Result<bool> SetJournalAside(const HeldFolder& folder, const std::string& journal, const std::string& why) {
    Result<std::filesystem::path> aside = folder.SetAside(journal);
    Log::Error((folder.path() / journal).string() + " " + why + "; " +
               (aside ? "moved aside as " + aside->filename().string() + ", nothing else changed"
                      : "left as it is (" + aside.error().message + ")"));
    if (!aside) return aside.error().About(journal);
    return false;
}

bool OlderThanADay(const struct stat& st) {
    const auto modified = std::chrono::system_clock::from_time_t(st.st_mtime);
    return std::chrono::system_clock::now() - modified > kLeftoverAge;
}

std::vector<std::string> Names(const HeldFolder& folder) {
    std::vector<std::string> names;
    const int fd = ::openat(folder.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return names;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(std::move(name));
    }
    ::closedir(dir);
    return names;
}

// The temporaries an unfinished journal still needs.
std::set<std::string> TemporariesOf(const HeldFolder& folder, const UnitNames& unit) {
    std::set<std::string> needed;
    Result<Bytes> bytes = folder.Read(unit.journal, Files::kJournalBytes);
    if (!bytes) return needed;
    Result<std::vector<JournalEntry>> entries = ParseJournal(*bytes, unit);
    if (!entries) return needed;
    for (const JournalEntry& e : *entries) {
        if (e.put) needed.insert(e.temporary);
    }
    return needed;
}

// "dataGrids" + a set's name + ".txt": the set's name, else empty.
std::string LevelSetOf(const std::string& file, const std::string& kind) {
    const std::string prefix = "data" + kind, suffix = ".txt";
    if (file.size() <= prefix.size() + suffix.size() || !file.starts_with(prefix) || !file.ends_with(suffix))
        return {};
    std::string set = file.substr(prefix.size(), file.size() - prefix.size() - suffix.size());
    const bool plain = set.size() <= 4 && std::all_of(set.begin(), set.end(), [](char c) {
                           return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
                       });
    return plain ? set : std::string();
}

UnitNames LevelPair(const std::string& set) {
    return UnitOf({"dataGrids" + set + ".txt", "dataBlocks" + set + ".txt"});
}

}  // namespace

HeldFolder& HeldFolder::operator=(HeldFolder&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
    }
    return *this;
}

HeldFolder::~HeldFolder() {
    if (fd_ >= 0) ::close(fd_);
}

Result<Bytes> HeldFolder::Read(const std::string& name, size_t maxBytes) const {
    return Files::ReadIn(fd_, name, maxBytes);
}

Status HeldFolder::Write(const std::string& name, std::span<const uint8_t> bytes) const {
    return Files::WriteAtomicIn(fd_, path_, name, bytes);
}

Status HeldFolder::Write(const std::string& name, std::string_view text) const {
    return Write(name, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

Status HeldFolder::Remove(const std::string& name) const {
    if (::unlinkat(fd_, name.c_str(), 0) != 0 && errno != ENOENT)
        return SystemError(ErrorKind::WriteFailed, name + " cannot be removed", errno);
    return {};
}

bool HeldFolder::Has(const std::string& name) const {
    struct stat st {};
    return ::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

Result<std::filesystem::path> HeldFolder::SetAside(const std::string& name) const {
    return Files::SetAside(path_ / name);
}

Result<HeldFolder> OpenFolderBelow(const std::filesystem::path& root, const std::filesystem::path& below,
                                   MissingFolder missing) {
    int fd = ::open(root.empty() ? "." : root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT && missing == MissingFolder::Absent)
            return Error{ErrorKind::Missing, "no folder"};
        if (errno != ENOENT)
            return SystemError(ErrorKind::Unreadable, root.string() + " cannot be opened", errno);
        std::error_code ec;
        std::filesystem::create_directories(root, ec);  // the root is the caller's to choose
        fd = ::open(root.empty() ? "." : root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return SystemError(ErrorKind::WriteFailed, root.string() + " cannot be made", errno);
    }
    HeldFolder folder(fd, root);
    for (const auto& part : below) {
        const std::string name = part.string();
        if (name.empty() || name == ".") continue;
        if (!IsFolderEntryName(name)) return Error{ErrorKind::Missing, "'" + name + "' is no folder name"};
        const std::filesystem::path path = folder.path() / name;
        int next = OpenPart(folder.fd(), name);
        if (next < 0 && (errno == ELOOP || errno == ENOTDIR)) {
            // A link, a file or a FIFO where the folder belongs: kept aside, never followed.
            Result<std::filesystem::path> aside = folder.SetAside(name);
            if (!aside) return aside.error().About(path.string());
            Log::Error(path.string() + " is not a folder (a link, file or other); moved aside as " +
                       aside->filename().string());
            next = OpenPart(folder.fd(), name);
        }
        if (next < 0 && errno == ENOENT) {
            if (missing == MissingFolder::Absent)
                return Error{ErrorKind::Missing, "no folder"}.About(path.string());
            if (::mkdirat(folder.fd(), name.c_str(), 0755) != 0 && errno != EEXIST)
                return SystemError(ErrorKind::WriteFailed, path.string() + " cannot be made", errno);
            next = OpenPart(folder.fd(), name);
        }
        if (next < 0) return SystemError(ErrorKind::Unreadable, path.string() + " cannot be opened", errno);
        folder = HeldFolder(next, path);
    }
    return folder;
}

std::string JournalOf(const std::string& name) {
    return name + kJournalEnding;
}

UnitNames UnitOf(std::vector<std::string> files) {
    std::string journal = files.empty() ? std::string() : JournalOf(files.front());
    return {std::move(journal), std::move(files)};
}

std::optional<UnitNames> LevelPairUnit(const std::string& journal) {
    if (!journal.ends_with(kJournalEnding)) return std::nullopt;
    const std::string set = LevelSetOf(journal.substr(0, journal.size() - strlen(kJournalEnding)), "Grids");
    if (set.empty()) return std::nullopt;
    return LevelPair(set);
}

std::optional<UnitNames> LevelPairUnitOfFile(const std::string& file) {
    for (const char* kind : {"Grids", "Blocks"}) {
        if (const std::string set = LevelSetOf(file, kind); !set.empty()) return LevelPair(set);
    }
    return std::nullopt;
}

Status WriteUnit(const HeldFolder& folder, const UnitNames& unit, const std::vector<UnitFile>& files) {
    const Files::PersistWhenWhole whole;
    if (!IsPlainName(unit.journal)) return Error{ErrorKind::WriteFailed, "'" + unit.journal + "' is no name"};
    for (const UnitFile& file : files) {
        if (!IsPlainName(file.name) || !OfUnit(unit, file.name))
            return Error{ErrorKind::WriteFailed, "'" + file.name + "' is no file name of the unit"};
    }
    // An earlier write of this unit that was cut short, or a journal that is not one, goes first.
    if (Result<bool> earlier = FinishUnitWrite(folder, unit); !earlier) return earlier.error();
    std::vector<JournalEntry> entries;
    auto discard = [&](Error error) {
        for (const JournalEntry& e : entries) {
            if (e.put) (void)folder.Remove(e.temporary);
        }
        return error;
    };
    for (const UnitFile& file : files) {
        // Rename cannot put a file over a folder: found now, before anything is committed.
        if (TypeAt(folder, file.name) == S_IFDIR)
            return discard(
                Error{ErrorKind::WriteFailed, "is a folder and cannot be replaced"}.About(file.name));
        if (!file.bytes) {
            entries.push_back({false, file.name, {}});
            continue;
        }
        Result<std::string> temp = Files::WriteTemporaryIn(folder.fd(), file.name, *file.bytes);
        if (!temp) {
            if (Files::HasCrashed()) return temp.error();  // a simulated crash leaves all
            return discard(temp.error().About(file.name));
        }
        entries.push_back({true, file.name, *temp});
    }
    Files::SyncFolderIn(folder.fd(), folder.path());
    // The commit: once the journal is whole, the write is finished even if this process dies now.
    if (Status committed = folder.Write(unit.journal, JournalText(entries)); !committed) {
        if (Files::HasCrashed()) return committed.error();
        return discard(committed.error().About(unit.journal));
    }
    if (Status done = CarryOut(folder, entries); !done)
        return Error{ErrorKind::Unfinished, done.error().message}.About(
            "the write is finished at the next start");
    return RemoveJournal(folder, unit.journal);
}

Result<bool> FinishUnitWrite(const HeldFolder& folder, const UnitNames& unit) {
    const Files::PersistWhenWhole whole;
    const std::string& journal = unit.journal;
    Result<Bytes> bytes = folder.Read(journal, Files::kJournalBytes);
    if (!bytes) {
        if (bytes.error().kind == ErrorKind::Missing) return false;
        // A folder, FIFO or link at the journal's name was never written by a unit write, and a journal
        // larger than any we write is not one either: either would stand in the way of every later write.
        if (bytes.error().kind == ErrorKind::NotAFile || bytes.error().kind == ErrorKind::TooLarge)
            return SetJournalAside(folder, journal, bytes.error().message);
        return bytes.error().About(journal);
    }
    Result<std::vector<JournalEntry>> entries = ParseJournal(*bytes, unit);
    if (!entries) return SetJournalAside(folder, journal, "is damaged (" + entries.error().message + ")");
    if (WrittenByAnother(folder, *entries))
        return Error{ErrorKind::WriteFailed, "another program is still writing it"}.About(journal);
    if (Status carriable = CheckCarriable(folder, *entries); !carriable)
        return SetJournalAside(folder, journal, "cannot be carried out (" + carriable.error().message + ")");
    if (Status done = CarryOut(folder, *entries); !done) {
        if (Files::HasCrashed()) return done.error();
        return SetJournalAside(folder, journal, "failed part-way (" + done.error().message + ")");
    }
    if (Status removed = RemoveJournal(folder, journal); !removed) return removed.error();
    Log::Info("finished the interrupted write of " + (folder.path() / journal).string());
    return true;
}

std::optional<std::filesystem::path> ReadableAfterUnitWrite(const std::filesystem::path& file,
                                                            const UnitNames& unit) {
    Result<HeldFolder> folder = OpenFolderBelow(file.parent_path(), {}, MissingFolder::Absent);
    if (!folder) return file;
    Result<Bytes> bytes = folder->Read(unit.journal, Files::kJournalBytes);
    if (!bytes) return file;
    Result<std::vector<JournalEntry>> entries = ParseJournal(*bytes, unit);
    if (!entries || !CheckCarriable(*folder, *entries)) return file;
    const std::string name = file.filename().string();
    for (const JournalEntry& e : *entries) {
        if (e.name != name) continue;
        if (!e.put) return std::nullopt;
        if (TypeAt(*folder, e.temporary) == S_IFREG) return file.parent_path() / e.temporary;
    }
    return file;
}

size_t RemoveLeftovers(const HeldFolder& folder, const UnitRule& units) {
    std::set<std::string> needed;
    for (const std::string& name : Names(folder)) {
        std::optional<UnitNames> unit = units ? units(name) : std::nullopt;
        if (!unit || unit->journal != name) continue;  // not a journal of ours: never read
        Result<bool> finished = FinishUnitWrite(folder, *unit);
        if (!finished) {
            Log::Error("cannot finish the interrupted write of " + (folder.path() / name).string() + ": " +
                       finished.error().message);
            needed.merge(TemporariesOf(folder, *unit));
        }
    }
    size_t removed = 0;
    for (const std::string& name : Names(folder)) {
        const std::optional<long> writer = Files::TemporaryWriter(name);
        const bool staged = name.ends_with(".new") && name.size() > 4;
        if ((!writer && !staged) || needed.count(name)) continue;
        struct stat st {};
        if (::fstatat(folder.fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        const bool writerGone = writer && !ProcessRunning(*writer);
        if (!writerGone && !OlderThanADay(st)) continue;
        if (::unlinkat(folder.fd(), name.c_str(), 0) != 0) continue;
        ++removed;
        Log::Info("removed the leftover " + (folder.path() / name).string() +
                  (writerGone ? " (its writer is gone)" : " (older than a day)"));
    }
    if (removed > 0) Files::SyncFolderIn(folder.fd(), folder.path());
    return removed;
}

size_t RemoveLeftovers(const std::filesystem::path& folder, const UnitRule& units) {
    Result<HeldFolder> held = OpenFolderBelow(folder, {}, MissingFolder::Absent);
    return held ? RemoveLeftovers(*held, units) : 0;
}

bool ProcessRunning(long pid) {
    if (pid <= 0) return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace dogbed
