// The engine log's sinks.
#include "platform/Log.h"

#include <algorithm>
#include <fstream>
#include <iostream>

namespace dogbed {
namespace {

// Sends each log line to up to three places: standard error, a log file and the live LogCapture
// objects. All of them hang off one LogState, which Log's functions and LogCapture share through
// State(). A capture adds its own address on construction and takes it out on destruction, so that
// Write does not follow a pointer to a dead one.
struct LogState {
    std::ofstream file;
    bool echo = true;
    std::vector<LogCapture*> captures;
};

// Built at first use, so logging works even from another file's static initialisers.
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
    if (state.echo) std::cerr << line << '\n';
    if (state.file.is_open()) state.file << line << '\n' << std::flush;
    for (LogCapture* capture : state.captures) capture->lines_.push_back(line);
}

void Log::OpenFile(const std::string& path) {
    LogState& state = State();
    // Closed first because open() on a stream that already has a file fails.
    state.file.close();
    state.file.open(path, std::ios::app);
    if (!state.file.is_open()) Warning("cannot open the log file " + path);
}

void Log::CloseFile() {
    State().file.close();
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

// Counts lines, not occurrences: a line holding the fragment twice adds one.
size_t LogCapture::Count(std::string_view fragment) const {
    return std::count_if(lines_.begin(), lines_.end(),
                         [&](const std::string& line) { return line.find(fragment) != std::string::npos; });
}

}  // namespace dogbed
