// Parsing and carrying out script lines against the engine.
#include "platform/headless/ScriptRunner.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/UI.h"

namespace dogbed {
namespace {

// Carries out a text script against the engine, one command per line. RunFile opens the file, Run
// numbers the lines, and RunLine splits each one into words and acts on it: touches and keys go to
// the engine's Input, while wait and drag also run frames through Frame. Script positions are
// world coordinates, which ToPixels turns into screen ones with the main camera. The first line
// that fails ends the script, and its reason travels back through the error string, which must not
// be null.
std::string_view Trim(std::string_view s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string_view::npos) return {};
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

std::vector<std::string_view> Words(std::string_view s) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        size_t start = i;
        while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
        if (i > start) words.push_back(s.substr(start, i - start));
    }
    return words;
}

bool ParseFloat(std::string_view word, float* out) {
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, *out);
    // The whole word must be used up, so "1.5x" fails; from_chars also reads "inf" and "nan",
    // which the last test refuses.
    return ec == std::errc() && ptr == end && std::isfinite(*out);
}

bool ParseInt(std::string_view word, int* out) {
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, *out);
    return ec == std::errc() && ptr == end;
}

// A script's waits and drags last at most an hour: longer ones are typing slips, and their frame counts
// would not fit an int.
bool IsDuration(float seconds) {
    return seconds >= 0.0f && seconds <= 3600.0f;
}

// The text after the command word: names and file names may hold blanks.
std::string_view Rest(std::string_view line, std::string_view command) {
    return Trim(Trim(line).substr(command.size()));
}

// The active object at this path of names, the first segment anywhere in the scene, the others below it.
GameObject* FindButtonObject(const Engine& engine, std::string_view path) {
    size_t slash = path.find('/');
    // "Menu/Play/Icon" splits into "Menu", sought among all objects, and "Play/Icon", sought below
    // it. Without a slash, npos makes first the whole path.
    std::string_view first = path.substr(0, slash);
    std::string_view below = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    GameObject* fallback = nullptr;
    for (const auto& object : engine.objects()) {
        if (object->destroying() || object->name != first) continue;
        GameObject* found = below.empty() ? object.get() : object->FindChild(below);
        if (!found || !found->activeInHierarchy()) continue;
        // An active match without a Button does not end the search: a later object of the same
        // name may have one.
        if (found->GetComponent<Button>()) return found;
        if (!fallback) fallback = found;
    }
    return fallback;
}

}  // namespace

ScriptRunner::ScriptRunner(Engine& engine, float frameTime) : engine_(engine), frameTime_(frameTime) {}

void ScriptRunner::Frame() {
    engine_.Step(frameTime_);
    ++framesRun_;
}

void ScriptRunner::RunFrames(float seconds) {
    // Rounded up, so a part of a frame costs a whole one; the small slack keeps an exact multiple
    // from gaining a frame through rounding. At 0.02 s a frame, 0.1 s is 5 frames and 0.11 s is 6.
    int frames = static_cast<int>(std::ceil(seconds / frameTime_ - 1e-4f));
    for (int i = 0; i < frames; ++i) Frame();
}

bool ScriptRunner::ToPixels(float x, float y, glm::vec2* out, std::string* error) const {
    Camera* camera = Camera::main();
    if (!camera) {
        *error = "no main camera to place a touch with";
        return false;
    }
    glm::vec3 screen = camera->WorldToScreenPoint(glm::vec3(x, y, 0.0f));
    *out = glm::vec2(screen.x, screen.y);
    return true;
}

bool ScriptRunner::RunLine(std::string_view rawLine, std::string* error) {
    // Everything from '#' on is a comment, even inside a name: "click Door #2" looks for "Door".
    std::string_view line = Trim(rawLine.substr(0, rawLine.find('#')));
    if (line.empty()) return true;
    std::vector<std::string_view> words = Words(line);
    std::string_view command = words[0];
    auto wrongArgs = [&](const char* usage) {
        *error = std::string("usage: ") + usage;
        return false;
    };
    std::vector<float> numbers;
    auto numbersFrom = [&](size_t first, size_t count) {
        numbers.clear();
        // The count must match exactly, so a surplus word is an error as well. Callers test this
        // result before they index numbers.
        if (words.size() != first + count) return false;
        for (size_t i = first; i < words.size(); ++i) {
            float v = 0;
            if (!ParseFloat(words[i], &v)) return false;
            numbers.push_back(v);
        }
        return true;
    };
    Input& input = engine_.input();

    if (command == "wait") {
        if (!numbersFrom(1, 1) || !IsDuration(numbers[0])) return wrongArgs("wait SECONDS (0 to 3600)");
        RunFrames(numbers[0]);
        return true;
    }
    // These only feed the input and run no frame, so several fingers can be placed before a
    // following wait lets the engine step.
    if (command == "down" || command == "move") {
        int id = 0;
        if (words.size() != 4 || !ParseInt(words[1], &id) || id < 0 || !numbersFrom(2, 2))
            return wrongArgs(command == "down" ? "down ID X Y" : "move ID X Y");
        glm::vec2 at;
        if (!ToPixels(numbers[0], numbers[1], &at, error)) return false;
        if (command == "down")
            input.FingerDown(id, at);
        else
            input.FingerMove(id, at);
        return true;
    }
    if (command == "up") {
        int id = 0;
        if (words.size() != 2 || !ParseInt(words[1], &id) || id < 0) return wrongArgs("up ID");
        input.FingerUp(id);
        return true;
    }
    if (command == "drag") {
        if (!numbersFrom(1, 5) || !IsDuration(numbers[4]))
            return wrongArgs("drag X0 Y0 X1 Y1 SECONDS (0 to 3600)");
        glm::vec2 from(numbers[0], numbers[1]), to(numbers[2], numbers[3]);
        glm::vec2 at;
        if (!ToPixels(from.x, from.y, &at, error)) return false;
        input.FingerDown(0, at);
        Frame();
        // At least one step, so a drag of 0 seconds still moves to its end. At 0.02 s a frame, 0.1
        // s gives 5 steps, and 7 frames with the ones after the press and the release.
        int steps = std::max(1, static_cast<int>(std::lround(numbers[4] / frameTime_)));
        for (int k = 1; k <= steps; ++k) {
            glm::vec2 p = from + (to - from) * (static_cast<float>(k) / static_cast<float>(steps));
            // Converted anew at each step, since the frames in between may move the camera.
            if (!ToPixels(p.x, p.y, &at, error)) return false;
            input.FingerMove(0, at);
            Frame();
        }
        input.FingerUp(0, at);
        Frame();
        return true;
    }
    if (command == "key") {
        if (words.size() != 2) return wrongArgs("key NAME");
        input.KeyDown(std::string(words[1]));
        return true;
    }
    if (command == "click") {
        std::string_view name = Rest(line, command);
        if (name.empty()) return wrongArgs("click NAME");
        GameObject* object = FindButtonObject(engine_, name);
        Button* button = object ? object->GetComponent<Button>() : nullptr;
        if (!button) {
            *error = "no active button named '" + std::string(name) + "'";
            return false;
        }
        // A button that refuses the click is only logged; the script goes on.
        if (!button->Click()) Log::Warning("script: button '" + std::string(name) + "' is not interactable");
        return true;
    }
    if (command == "screenshot") {
        std::string_view file = Rest(line, command);
        if (file.empty()) return wrongArgs("screenshot FILE.png");
        // Without a screenshot callback the command succeeds, so the same script runs with or
        // without a renderer.
        if (!onScreenshot) {
            Log::Info("script: no renderer, screenshot " + std::string(file) + " skipped");
            return true;
        }
        if (!onScreenshot(std::filesystem::path(file))) {
            *error = "cannot write screenshot " + std::string(file);
            return false;
        }
        return true;
    }
    if (command == "state") {
        std::string_view file = Rest(line, command);
        if (file.empty()) return wrongArgs("state FILE.json");
        std::ofstream out{std::filesystem::path(file)};
        out << engine_.ui().DumpState(engine_).dump(2) << '\n';
        // Closed before the test because buffered output may fail only when it is flushed. A
        // failed open is caught here as well, as the stream stays in its failed state.
        out.close();
        if (!out) {
            *error = "cannot write state file " + std::string(file);
            return false;
        }
        return true;
    }
    *error = "unknown command '" + std::string(command) + "'";
    return false;
}

bool ScriptRunner::Run(std::istream& script, const std::string& name, std::string* error) {
    std::string line;
    int number = 0;
    while (std::getline(script, line)) {
        // Counted before the line runs, blank and comment lines too, so the number in the message
        // is that of the line in the file, from 1.
        ++number;
        std::string reason;
        if (!RunLine(line, &reason)) {
            *error = name + ":" + std::to_string(number) + ": " + reason;
            return false;
        }
    }
    return true;
}

bool ScriptRunner::RunFile(const std::filesystem::path& file, std::string* error) {
    std::ifstream in(file);
    if (!in) {
        *error = "cannot read script " + file.string();
        return false;
    }
    return Run(in, file.string(), error);
}

}  // namespace dogbed
