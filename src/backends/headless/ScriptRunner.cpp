// Parsing and carrying out script lines against the engine.
#include "backends/headless/ScriptRunner.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/ParseFloat.h"
#include "base/ParseInteger.h"
#include "base/TextLines.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/UI.h"
#include "engine/UISystem.h"
#include "storage/Files.h"
#include "storage/Log.h"

namespace dogbed {
namespace {

// Carries out a text script against the engine, one command a line. Run splits the text and hands
// each line to RunLine, which strips comments and picks a handler by the first word; the handler
// checks its words, then feeds the input, steps frames through Frame or calls a hook set by the
// owner. The first line that fails ends the script, with its name and line number in the error. A
// stop seen by Frame is remembered in stopped_, which the frame loops and Run check.
std::string_view Trim(std::string_view s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string_view::npos) return {};
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// The words are views into s, so its text must outlive them. Runs of blanks yield no empty words.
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

// Leaves *out untouched when the word is not a number.
bool ParseInt(std::string_view word, int* out) {
    std::optional<int> value = ParseInteger<int>(word);
    if (value) *out = *value;
    return value.has_value();
}

// A script's waits and drags last at most an hour: longer ones are typing slips, and their frame counts
// would not fit an int.
bool IsDuration(float seconds) {
    // A NaN fails both comparisons and so is refused too.
    return seconds >= 0.0f && seconds <= 3600.0f;
}

// The longest side a script may give the screen, as the command line's --size.
constexpr int kMaxScreenSide = 8192;

// At most an hour of frames at 60 a second, like a wait.
constexpr int kMaxFrames = 3600 * 60;

// A line that cannot be carried out: the script's author's (the outside world's) doing.
Error Refused(std::string reason) {
    return {ErrorKind::Damaged, std::move(reason)};
}

Error Usage(const char* usage) {
    return Refused(std::string("usage: ") + usage);
}

// Exactly `count` numbers from word `first` to the end of the line.
bool NumbersFrom(const std::vector<std::string_view>& words, size_t first, size_t count,
                 std::vector<float>* numbers) {
    numbers->clear();
    // The count must match exactly, so extra words are refused as well as missing ones: "down 0 3
    // 4" has four words, the two numbers starting at word 2.
    if (words.size() != first + count) return false;
    for (size_t i = first; i < words.size(); ++i) {
        const auto v = ParseFloat(words[i]);
        if (!v) return false;
        numbers->push_back(*v);
    }
    return true;
}

// The text after the command word: names and file names may hold blanks.
std::string_view Rest(std::string_view line, std::string_view command) {
    // The line must begin with the command. It is trimmed before the cut so that the command's
    // length counts from its first letter: "click Play Again" leaves "Play Again", inner blank
    // included.
    return Trim(Trim(line).substr(command.size()));
}

// The active object at this path of names, the first segment anywhere in the scene, the others below it.
GameObject* FindButtonObject(const Engine& engine, std::string_view path) {
    // "Shop/Buy" looks for "Buy" below each object named "Shop"; a path without a slash names the
    // object itself.
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    std::string_view below = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    GameObject* fallback = nullptr;
    for (const auto& object : engine.objects()) {
        if (object->destroying() || object->name != first) continue;
        GameObject* found = below.empty() ? object.get() : object->FindChild(below);
        if (!found || !found->activeInHierarchy()) continue;
        // An object with a Button wins at once, even over an earlier match of the same name; the
        // first active match without one is returned only if no button turns up.
        if (found->GetComponent<Button>()) return found;
        if (!fallback) fallback = found;
    }
    return fallback;
}

}  // namespace

ScriptRunner::ScriptRunner(Engine& engine, float frameTime) : engine_(engine), frameTime_(frameTime) {}

// The stop is checked before stepping, so no frame runs once it is seen, and stopped_ is never
// cleared here: later calls return at once.
void ScriptRunner::Frame() {
    if (stopped_ || (stopRequested && stopRequested())) {
        stopped_ = true;
        return;
    }
    engine_.Step(frameTime_);
    ++framesRun_;
}

void ScriptRunner::RunFrames(float seconds) {
    // Rounds part frames up, so 0.02 seconds at 60 frames a second (1.2 frames) takes 2. The small
    // subtraction keeps a quotient a hair over 60 from becoming 61, and makes a wait of 0 run no
    // frames.
    int frames = static_cast<int>(std::ceil(seconds / frameTime_ - 1e-4f));
    for (int i = 0; i < frames && !stopped_; ++i) Frame();
}

// Script positions are world points on the plane z = 0, placed with the main camera as it stands
// when the command runs.
Result<glm::vec2> ScriptRunner::ToPixels(float x, float y) const {
    Camera* camera = Camera::main();
    if (!camera) return Refused("no main camera to place a touch with");
    glm::vec3 screen = camera->WorldToScreenPoint(glm::vec3(x, y, 0.0f));
    return glm::vec2(screen.x, screen.y);
}

Status ScriptRunner::RunLine(std::string_view rawLine) {
    // Everything from the first '#' on is dropped, so a name holding one cannot be given. Blank
    // and comment-only lines succeed without doing anything.
    std::string_view text = Trim(rawLine.substr(0, rawLine.find('#')));
    if (text.empty()) return {};
    const Line line{text, Words(text)};
    // There is a first word, as the text is trimmed and not empty.
    const std::string_view command = line.words[0];
    if (command == "wait") return Wait(line);
    if (command == "frames") return Frames(line);
    if (command == "down" || command == "move") return DownOrMove(line);
    if (command == "up") return Up(line);
    if (command == "drag") return Drag(line);
    if (command == "tap") return Tap(line);
    if (command == "mouse") return Mouse(line);
    if (command == "key") return Key(line);
    if (command == "click") return Click(line);
    if (command == "size") return Size(line);
    if (command == "screenshot") return Screenshot(line);
    if (command == "state") return State(line);
    return Refused("unknown command '" + std::string(command) + "'");
}

Status ScriptRunner::Wait(const Line& line) {
    std::vector<float> numbers;
    if (!NumbersFrom(line.words, 1, 1, &numbers) || !IsDuration(numbers[0]))
        return Usage("wait SECONDS (0 to 3600)");
    RunFrames(numbers[0]);
    return {};
}

Status ScriptRunner::Frames(const Line& line) {
    int count = 0;
    if (line.words.size() != 2 || !ParseInt(line.words[1], &count) || count < 0 || count > kMaxFrames)
        return Usage("frames N (0 to 216000)");
    for (int i = 0; i < count && !stopped_; ++i) {
        Frame();
        // Unlike wait, this calls the draw hook after each frame.
        if (onDraw) onDraw();
    }
    return {};
}

Status ScriptRunner::DownOrMove(const Line& line) {
    const bool down = line.words[0] == "down";
    int id = 0;
    std::vector<float> numbers;
    if (line.words.size() != 4 || !ParseInt(line.words[1], &id) || id < 0 ||
        !NumbersFrom(line.words, 2, 2, &numbers))
        return Usage(down ? "down ID X Y" : "move ID X Y");
    Result<glm::vec2> at = ToPixels(numbers[0], numbers[1]);
    if (!at) return at.error();
    // No frame runs here, so several fingers can be put down or moved by successive lines before
    // the next one.
    if (down)
        engine_.input().FingerDown(id, *at);
    else
        engine_.input().FingerMove(id, *at);
    return {};
}

Status ScriptRunner::Up(const Line& line) {
    int id = 0;
    if (line.words.size() != 2 || !ParseInt(line.words[1], &id) || id < 0) return Usage("up ID");
    engine_.input().FingerUp(id);
    return {};
}

Status ScriptRunner::Drag(const Line& line) {
    std::vector<float> numbers;
    if (!NumbersFrom(line.words, 1, 5, &numbers) || !IsDuration(numbers[4]))
        return Usage("drag X0 Y0 X1 Y1 SECONDS (0 to 3600)");
    Input& input = engine_.input();
    glm::vec2 from(numbers[0], numbers[1]), to(numbers[2], numbers[3]);
    Result<glm::vec2> start = ToPixels(from.x, from.y);
    if (!start) return start.error();
    glm::vec2 at = *start;
    input.FingerDown(0, at);
    // Gives the engine a frame with the finger at the start before it moves.
    Frame();
    // At least one step, so a drag of 0 seconds still reaches its end. Half a second at 60 frames
    // a second makes 30 steps, 32 frames with those for the press and the release.
    int steps = std::max(1, static_cast<int>(std::lround(numbers[4] / frameTime_)));
    for (int k = 1; k <= steps; ++k) {
        // Each point is worked out from the two ends, so rounding does not pile up over the steps,
        // and converted afresh, so the drag follows its world path even if the camera moves
        // meanwhile.
        glm::vec2 p = from + (to - from) * (static_cast<float>(k) / static_cast<float>(steps));
        at = ToPixels(p.x, p.y).value_or(at);  // the camera found above is still there
        input.FingerMove(0, at);
        Frame();
    }
    input.FingerUp(0, at);
    Frame();
    return {};
}

Status ScriptRunner::Tap(const Line& line) {
    std::vector<float> numbers;
    if (!NumbersFrom(line.words, 1, 2, &numbers)) return Usage("tap X Y");
    Result<glm::vec2> at = ToPixels(numbers[0], numbers[1]);
    if (!at) return at.error();
    engine_.input().FingerDown(0, *at);
    // The press and the release get a frame each, so the engine steps once with the finger down.
    Frame();
    engine_.input().FingerUp(0, *at);
    Frame();
    return {};
}

Status ScriptRunner::Mouse(const Line& line) {
    constexpr const char* kUsage = "mouse down X Y | mouse move X Y | mouse up";
    // The release takes no position, so it is handled before the forms that need X and Y.
    if (line.words.size() == 2 && line.words[1] == "up") {
        engine_.input().FingerUp(kMouseFinger);
        return {};
    }
    const bool down = line.words.size() > 1 && line.words[1] == "down";
    const bool move = line.words.size() > 1 && line.words[1] == "move";
    std::vector<float> numbers;
    if ((!down && !move) || !NumbersFrom(line.words, 2, 2, &numbers)) return Usage(kUsage);
    Result<glm::vec2> at = ToPixels(numbers[0], numbers[1]);
    if (!at) return at.error();
    if (down)
        engine_.input().FingerDown(kMouseFinger, *at, TouchSource::Mouse);
    else
        engine_.input().FingerMove(kMouseFinger, *at);
    return {};
}

Status ScriptRunner::Key(const Line& line) {
    if (line.words.size() != 2) return Usage("key NAME");
    engine_.input().KeyDown(std::string(line.words[1]));
    return {};
}

Status ScriptRunner::Click(const Line& line) {
    std::string_view name = Rest(line.text, "click");
    if (name.empty()) return Usage("click NAME");
    GameObject* object = FindButtonObject(engine_, name);
    Button* button = object ? object->GetComponent<Button>() : nullptr;
    UIRect* rect = object ? object->GetComponent<UIRect>() : nullptr;
    // The lookup may return an object without a Button. The rect and its canvas are needed too, to
    // find the middle to tap.
    if (!button || !rect || !rect->canvas())
        return Refused("no active button named '" + std::string(name) + "'");
    // A finger taps the button's middle: whatever would stop a finger (a fade, a panel over it, the
    // button switched off) stops the click too. Said in the log, as a player would see nothing happen.
    const glm::vec2 middle = rect->screenCentre();
    const std::vector<UIElement> shown = UISystem::DrawList(engine_);
    const UIElement* top = UISystem::HitTest(shown, middle);
    // These cases only warn: the touch below is sent all the same, and the line succeeds.
    if (!button->canClick())
        Log::Warning("script: button '" + std::string(name) + "' is not interactable");
    else if (!top || UISystem::ButtonOf(*top) != button)
        Log::Warning("script: button '" + std::string(name) + "' is covered by '" +
                     (top ? top->object->name : std::string("nothing")) + "'");
    engine_.input().FingerDown(kClickFinger, middle);
    Frame();
    engine_.input().FingerUp(kClickFinger, middle);
    Frame();
    return {};
}

Status ScriptRunner::Size(const Line& line) {
    constexpr const char* kUsage = "size WxH (1 to 8192 pixels each, e.g. size 1920x1080)";
    if (line.words.size() != 2) return Usage(kUsage);
    const std::string_view size = line.words[1];
    const size_t x = size.find('x');
    int width = 0, height = 0;
    // Splits at the first 'x': "1920x1080" gives 1920 and 1080. The range checks come last, once
    // both sides have parsed.
    if (x == std::string_view::npos || !ParseInt(size.substr(0, x), &width) ||
        !ParseInt(size.substr(x + 1), &height) || width < 1 || height < 1 || width > kMaxScreenSide ||
        height > kMaxScreenSide)
        return Usage(kUsage);
    // A resize hook takes over from the direct engine call, and its false fails the line.
    if (onResize) {
        if (!onResize(width, height))
            return Error{ErrorKind::WriteFailed, "cannot resize the screen to " + std::string(size)};
    } else {
        engine_.ResizeScreen(width, height);
    }
    return {};
}

Status ScriptRunner::Screenshot(const Line& line) {
    std::string_view file = Rest(line.text, "screenshot");
    if (file.empty()) return Usage("screenshot FILE.png");
    // Without a renderer the line still succeeds, so a script with screenshots can run either way.
    if (!onScreenshot) {
        Log::Info("script: no renderer, screenshot " + std::string(file) + " skipped");
        return {};
    }
    if (!onScreenshot(std::filesystem::path(file)))
        return Error{ErrorKind::WriteFailed, "cannot write screenshot " + std::string(file)};
    return {};
}

Status ScriptRunner::State(const Line& line) {
    std::string_view file = Rest(line.text, "state");
    if (file.empty()) return Usage("state FILE.json");
    // Replaced whole, so a tool watching the file never reads half a dump.
    Status written =
        Files::WriteAtomic(std::filesystem::path(file), engine_.ui().DumpState(engine_).dump(2) + "\n");
    if (!written) return written.error().About("cannot write state file " + std::string(file));
    return {};
}

Status ScriptRunner::Run(std::string_view script, const std::string& name) {
    int number = 0;
    // Blank and comment lines are counted too, so the number in an error matches the line in the
    // script, starting from 1.
    for (std::string_view line : SplitLines(script)) {
        ++number;
        Status done = RunLine(line);
        // A line cut short by a stop reports success itself, so the stop is turned into an error
        // here. A line's own error is kept in preference.
        if (done && stopped_) done = Refused("stopped before its end (by a signal)");
        if (!done) return done.error().About(name + ":" + std::to_string(number));
    }
    return {};
}

// The file's path serves as the script's name in errors.
Status ScriptRunner::RunFile(const std::filesystem::path& file) {
    Result<std::string> text = Files::ReadText(file, ReadLimit::kScript);
    if (!text) return text.error().About("cannot read script " + file.string());
    return Run(*text, file.string());
}

}  // namespace dogbed
