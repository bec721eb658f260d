// LevelFolder: reading a folder's level set files and checking or grading what they hold.
#include "editor/LevelFolder.h"

#include "editor/LevelFiles.h"

#include "rules/Generator.h"
#include "rules/Grader.h"
#include "rules/LevelCheck.h"

namespace dogbed {

// Grades a set only when all its levels are sound, and moves on to the next set after reporting a
// problem. The files are read as they lie: FinishLevelFolder is not called here, so an interrupted
// write has to be finished beforehand.
std::vector<std::string> CheckGrades(const std::filesystem::path& folder) {
    std::vector<std::string> problems;
    for (int32_t set = 0; set < kLevelSetCount; ++set) {
        const std::string name = "set " + SetSuffix(set) + ": ";
        const Result<Bytes> gridBytes = ReadLevelFile(folder / GridFileName(set));
        const Result<Bytes> blockBytes = ReadLevelFile(folder / BlockFileName(set));
        if (!gridBytes || !blockBytes) {
            problems.push_back(name + "the files cannot be read");
            continue;
        }
        std::vector<std::string> decoding;
        const std::vector<std::optional<Level>> levels = DecodeSet(set, *gridBytes, *blockBytes, decoding);
        std::vector<Grade> grades;
        for (const std::optional<Level>& level : levels) {
            // Stopping at the first bad level leaves `grades` shorter than `levels`, which the
            // size comparison below detects: with 10 levels and index 4 bad, 4 grades stand
            // against 10.
            if (!level || !LevelProblems(set, *level).empty()) break;
            grades.push_back(GradeLevel(*level, TurnsOfSet(set)));
        }
        // The test for an empty set is needed because 0 grades would match 0 levels and pass as
        // sound.
        if (!decoding.empty() || levels.empty() || grades.size() != levels.size()) {
            problems.push_back(name + "the levels have problems; grades need sound levels");
            continue;
        }
        for (const std::string& p : DifficultyProblems(set, grades)) problems.push_back(name + p);
    }
    return problems;
}

Result<Bytes> ReadLevelFile(const std::filesystem::path& path) {
    // Every level file read here goes through this one limit, the one WriteListPair checks against
    // before writing.
    return Files::Read(path, ReadLimit::kLevelSet);
}

std::vector<Level> ReadLevelSet(const std::filesystem::path& folder, int32_t sizeSet,
                                std::vector<std::string>& problems) {
    FinishLevelFolder(folder);  // a pair write cut short is finished before the pair is read
    const Result<Bytes> grids = ReadLevelFile(folder / GridFileName(sizeSet));
    const Result<Bytes> blocks = ReadLevelFile(folder / BlockFileName(sizeSet));
    if (!grids || !blocks) {
        problems.push_back("set " + SetSuffix(sizeSet) + ": the files cannot be read");
        // An empty result alone does not tell an unreadable set from one with no levels; the line
        // added to `problems` does.
        return {};
    }
    std::vector<Level> levels;
    for (std::optional<Level>& level : DecodeSet(sizeSet, *grids, *blocks, problems)) {
        // Levels that did not decode are dropped and the rest close up, so an index in the result
        // can differ from the one in the file: if entry 1 of 3 is missing, entry 2 comes back at
        // index 1.
        if (level) levels.push_back(std::move(*level));
    }
    return levels;
}

std::vector<std::string> CheckLevelFolder(const std::filesystem::path& folder) {
    // Once is enough for all sets, since the call works on the whole folder, but it must come
    // before the first read.
    FinishLevelFolder(folder);
    std::vector<std::string> problems;
    for (int32_t set = 0; set < kLevelSetCount; ++set) {
        const std::filesystem::path gridPath = folder / GridFileName(set),
                                    blockPath = folder / BlockFileName(set);
        const Result<Bytes> grids = ReadLevelFile(gridPath);
        const Result<Bytes> blocks = ReadLevelFile(blockPath);
        // The two files are reported separately, so a set lacking both adds two lines. The check
        // below needs the pair and is skipped if either failed.
        if (!grids) problems.push_back(grids.error().About(gridPath.string()).message);
        if (!blocks) problems.push_back(blocks.error().About(blockPath.string()).message);
        if (!grids || !blocks) continue;
        std::vector<std::string> own = CheckLevelSet(set, *grids, *blocks);
        problems.insert(problems.end(), own.begin(), own.end());
    }
    return problems;
}

}  // namespace dogbed
