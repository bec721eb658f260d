// The toast: shown, faded out at the end of its time, and reported in the state dump as "notice".
#include "game/screens/NoticeControl.h"

#include <algorithm>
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
    Log::Info("notice: " + text);
    if (remaining_ > 0.0f && !(waiting_.empty() && text == text_)) {
        // Each text waits once, and the newest news comes last.
        std::erase(waiting_, text);
        if (!waiting_.empty() || text != text_) waiting_.push_back(text);
        return;
    }
    // Told again while it is the one on screen: it stays its full time from now.
    Display(text);
}

void NoticeControl::Display(const std::string& text) {
    text_ = text;
    remaining_ = kShowSeconds;
    if (txtNotice) txtNotice->text = text;
    if (fader) fader->alpha = 1.0f;
    if (panelNotice) panelNotice->SetActive(true);
}

std::optional<std::string> NoticeControl::shown() const {
    if (remaining_ <= 0.0f) return std::nullopt;
    return text_;
}

void NoticeControl::Update() {
    if (remaining_ <= 0.0f) return;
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
    if (panelNotice) panelNotice->SetActive(false);
}

}  // namespace dogbed
