// The toast: shown, faded out at the end of its time, and reported in the state dump as "notice".
#include "game/screens/NoticeControl.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/UI.h"
#include "storage/Log.h"

namespace dogbed {

void NoticeControl::Awake() {
    stateHook_ = engine().ui().AddStateHook([this](nlohmann::json& state) {
        std::optional<std::string> text = shown();
        state["notice"] = text ? nlohmann::json(*text) : nlohmann::json(nullptr);
    });
    Hide();
}

void NoticeControl::OnDestroy() {
    engine().ui().RemoveStateHook(stateHook_);
}

void NoticeControl::Show(const std::string& text) {
    Tell({text, nullptr});
}

void NoticeControl::ShowIn(const std::string& text, RoomFinder findRoom) {
    Tell({text, std::move(findRoom)});
}

void NoticeControl::Tell(const Told& told) {
    Log::Info("notice: " + told.text);
    const std::string& text = told.text;
    if (remaining_ > 0.0f && !(waiting_.empty() && text == text_)) {
        // Each text waits once, and the newest news comes last.
        std::erase_if(waiting_, [&](const Told& w) { return w.text == text; });
        if (!waiting_.empty() || text != text_) waiting_.push_back(told);
        return;
    }
    // Told again while it is the one on screen: it stays its full time from now.
    Display(told);
}

void NoticeControl::Display(const Told& told) {
    // The screen's own placement, kept before the card is first moved.
    UIRect* rect = panelNotice ? panelNotice->GetComponent<UIRect>() : nullptr;
    if (rect && !atTop_) {
        atTop_ = Placement{rect->anchorMin,        rect->anchorMax, rect->pivot,
                           rect->anchoredPosition, rect->sizeDelta, txtNotice ? txtNotice->fontSize : 50.0f};
    }
    text_ = told.text;
    findRoom_ = told.findRoom;
    remaining_ = kShowSeconds;
    if (txtNotice) txtNotice->text = told.text;
    LayOut();
    if (fader) fader->alpha = 1.0f;
    if (panelNotice) panelNotice->SetActive(true);
}

void NoticeControl::LayOut() {
    laidOutWidth_ = engine().screen().width;
    laidOutHeight_ = engine().screen().height;
    const std::optional<Room> room = findRoom_ ? findRoom_() : std::nullopt;
    if (!room || !LayOutIn(text_, *room)) LayOutAtTop();
}

void NoticeControl::LayOutAtTop() {
    UIRect* rect = panelNotice ? panelNotice->GetComponent<UIRect>() : nullptr;
    if (!rect || !atTop_) return;
    rect->anchorMin = atTop_->anchorMin;
    rect->anchorMax = atTop_->anchorMax;
    rect->pivot = atTop_->pivot;
    rect->anchoredPosition = atTop_->position;
    rect->sizeDelta = atTop_->size;
    if (txtNotice) txtNotice->fontSize = atTop_->fontSize;
}

namespace {

// About how wide a letter of the game's font is, in line heights (a little over, to be safe).
constexpr float kLetterWidth = 0.62f;

// The lines the words break into on a line `lineWidth` line heights wide, by letter counts.
int WrappedLines(const std::string& text, float lineWidth) {
    const float letters = lineWidth / kLetterWidth;
    int lines = 1;
    float used = 0.0f;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        const float word = static_cast<float>(end - start);
        if (used > 0.0f && used + 1.0f + word > letters) {
            ++lines;
            used = word;
        } else {
            used += (used > 0.0f ? 1.0f : 0.0f) + word;
        }
        start = end + 1;
    }
    return lines;
}

}  // namespace

bool NoticeControl::LayOutIn(const std::string& text, const Room& room) {
    UIRect* rect = panelNotice ? panelNotice->GetComponent<UIRect>() : nullptr;
    const Canvas* canvas = rect ? rect->canvas() : nullptr;
    if (!rect || !canvas || !txtNotice || !atTop_) return false;
    const float perUnit = canvas->scaleFactor();
    if (perUnit <= 0.0f) return false;
    // The room in canvas units, less a little air round the card.
    constexpr float kAir = 12.0f;
    const glm::vec2 low = glm::vec2(room.left, room.bottom) / perUnit + kAir;
    const glm::vec2 high = glm::vec2(room.right, room.top) / perUnit - kAir;
    const glm::vec2 space = high - low;
    // The card's text lies inside its margins (left and right, bottom and top).
    const UIRect* textRect = txtNotice->GetComponent<UIRect>();
    const glm::vec2 margins = textRect ? -textRect->sizeDelta : glm::vec2(0.0f);
    const float width = std::min(atTop_->size.x, space.x);
    const float textWidth = width - margins.x;
    if (textWidth <= 0.0f) return false;
    constexpr float kSmallestSize = 26.0f;
    for (float size = atTop_->fontSize; size >= kSmallestSize; size -= 2.0f) {
        const float lines = static_cast<float>(WrappedLines(text, textWidth / size));
        const float height = std::max(atTop_->size.y * size / atTop_->fontSize, lines * size + margins.y);
        if (height > space.y) continue;
        rect->anchorMin = rect->anchorMax = glm::vec2(0.0f);
        rect->pivot = glm::vec2(0.5f);
        rect->anchoredPosition = 0.5f * (low + high);
        rect->sizeDelta = {width, height};
        txtNotice->fontSize = size;
        return true;
    }
    return false;
}

std::optional<std::string> NoticeControl::shown() const {
    if (remaining_ <= 0.0f) return std::nullopt;
    return text_;
}

void NoticeControl::Update() {
    if (remaining_ <= 0.0f) return;
    // Asked in the first frame after a turn, once the level has laid its bed and dogs out for it.
    if (findRoom_ && (engine().screen().width != laidOutWidth_ || engine().screen().height != laidOutHeight_))
        LayOut();
    remaining_ -= engine().deltaTime();
    if (remaining_ <= 0.0f) {
        Hide();
        if (!waiting_.empty()) {
            Display(waiting_.front());
            waiting_.pop_front();
        }
        return;
    }
    if (fader) fader->alpha = std::min(1.0f, remaining_ / kFadeSeconds);
}

void NoticeControl::Hide() {
    remaining_ = 0.0f;
    findRoom_ = nullptr;
    if (panelNotice) panelNotice->SetActive(false);
}

}  // namespace dogbed
