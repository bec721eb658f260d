// The engine log's sinks.
#include "storage/Log.h"

#include <algorithm>
#include <cstdio>

#include "storage/Files.h"

namespace dogbed {
namespace {

// Turns each message into one prefixed line and hands it to up to three sinks: stderr, an append
// file and the live captures. All calls share one state, so a sink set once serves every later
// message. Captures register themselves by address and are not owned here.
struct LogState {
    AppendFile file;
    bool echo = true;
    std::vector<LogCapture*> captures;
};

// Built on first use, so logging works even from another file's static initialisers.
LogState& State() {
    static LogState state;
    return state;
}

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "";
        case LogLevel::Warning:
            return "Warning: ";
        case LogLevel::Error:
            return "Error: ";
    }
    return "";
}

}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
    LogState& state = State();
    std::string line = std::string(Prefix(level)) + std::string(message);
    if (state.echo) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
    // A failed append is dropped, since logging it would come straight back here.
    if (state.file.isOpen()) (void)state.file.Append(line + '\n');
    // Captures get the prefix but no newline: Warning("x") is stored as "Warning: x".
    for (LogCapture* capture : state.captures) capture->lines_.push_back(line);
}

void Log::OpenFile(const std::string& path) {
    LogState& state = State();
    // Emptied before the open, so after a failure the warning below reaches only stderr and
    // captures.
    state.file = AppendFile();
    // A folder, FIFO or link at the name is refused, so the log can never block the game or write elsewhere.
    Result<AppendFile> opened = Files::OpenAppend(path);
    if (opened)
        state.file = std::move(*opened);
    else
        Warning("cannot open the log file " + path + ": it " + opened.error().message);
}

void Log::CloseFile() {
    State().file = AppendFile();
}

void Log::SetEcho(bool toStderr) {
    State().echo = toStderr;
}

LogCapture::LogCapture() {
    State().captures.push_back(this);
}

LogCapture::~LogCapture() {
    std::erase(State().captures, this);
}

bool LogCapture::Contains(std::string_view fragment) const {
    return Count(fragment) > 0;
}

// Counts lines, not occurrences: "a" in the single line "aa" gives 1.
size_t LogCapture::Count(std::string_view fragment) const {
    return std::count_if(lines_.begin(), lines_.end(),
                         [&](const std::string& line) { return line.find(fragment) != std::string::npos; });
}

}  // namespace dogbed
