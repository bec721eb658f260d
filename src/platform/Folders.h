// Folders the game writes into, held open so that nothing below their root is ever reached through a link,
// the write of several files of one folder as one unit, and the clean-up of our own leftovers at start.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/Files.h"
#include "platform/Result.h"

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

// Writes files of one folder as one unit. Each file's bytes go to a flushed temporary beside it; then a
// journal naming every temporary and its file is written atomically (the commit point); then the
// temporaries are renamed over their files in the order given, the removals made, and the journal
// removed. Killed before the journal is whole, the old files stand (the temporaries go at the next start's
// clean-up); killed after, FinishUnitWrite completes the write. A file that cannot be replaced (a folder
// at its name) fails the write before the commit, with nothing changed.
Status WriteUnit(const HeldFolder& folder, const std::string& journal, const std::vector<UnitFile>& files);

// Completes the unit write that `journal` describes, if that journal is in the folder; true when one was
// found and finished. A journal that does not read as one is set aside and nothing else is done.
Result<bool> FinishUnitWrite(const HeldFolder& folder, const std::string& journal);

// Where a reader that must not write the folder finds the file `name` while a committed unit write there
// may be half carried out: the temporary a journal puts over it while that temporary is still there, no
// file at all for one the journal removes, else the file itself. Changes nothing; a journal that does
// not read as one is passed over (a writer sets it aside).
std::optional<std::filesystem::path> ReadableAfterUnitWrites(const std::filesystem::path& file);

// The journal of a unit write whose first file is `name`.
std::string JournalOf(const std::string& name);

// Our own leftovers in a folder, at start: every unit write's journal there is finished first; then the
// temporaries of our naming ("<name>.tmp.PID.N", and the ".new" files an older editor staged its sets
// in) whose writing process is no longer running, or which are older than a day, are removed. Logs each.
// Gives how many files it removed.
size_t RemoveLeftovers(const HeldFolder& folder);
// The same for a folder by its path; nothing happens when it does not exist.
size_t RemoveLeftovers(const std::filesystem::path& folder);

// Whether a process of this id is running (the test of the clean-up above).
bool ProcessRunning(long pid);

}  // namespace dogbed
