// The engine log: short diagnostic lines to stderr, to a file in the data folder, and to captures for tests.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dogbed {

enum class LogLevel { Info, Warning, Error };

class Log {
  public:
    static void Info(std::string_view message) { Write(LogLevel::Info, message); }
    static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    static void Error(std::string_view message) { Write(LogLevel::Error, message); }
    static void Write(LogLevel level, std::string_view message);

    // Appends every line to this file from now on (the previous file, if any, is closed).
    static void OpenFile(const std::string& path);
    static void CloseFile();
    // Tests and tools that print their own output can keep the log off stderr.
    static void SetEcho(bool toStderr);
};

// Collects every log line written while it lives; for tests.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    bool Contains(std::string_view fragment) const;
    size_t Count(std::string_view fragment) const;
    void Clear() { lines_.clear(); }

  private:
    friend class Log;
    std::vector<std::string> lines_;
};

}  // namespace dogbed
