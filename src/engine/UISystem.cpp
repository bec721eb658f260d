// Touch routing to buttons, the UI drawing order and the state dump.
#include "engine/UISystem.h"

#include <algorithm>

#include "engine/Camera.h"
#include "engine/Engine.h"

namespace dogbed {
namespace {

// How world points land on the screen: a world point (x, y) is drawn at pixel
// (width/2 + (x - cx) * pixelsPerUnit, height/2 - (y - cy) * pixelsPerUnit) from the top-left.
nlohmann::json ViewState(Engine& engine) {
    const Screen& screen = engine.screen();
    const Camera* camera = Camera::main();
    const glm::vec3 centre = camera ? camera->transform().position() : glm::vec3(0.0f);
    // orthographicSize is half the visible height: 5 on a screen 1920 pixels high gives 1920 / 10
    // = 192 pixels per unit. Without a camera the result is 0 instead of a division by zero.
    const float half = camera ? camera->orthographicSize : 0.0f;
    const float pixelsPerUnit = half > 0.0f ? static_cast<float>(screen.height) / (2.0f * half) : 0.0f;
    return {{"width", screen.width},
            {"height", screen.height},
            {"pixelsPerUnit", pixelsPerUnit},
            {"centre", {centre.x, centre.y}}};
}

// Every button a tap on its middle reaches now, as [left, top, width, height] in pixels from the top-left.
nlohmann::json ButtonRects(const std::vector<UIElement>& elements, int screenHeight) {
    nlohmann::json rects = nlohmann::json::object();
    for (const ReachableButton& reach : UISystem::ReachableButtons(elements)) {
        // When several buttons share a name, the first in drawing order keeps the entry.
        if (reach.object->name.empty() || rects.contains(reach.object->name)) continue;
        // Flips y from bottom-up to top-down: a button whose upper edge is at 300 on a 1920 pixel
        // screen gets top 1620.
        rects[reach.object->name] = {reach.min.x, static_cast<float>(screenHeight) - reach.max.y,
                                     reach.max.x - reach.min.x, reach.max.y - reach.min.y};
    }
    return rects;
}

// Walks depth first and adds a parent before its children, so a later entry lies above an earlier
// one. HitTest relies on this order.
void CollectElements(GameObject& object, Canvas* canvas, const UIRect::Frame& parentFrame, float alpha,
                     bool blocks, std::vector<UIElement>& out) {
    for (Transform* childTransform : object.transform().children()) {
        GameObject& child = childTransform->gameObject();
        // Skipping the child here also leaves out everything below it.
        if (!child.activeSelf() || child.destroying()) continue;
        UIElement element;
        element.object = &child;
        element.canvas = canvas;
        element.rect = child.GetComponent<UIRect>();
        // An object without a UIRect is not listed itself, but passes its parent's frame on to its
        // children.
        element.frame = element.rect ? element.rect->LayOut(parentFrame) : parentFrame;
        element.groupAlpha = alpha;
        element.blocksRaycasts = blocks;
        if (auto* group = child.GetComponent<CanvasGroup>(); group && group->enabled) {
            // Alphas multiply down the tree: 0.5 inside 0.5 gives 0.25. Once a group lets touches
            // through, no group below it can turn blocking on again.
            element.groupAlpha *= group->alpha;
            element.blocksRaycasts = element.blocksRaycasts && group->blocksRaycasts;
        }
        if (auto* image = child.GetComponent<Image>(); image && image->enabled) element.image = image;
        if (auto* text = child.GetComponent<Text>(); text && text->enabled) element.text = text;
        if (auto* button = child.GetComponent<Button>(); button && button->enabled) element.button = button;
        if (element.rect) out.push_back(element);
        CollectElements(child, canvas, element.frame, element.groupAlpha, element.blocksRaycasts, out);
    }
}

bool TakesTouches(const UIElement& element) {
    if (!element.blocksRaycasts) return false;
    return (element.image && element.image->raycastTarget) || (element.text && element.text->raycastTarget) ||
           element.button;
}

}  // namespace

bool UISystem::BackKeyTaken(const Engine& engine) {
    for (const auto& object : engine.objects()) {
        if (object->destroying() || !object->activeInHierarchy()) continue;
        if (auto* canvas = object->GetComponent<Canvas>(); canvas && canvas->enabled && canvas->takesBackKey)
            return true;
    }
    return false;
}

std::vector<UIElement> UISystem::DrawList(const Engine& engine) {
    std::vector<Canvas*> canvases;
    for (const auto& object : engine.objects()) {
        if (object->destroying() || !object->activeInHierarchy()) continue;
        if (auto* canvas = object->GetComponent<Canvas>(); canvas && canvas->enabled)
            canvases.push_back(canvas);
    }
    // A canvas inside another canvas is laid out as part of it.
    std::erase_if(canvases, [](Canvas* c) {
        // The search starts at the parent, so a canvas does not count as its own ancestor. Without
        // this removal the elements of an inner canvas would be listed twice.
        for (Transform* t = c->transform().parent(); t; t = t->parent()) {
            if (t->gameObject().GetComponent<Canvas>()) return true;
        }
        return false;
    });
    // The sort must be stable, since canvases with equal orders keep the order of the engine's
    // object list.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    std::vector<UIElement> elements;
    for (Canvas* canvas : canvases) {
        UIRect::Frame root = UIRect::RootFrame(*canvas);
        float alpha = 1.0f;
        bool blocks = true;
        // CollectElements looks only at children, so a group on the canvas object itself has to be
        // applied here.
        if (auto* group = canvas->GetComponent<CanvasGroup>(); group && group->enabled) {
            alpha = group->alpha;
            blocks = group->blocksRaycasts;
        }
        CollectElements(canvas->gameObject(), canvas, root, alpha, blocks, elements);
    }
    return elements;
}

const UIElement* UISystem::HitTest(const std::vector<UIElement>& elements, glm::vec2 screenPixel) {
    // The list runs back to front, so the reverse walk meets the topmost element first.
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        if (!TakesTouches(*it)) continue;
        // Frames are in canvas units, and the factor can differ between canvases, so the pixel is
        // converted for each element.
        glm::vec2 point = screenPixel / it->canvas->scaleFactor();
        // The pointer leads into the caller's vector and is valid only as long as that vector is
        // left unchanged.
        if (it->frame.Contains(point)) return &*it;
    }
    return nullptr;
}

Button* UISystem::ButtonOf(const UIElement& element) {
    if (element.button) return element.button;
    // Lets a label or icon that takes the touch act for the button it sits in. The climb ends at
    // the first canvas and passes over disabled buttons.
    for (Transform* t = element.object->transform().parent(); t; t = t->parent()) {
        GameObject& object = t->gameObject();
        if (object.GetComponent<Canvas>()) break;
        if (auto* button = object.GetComponent<Button>(); button && button->enabled) return button;
    }
    return nullptr;
}

bool UISystem::StillAlive(const Engine& engine, const FingerClaim& claim) const {
    // Looks the object up by id because the stored button pointer may already dangle and must not
    // be followed to find out.
    return claim.pressed && engine.FindById(claim.pressedObjectId);
}

void UISystem::Release(FingerClaim& claim) {
    // The claim adds to pressCount_ only while `over` is set, so only then is there something to
    // take back. Clearing both fields makes a second Release do nothing.
    if (claim.pressed && claim.over) --claim.pressed->pressCount_;
    claim.pressed = nullptr;
    claim.over = false;
}

void UISystem::CancelPress(int fingerId) {
    auto it = fingers_.find(fingerId);
    // `overUI` stays set, so the finger still counts as being on the UI after its press is
    // cancelled.
    if (it != fingers_.end()) Release(it->second);
}

void UISystem::ProcessTouches(Engine& engine) {
    const std::vector<Touch>& touches = engine.input().touches();
    // The claims are rebuilt on each call. Those handled below are erased from `previous`, so what
    // is left at the end belongs to fingers no longer in the touch list.
    std::map<int, FingerClaim> previous = std::move(fingers_);
    fingers_.clear();
    // Claims whose button was destroyed are forgotten without touching the button.
    for (auto& [id, claim] : previous) {
        // With `pressed` null, the later Release skips pressCount_, which would otherwise be
        // written in freed memory.
        if (claim.pressed && !StillAlive(engine, claim)) claim.pressed = nullptr;
    }
    if (touches.empty()) {
        for (auto& [id, claim] : previous) Release(claim);
        return;
    }
    std::vector<UIElement> elements = DrawList(engine);
    for (const Touch& touch : touches) {
        FingerClaim claim;
        auto known = previous.find(touch.fingerId);
        if (touch.phase == TouchPhase::Began) {
            if (known != previous.end()) Release(known->second);  // the id came back as a new finger
            if (const UIElement* hit = HitTest(elements, touch.position)) {
                claim.overUI = true;
                Button* button = ButtonOf(*hit);
                if (button && button->canClick()) {
                    // `over` is still false here, so the common step below sees a change and
                    // counts the press.
                    claim.pressed = button;
                    claim.pressedObjectId = button->gameObject().id();
                } else if (button && button->onRefusedPress) {
                    engine.Guard(button, "onRefusedPress", [&] { button->onRefusedPress(); });
                }
            }
        } else if (known != previous.end()) {
            claim = known->second;
        }
        if (known != previous.end()) previous.erase(known);

        if (claim.pressed) {
            const UIElement* hit = HitTest(elements, touch.position);
            bool over = hit && ButtonOf(*hit) == claim.pressed;
            // Counts only changes: sliding off takes one away, sliding back adds it again. Two
            // fingers on one button make 2, so lifting one leaves it pressed.
            if (over != claim.over) claim.pressed->pressCount_ += over ? 1 : -1;
            claim.over = over;
            if (touch.phase == TouchPhase::Ended) {
                // Release clears claim.pressed, so the pointer is kept for the click. Releasing
                // first means this finger no longer counts as a press when the handler runs.
                Button* button = claim.pressed;
                Release(claim);
                if (over) button->Click();
            } else if (touch.phase == TouchPhase::Canceled) {
                Release(claim);
            }
        }
        // Ended touches are stored as well, so IsTouchOverUI can still answer for them until the
        // next call.
        fingers_[touch.fingerId] = claim;
    }
    // A finger that vanished without an Ended or Canceled phase would otherwise leave its button
    // pressed.
    for (auto& [id, claim] : previous) Release(claim);
}

bool UISystem::IsTouchOverUI(int fingerId) const {
    auto it = fingers_.find(fingerId);
    return it != fingers_.end() && it->second.overUI;
}

bool UISystem::IsAnyTouchOverUI() const {
    return std::any_of(fingers_.begin(), fingers_.end(), [](const auto& f) { return f.second.overUI; });
}

int UISystem::AddStateHook(StateHook hook) {
    // Handles count up and are not reused, so an old handle cannot remove a newer hook.
    int handle = nextHook_++;
    stateHooks_[handle] = std::move(hook);
    return handle;
}

void UISystem::RemoveStateHook(int handle) {
    stateHooks_.erase(handle);
}

std::vector<ReachableButton> UISystem::ReachableButtons(const std::vector<UIElement>& elements) {
    std::vector<ReachableButton> reachable;
    for (const UIElement& element : elements) {
        if (!element.button || !element.canvas || !element.button->canClick()) continue;
        if (std::any_of(reachable.begin(), reachable.end(),
                        [&](const ReachableButton& r) { return r.button == element.button; }))
            continue;
        const float scale = element.canvas->scaleFactor();
        const UIRect::Frame& target = element.frame;
        // Goes from canvas units to pixels, with the corners sorted in case a negative scale
        // swapped them.
        const glm::vec2 lo = glm::min(target.min, target.max()) * scale;
        const glm::vec2 hi = glm::max(target.min, target.max()) * scale;
        // Runs the same hit test as a real touch. A label on top of its own button still leads
        // back to it through ButtonOf, while a covering element of another panel rules the button
        // out.
        const UIElement* top = HitTest(elements, (lo + hi) * 0.5f);
        if (!top || ButtonOf(*top) != element.button) continue;
        reachable.push_back({element.button, element.object, lo, hi});
    }
    return reachable;
}

nlohmann::json UISystem::DumpState(Engine& engine) const {
    nlohmann::json state;
    state["frame"] = engine.frameCount();
    state["time"] = engine.time();
    nlohmann::json panels = nlohmann::json::array();
    nlohmann::json texts = nlohmann::json::object();
    nlohmann::json buttons = nlohmann::json::object();
    const std::vector<UIElement> elements = DrawList(engine);
    for (const UIElement& element : elements) {
        GameObject& object = *element.object;
        Transform* parent = object.transform().parent();
        bool underCanvas = parent && parent->gameObject().GetComponent<Canvas>();
        if (underCanvas || object.name.starts_with("panel")) panels.push_back(object.name);
        // The first text in drawing order keeps a shared name, as with the buttons below.
        if (element.text && !object.name.empty() && !texts.contains(object.name))
            texts[object.name] = element.text->text;
        if (element.button && !object.name.empty() && !buttons.contains(object.name))
            buttons[object.name] = element.button->canClick();
    }
    state["panels"] = panels;
    state["texts"] = texts;
    state["buttons"] = buttons;
    state["view"] = ViewState(engine);
    state["buttonRects"] = ButtonRects(elements, engine.screen().height);
    // Hooks run last, in the order they were added, so they see the finished entries and can add
    // to or replace them.
    for (const auto& entry : stateHooks_) {
        const auto& hook = entry.second;  // a name, not a structured binding: clang 14 cannot capture those
        engine.Guard(nullptr, "state hook", [&] { hook(state); });
    }
    return state;
}

}  // namespace dogbed
