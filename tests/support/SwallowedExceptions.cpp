/*
 * A listener holds a log capture from each test's start to its end, then turns every captured line
 * that begins with the marker into a failure of that test, unless the test opted out.
 */
#include "support/SwallowedExceptions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "storage/Log.h"

namespace dogbed::testing {
namespace {

// The engine writes every exception it catches as one error line that starts with this.
constexpr const char* kSwallowedMarker = "Error: exception in ";

class SwallowedExceptionCheck : public ::testing::EmptyTestEventListener {
  public:
    // Cleared per test, so one test's opt-out never covers the next.
    void OnTestStart(const ::testing::TestInfo&) override {
        expected_ = false;
        capture_ = std::make_unique<LogCapture>();
    }
    // Moved into a local, the capture is destroyed on either return path.
    void OnTestEnd(const ::testing::TestInfo&) override {
        std::unique_ptr<LogCapture> capture = std::move(capture_);
        if (expected_ || !capture) return;
        for (const std::string& line : capture->lines())
            if (line.starts_with(kSwallowedMarker)) ADD_FAILURE() << "the engine swallowed: " << line;
    }
    void Expect() { expected_ = true; }

  private:
    std::unique_ptr<LogCapture> capture_;
    bool expected_ = false;
};

SwallowedExceptionCheck* check = nullptr;

}  // namespace

// Does nothing when the check was never installed.
void ExpectSwallowedExceptions() {
    if (check) check->Expect();
}

void FailTestsOnSwallowedExceptions() {
    auto owned = std::make_unique<SwallowedExceptionCheck>();
    // GoogleTest owns the listener after release(); this pointer only borrows it.
    check = owned.get();
    ::testing::UnitTest::GetInstance()->listeners().Append(owned.release());
}

}  // namespace dogbed::testing
