// Folders the game writes into, held open so that nothing below their root is ever reached through a link,
// the write of several files of one folder as one unit, and the clean-up of our own leftovers at start.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/Result.h"
#include "storage/Files.h"

namespace dogbed {

// A folder held open by its descriptor: the files in it are reached by name from it, never by a path that
// a link planted on the way could turn elsewhere. Closed when it goes.
class HeldFolder {
  public:
    HeldFolder() = default;
    HeldFolder(int fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) {}
    HeldFolder(HeldFolder&& other) noexcept
        : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}
    HeldFolder& operator=(HeldFolder&& other) noexcept;
    ~HeldFolder();

    int fd() const { return fd_; }
    const std::filesystem::path& path() const { return path_; }

    // A regular file's bytes (a link, folder or FIFO at the name is NotAFile).
    Result<Bytes> Read(const std::string& name, size_t maxBytes) const;
    Status Write(const std::string& name, std::span<const uint8_t> bytes) const;
    Status Write(const std::string& name, std::string_view text) const;
    // Removes a file (or link) of that name; nothing there is no failure.
    Status Remove(const std::string& name) const;
    // Anything at all is at the name, a link included.
    bool Has(const std::string& name) const;
    // Moves what is at the name aside as "<name>.bad" (Files::SetAside).
    Result<std::filesystem::path> SetAside(const std::string& name) const;

  private:
    int fd_ = -1;
    std::filesystem::path path_;
};

enum class MissingFolder { Create, Absent };

// Opens the folder `below` (a relative path, possibly empty) under `root`. The root is taken as the caller
// gives it; each part below it is opened with O_NOFOLLOW | O_DIRECTORY. A part that is a link, a file, a
// FIFO or anything else where a folder belongs is damage: it is set aside like a damaged file (and logged),
// and then counts as missing. A missing part is made with Create; with Absent it gives an Error of kind
// Missing.
Result<HeldFolder> OpenFolderBelow(const std::filesystem::path& root, const std::filesystem::path& below,
                                   MissingFolder missing);

// One file of a unit write: its new bytes, or none to remove it.
struct UnitFile {
    std::string name;
    std::optional<Bytes> bytes;
};

// The names of a unit that some part of the game writes: its journal and the files it may touch. A journal
// is only ever read by the name of such a unit, and then may name nothing but that unit's files and their
// temporaries ("<file>.tmp.PID.N") in that folder, regular files only.
struct UnitNames {
    std::string journal;
    std::vector<std::string> files;
};
// The unit of these files, its journal named after the first.
UnitNames UnitOf(std::vector<std::string> files);
// The units of one folder, by a journal's name: none when no unit of ours keeps a journal of that name.
using UnitRule = std::function<std::optional<UnitNames>(const std::string& journal)>;
// A level folder's pairs: "dataGridsS.txt" with "dataBlocksS.txt" for a set S (letters and digits, as
// "0", "T", "A2"), by the journal "dataGridsS.txt.journal"; and the pair a file belongs to.
std::optional<UnitNames> LevelPairUnit(const std::string& journal);
std::optional<UnitNames> LevelPairUnitOfFile(const std::string& file);

// Writes files of one folder as one unit (each of them one of the unit's files). An earlier write of the unit
// cut short is finished first (or its journal set aside when it cannot be). Each file's bytes go to a
// flushed temporary beside it; then a journal naming every temporary and its file is written atomically
// (the commit point); then the temporaries are renamed over their files in the order given, the removals
// made, and the journal removed. Killed before the journal is whole, the old files stand (the temporaries
// go at the next start's clean-up); killed after, FinishUnitWrite completes the write. A file that cannot
// be replaced (a folder at its name) fails the write before the commit, with nothing changed. A rename or
// removal that fails after the commit gives an Error of kind Unfinished: the write stands and the next start
// (FinishUnitWrite) completes it. Where two programs may write one folder, the caller holds its FolderLock.
Status WriteUnit(const HeldFolder& folder, const UnitNames& unit, const std::vector<UnitFile>& files);

// Completes the unit write that the unit's journal describes, if that journal is in the folder; true when
// one was found and finished. A journal that breaks a rule of UnitNames, cannot be carried out (a folder
// where a file goes, a temporary that is not a regular file) or fails part-way is set aside as
// "<journal>.bad" with the reason logged, and gives false: the unit's next write works. A journal whose
// temporaries another running program is still writing is that program's to finish: left alone, an Error.
Result<bool> FinishUnitWrite(const HeldFolder& folder, const UnitNames& unit);

// Where a reader that must not write the folder finds the file while a committed write of its unit may be
// half carried out: the temporary the journal puts over it while that temporary is still there (a regular
// file, never followed through a link), no file at all for one the journal removes, else the file itself.
// Changes nothing; a journal that breaks a rule is passed over (a writer sets it aside).
std::optional<std::filesystem::path> ReadableAfterUnitWrite(const std::filesystem::path& file,
                                                            const UnitNames& unit);

// The journal of a unit write whose first file is `name`.
std::string JournalOf(const std::string& name);

// Our own leftovers in a folder, at start: the journal of every unit `units` knows is finished first (no
// other file is read); then the temporaries of our naming ("<name>.tmp.PID.N", and the ".new" files an
// older editor staged its sets in) whose writing process is no longer running, or which are older than a
// day, are removed, except those a journal left unfinished still needs. Logs each. Gives how many files it
// removed.
size_t RemoveLeftovers(const HeldFolder& folder, const UnitRule& units = {});
// The same for a folder by its path; nothing happens when it does not exist.
size_t RemoveLeftovers(const std::filesystem::path& folder, const UnitRule& units = {});

// Whether a process of this id is running (the test of the clean-up above).
bool ProcessRunning(long pid);

}  // namespace dogbed
