// Laying out the screens on the 1080 x 1920 reference canvas and wiring their buttons and animations.
//
// Everything is anchored to the edge it belongs to (the top bar to the top, the back buttons to the
// corners, the cards to the centre), so a taller phone gets its extra room between them rather than a
// stretched layout. Pictures come from the art manifest by name; its sliced and three-slice pictures keep
// their corners while the middle stretches.
#include "scenes/ScreensScene.h"

#include <cmath>
#include <numbers>

#include "art/ArtCatalog.h"
#include "engine/Animator.h"
#include "engine/ButtonFocus.h"
#include "engine/UI.h"
#include "game/ads/AdControl.h"
#include "game/screens/NoticeControl.h"
#include "game/screens/UIControl.h"
#include "game/screens/WideCanvasPlace.h"
#include "game/state/GameControl.h"
#include "game/state/KorvelSocial.h"
#include "rules/CameraFit.h"
#include "scenes/PieceTemplates.h"
#include "scenes/SceneValues.h"

namespace dogbed {
namespace {

using glm::vec2;
using glm::vec4;

// Anchors.
constexpr vec2 kTopLeft{0.0f, 1.0f};
constexpr vec2 kTop{0.5f, 1.0f};
constexpr vec2 kTopRight{1.0f, 1.0f};
constexpr vec2 kCentre{0.5f, 0.5f};
constexpr vec2 kBottomLeft{0.0f, 0.0f};
constexpr vec2 kBottom{0.5f, 0.0f};

// Colours.
constexpr vec4 kInk{0.42f, 0.27f, 0.18f, 1.0f};
constexpr vec4 kSoftInk{0.58f, 0.42f, 0.30f, 1.0f};
constexpr vec4 kWhite{1.0f};
constexpr vec4 kDimmer{0.14f, 0.08f, 0.06f, 0.55f};
constexpr vec4 kCover{0.16f, 0.10f, 0.08f, 1.0f};
constexpr vec4 kGreenEdge{0.16f, 0.42f, 0.14f, 1.0f};
constexpr vec4 kOrangeEdge{0.62f, 0.30f, 0.04f, 1.0f};
constexpr vec4 kPurpleEdge{0.34f, 0.20f, 0.55f, 1.0f};
constexpr vec4 kBlueEdge{0.12f, 0.30f, 0.55f, 1.0f};
constexpr vec4 kRibbonEdge{0.62f, 0.18f, 0.12f, 1.0f};

// Timing.
constexpr float kFadeSeconds = 0.3f;
constexpr float kPopSeconds = 0.45f;

constexpr float kRoundButton = 160.0f;
constexpr float kCornerInset = 110.0f;

// Builds UI objects: every one has a UIRect; pictures never take touches unless they are buttons or a
// backdrop that must keep touches off the board.
class Layout {
  public:
    Layout(Engine& engine, const ArtCatalog& art) : engine_(engine), art_(art) {}

    GameObject& Node(const std::string& name, GameObject& parent) {
        GameObject& object = engine_.CreateObject(name, &parent.transform());
        object.AddComponent<UIRect>();
        return object;
    }
    GameObject& Node(const std::string& name, GameObject& parent, vec2 anchor, vec2 position, vec2 size) {
        GameObject& object = Node(name, parent);
        Rect(object).Place(anchor, position, size);
        return object;
    }
    static UIRect& Rect(GameObject& object) { return *object.GetComponent<UIRect>(); }

    GameObject& Panel(const std::string& name, GameObject& parent) {
        GameObject& panel = Node(name, parent);
        Rect(panel).Stretch();
        return panel;
    }

    // A picture from the manifest; `scale` sizes the fixed corners of a sliced picture.
    Image& Picture(GameObject& object, const std::string& name, float scale = 1.0f) {
        Image& image = object.AddComponent<Image>();
        image.sprite = name;
        image.raycastTarget = false;
        if (const ArtEntry* entry = art_.Find(name); entry && !entry->world && entry->draw != "simple") {
            image.type = ImageType::Sliced;
            image.border = entry->border * scale;
            image.artSize = entry->size * scale;
        }
        return image;
    }
    GameObject& PictureAt(GameObject& parent, const std::string& name, const std::string& art, vec2 anchor,
                          vec2 position, vec2 size, float scale = 1.0f) {
        GameObject& object = Node(name, parent, anchor, position, size);
        Picture(object, art, scale);
        return object;
    }
    // The height of a three-slice picture decides how large its caps are.
    float CapScale(const std::string& name, float height) const {
        const ArtEntry* entry = art_.Find(name);
        return entry && entry->size.y > 0.0f ? height / entry->size.y : 1.0f;
    }

    Text& Label(GameObject& object, const std::string& text, float fontSize, vec4 colour) {
        Text& label = object.AddComponent<Text>();
        label.text = text;
        label.fontSize = fontSize;
        label.color = colour;
        return label;
    }
    // A text filling its parent, inset by the margins.
    Text& LabelIn(GameObject& parent, const std::string& name, const std::string& text, float fontSize,
                  vec4 colour, vec4 margins = vec4(0.0f)) {
        GameObject& object = Node(name, parent);
        Rect(object).Stretch(margins);
        return Label(object, text, fontSize, colour);
    }
    static Text& Outlined(Text& text, vec4 edge, float width = 5.0f) {
        text.outline = true;
        text.outlineColor = edge;
        text.outlineWidth = width;
        return text;
    }

    Button& Clickable(GameObject& object, std::function<void()> onClick) {
        Button& button = object.AddComponent<Button>();
        button.onClick = std::move(onClick);
        return button;
    }
    GameObject& RoundButton(GameObject& parent, const std::string& name, const std::string& art, vec2 anchor,
                            vec2 position, std::function<void()> onClick, float size = kRoundButton) {
        GameObject& object = PictureAt(parent, name, art, anchor, position, vec2(size));
        Clickable(object, std::move(onClick));
        return object;
    }
    GameObject& WideButton(GameObject& parent, const std::string& name, const std::string& art,
                           const std::string& text, vec4 edge, vec2 anchor, vec2 position, vec2 size,
                           std::function<void()> onClick) {
        GameObject& object = Node(name, parent, anchor, position, size);
        Picture(object, art, CapScale(art, size.y));
        Clickable(object, std::move(onClick));
        Outlined(LabelIn(object, "label", text, size.y * 0.42f, kWhite, {40.0f, 14.0f, 40.0f, 0.0f}), edge);
        return object;
    }
    GameObject& Ribbon(GameObject& parent, const std::string& name, const std::string& text, vec2 anchor,
                       vec2 position, float width, Text** title = nullptr,
                       const std::string& titleName = "") {
        constexpr float kHeight = 170.0f;
        GameObject& ribbon = PictureAt(parent, name, "ribbon", anchor, position, {width, kHeight},
                                       CapScale("ribbon", kHeight));
        Text& label = Outlined(LabelIn(ribbon, titleName.empty() ? "title" : titleName, text, 72.0f, kWhite,
                                       {150.0f, 34.0f, 150.0f, 10.0f}),
                               kRibbonEdge);
        if (title) *title = &label;
        return ribbon;
    }
    // A backdrop over the whole screen that keeps touches off what lies below.
    GameObject& Dimmer(GameObject& panel, const std::string& name) {
        GameObject& dimmer = Node(name, panel);
        Rect(dimmer).Stretch();
        Image& image = dimmer.AddComponent<Image>();
        image.color = kDimmer;
        image.raycastTarget = true;
        dimmer.AddComponent<CanvasGroup>();
        return dimmer;
    }
    // A cream card; its CanvasGroup lets it fade as one.
    GameObject& Card(GameObject& parent, const std::string& name, vec2 position, vec2 size) {
        GameObject& card = PictureAt(parent, name, "panel_card", kCentre, position, size, 1.2f);
        card.GetComponent<Image>()->raycastTarget = true;
        card.AddComponent<CanvasGroup>();
        return card;
    }
    // A pop-up: its panel over the screen, a dimmer over all below it and a card in the middle, named after
    // `name` (winDimmer and winCard for "win").
    struct PopUp {
        GameObject* panel = nullptr;
        GameObject* dimmer = nullptr;
        GameObject* card = nullptr;
    };
    PopUp OpenPopUp(GameObject& canvas, const std::string& panelName, const std::string& name,
                    vec2 cardPosition, vec2 cardSize) {
        PopUp pop;
        pop.panel = &Panel(panelName, canvas);
        pop.dimmer = &Dimmer(*pop.panel, name + "Dimmer");
        pop.card = &Card(*pop.panel, name + "Card", cardPosition, cardSize);
        return pop;
    }

  private:
    Engine& engine_;
    const ArtCatalog& art_;
};

using PopUp = Layout::PopUp;

// ------------------------------------------------------------------------------------------- panels

// On a phone on its side, where buttons must grow to a finger's size, the element grows as a whole until a
// button of `button` canvas units in it is finger-sized, so that the room round its buttons grows with them.
// Elsewhere it stays as laid out.
WideCanvasPlace& GrowsForFingers(GameObject& object, float button) {
    UIRect& rect = Layout::Rect(object);
    auto& place = object.AddComponent<WideCanvasPlace>();
    place.tall = place.wide = {rect.anchorMin, rect.anchoredPosition, rect.sizeDelta};
    place.fitButton = button;
    return place;
}

// Where the element lies on a phone on its side (a wide canvas whose least button size reaches `fromLeast`):
// at `position` with `size`, from its anchor; elsewhere as laid out.
WideCanvasPlace& PlacedForFingers(GameObject& object, vec2 position, vec2 size, float fromLeast) {
    UIRect& rect = Layout::Rect(object);
    auto& place = object.AddComponent<WideCanvasPlace>();
    place.tall = {rect.anchorMin, rect.anchoredPosition, rect.sizeDelta};
    place.wide = {rect.anchorMin, position, size};
    place.wideFromLeastButton = fromLeast;
    return place;
}

// The corner's back button, inset from the corner in proportion to its size.
GameObject& BackButton(Layout& l, GameObject& panel, const std::string& name, std::function<void()> onClick) {
    GameObject& button = l.RoundButton(panel, name, "button_back", kTopLeft, {kCornerInset, -kCornerInset},
                                       std::move(onClick));
    GrowsForFingers(button, kRoundButton);
    return button;
}

// Each screen's widgets as the panels are built; each screen is handed its own at the end.
struct ScreenWidgets {
    UIControl::Widgets own;
    StartScreen::Widgets start;
    OptionsScreen::Widgets options;
    ModeSelectScreen::Widgets modeSelect;
    LevelSelectScreen::Widgets levelSelect;
    GameScreen::Widgets game;
    WinScreen::Widgets win;
    HintsScreen::Widgets hints;
    DailyScreen::Widgets daily;
    SetCompleteScreen::Widgets setComplete;
};

void BuildFloor(Layout& l, GameObject& canvas, ScreenWidgets& w) {
    // Under the menus: a rug on the floor for the screens to stand on.
    GameObject& floor = l.Panel("uiFloor", canvas);
    // As wide as the screen, whatever its shape, and cut off by the bottom edge.
    GameObject& rug = l.Node("rug", floor);
    UIRect& rect = Layout::Rect(rug);
    rect.anchorMin = {0.0f, 0.0f};
    rect.anchorMax = {1.0f, 0.0f};
    rect.anchoredPosition = {0.0f, -40.0f};
    rect.sizeDelta = {80.0f, 480.0f};
    l.Picture(rug, "rug_braided");
    w.own.uiFloor = &floor;
}

void BuildStart(Layout& l, GameObject& canvas, UIControl& ui, ScreenWidgets& w) {
    GameObject& panel = l.Panel("panelStart", canvas);
    l.PictureAt(panel, "logo", "logo", kTop, {0.0f, -560.0f}, {1000.0f, 560.0f});
    l.LabelIn(l.Node("tagline", panel, kTop, {0.0f, -930.0f}, {900.0f, 80.0f}), "text",
              "Tuck every pup into bed", 58.0f, kInk);
    GameObject& play = l.WideButton(panel, "ButtonStart", "button_wide_green", "Play", kGreenEdge, kCentre,
                                    {0.0f, -260.0f}, {620.0f, 190.0f}, [&ui] { ui.ButtonStart(); });
    // The play button breathes gently so the eye finds it.
    Animator& pulse = play.AddComponent<Animator>();
    pulse.AddState("Pulse", {1.8f,
                             [&play](float t) {
                                 float s = std::sin(std::numbers::pi_v<float> * t / 1.8f);
                                 play.transform().localScale = glm::vec3(1.0f + 0.05f * s * s);
                             },
                             nullptr, true});
    pulse.Play("Pulse");
    // Straight back into the last level started, once there is one.
    w.start.btnContinue =
        &l.WideButton(panel, "ButtonContinue", "button_wide_orange", "Continue", kOrangeEdge, kCentre,
                      {0.0f, -490.0f}, {560.0f, 170.0f}, [&ui] { ui.ButtonContinue(); });
    // On a phone on its side both grow to a finger's size: Continue keeps clear of Play's breathing.
    PlacedForFingers(*w.start.btnContinue, {0.0f, -520.0f}, {560.0f, 170.0f}, kRoundButton);
    w.start.btnContinue->SetActive(false);
    w.start.panelStart = &panel;
}

// The mode selection's column of wide buttons: the four bed sets, then the daily puzzle.
constexpr float kFirstModeY = 390.0f;
constexpr float kModeStep = 245.0f;
constexpr vec2 kModeButtonSize{800.0f, 210.0f};

void BuildModeSelect(Layout& l, GameObject& canvas, UIControl& ui, ScreenWidgets& w) {
    GameObject& panel = l.Panel("panelModeSelect", canvas);
    l.Ribbon(panel, "modeRibbon", "Choose a Bed", kTop, {0.0f, -330.0f}, 760.0f);
    struct Mode {
        int32_t index;
        const char* label;
        const char* art;
        vec4 edge;
        Text** score;
        const char* scoreName;
    };
    const Mode modes[] = {
        {2, "Easy", "button_wide_green", kGreenEdge, &w.modeSelect.scoreEasy, "scoreEasy"},
        {3, "Medium", "button_wide_orange", kOrangeEdge, &w.modeSelect.scoreMedium, "scoreMedium"},
        {4, "Hard", "button_wide_purple", kPurpleEdge, &w.modeSelect.scoreHard, "scoreHard"},
        {GameControl::kTwistWorld, "Twist", "button_wide_blue", kBlueEdge, &w.modeSelect.scoreTwist,
         "scoreTwist"}};
    float y = kFirstModeY;
    for (const Mode& mode : modes) {
        int32_t index = mode.index;
        GameObject& button =
            l.WideButton(panel, "ButtonModeSelect" + std::to_string(index), mode.art, mode.label, mode.edge,
                         kCentre, {0.0f, y}, kModeButtonSize, [&ui, index] { ui.ButtonModeSelect(index); });
        Text& label = *button.FindChild("label")->GetComponent<Text>();
        label.alignment = TextAnchor::MiddleLeft;
        label.fontSize = 96.0f;
        Text& score = Layout::Outlined(
            l.LabelIn(button, mode.scoreName, "0/300", 64.0f, kWhite, {80.0f, 14.0f, 90.0f, 0.0f}),
            mode.edge);
        score.alignment = TextAnchor::MiddleRight;
        *mode.score = &score;
        y -= kModeStep;
    }
    BackButton(l, panel, "ButtonBackToStart", [&ui] { ui.ButtonBackToStart(); });
    w.modeSelect.panelModeSelect = &panel;
}

// The daily puzzle's button under the four beds, with the day's date under it and a tick once solved.
void BuildDailyButton(Layout& l, UIControl& ui, ScreenWidgets& w) {
    GameObject& panel = *w.modeSelect.panelModeSelect;
    const float y = kFirstModeY - 4 * kModeStep;
    GameObject& button = l.WideButton(panel, "ButtonDaily", "button_wide_pink", "Daily", kRibbonEdge, kCentre,
                                      {0.0f, y}, kModeButtonSize, [&ui] { ui.ButtonDaily(); });
    Text& label = *button.FindChild("label")->GetComponent<Text>();
    label.fontSize = 96.0f;
    w.modeSelect.dailyTick =
        &l.PictureAt(button, "dailyTick", "tick", {1.0f, 0.5f}, {-120.0f, 8.0f}, vec2(110.0f));
    GameObject& date = l.Node("dailyDate", panel, kCentre, {0.0f, y - 155.0f}, {800.0f, 90.0f});
    w.modeSelect.txtDailyDate =
        &Layout::Outlined(l.LabelIn(date, "txtDailyDate", "", 60.0f, kWhite), kInk, 5.0f);
}

// Today's puzzle and the six days before it, each ticked once solved, under the streak.
void BuildDaily(Layout& l, GameObject& canvas, UIControl& ui, ScreenWidgets& w) {
    constexpr vec2 kDayButton{760.0f, 130.0f};
    GameObject& panel = l.Panel("panelDaily", canvas);
    GameObject& card = l.Card(panel, "dailyCard", {0.0f, 0.0f}, {960.0f, 1340.0f});
    // On a phone on its side the week's seven buttons, grown to a finger's size, lie in two columns.
    PlacedForFingers(card, {0.0f, 0.0f}, {2960.0f, 1340.0f}, kDayButton.y);
    l.Ribbon(card, "dailyRibbon", "Daily Puzzle", kTop, {0.0f, 0.0f}, 760.0f);
    GameObject& streak = l.Node("dailyStreak", card, kTop, {0.0f, -165.0f}, {800.0f, 90.0f});
    w.daily.txtDailyStreak = &l.LabelIn(streak, "txtDailyStreak", "", 60.0f, kInk);
    for (int32_t i = 0; i < UIControl::kDailyDays; ++i) {
        const float y = 310.0f - static_cast<float>(i) * 140.0f;
        GameObject& button = l.WideButton(card, "ButtonDailyDay" + std::to_string(i),
                                          i == 0 ? "button_wide_pink" : "button_wide_cream", "", kRibbonEdge,
                                          kCentre, {0.0f, y}, kDayButton, [&ui, i] { ui.ButtonDailyDay(i); });
        const int32_t row = i % 4;
        PlacedForFingers(button, {i < 4 ? -740.0f : 740.0f, 310.0f - static_cast<float>(row) * 250.0f},
                         kDayButton, kDayButton.y);
        // The button's label is the day's date, named so the screen can find it.
        GameObject& label = *button.FindChild("label");
        label.name = "date";
        Text& date = *label.GetComponent<Text>();
        if (i > 0) {
            date.outline = false;
            date.color = kInk;
        }
        l.PictureAt(button, "tick", "tick", {1.0f, 0.5f}, {-90.0f, 6.0f}, vec2(84.0f));
        w.daily.dailyButtons[static_cast<size_t>(i)] = &button;
    }
    BackButton(l, panel, "ButtonDailyBack", [&ui] { ui.ButtonBack(); });
    w.daily.panelDaily = &panel;
}

void BuildLevelSelect(Layout& l, GameObject& canvas, UIControl& ui, ScreenWidgets& w) {
    GameObject& panel = l.Panel("panelLevelSelect", canvas);
    GameObject& card = l.Card(panel, "levelCard", {0.0f, 70.0f}, {960.0f, 1260.0f});
    l.Ribbon(card, "levelRibbon", "Easy 1-12", kTop, {0.0f, 0.0f}, 760.0f, &w.levelSelect.titleLevSelect,
             "titleLevSelect");
    constexpr float kFace = 224.0f;
    for (int32_t i = 0; i < UIControl::kLevelsPerPage; ++i) {
        float x = (static_cast<float>(i % 3) - 1.0f) * 270.0f;
        float y = 310.0f - static_cast<float>(i / 3) * 244.0f;
        GameObject& button = l.RoundButton(
            card, "LevelButton" + std::to_string(i), ui.levelSelect().spriteLevelUnlocked, kCentre, {x, y},
            [&ui, i] { ui.LevelLoadStart(i); }, kFace);
        button.GetComponent<Button>()->onRefusedPress = [&ui, i] { ui.LockedLevelPressed(i); };
        l.LabelIn(button, "number", std::to_string(i + 1), 92.0f, kInk, {10.0f, 60.0f, 10.0f, 30.0f});
        // A won level's best, as stars under its number; the ones not earned are a darker tone of the face.
        // At least 40 canvas units (20 pixels on a 540 x 960 phone), so each reads on its own.
        const float stars[][3] = {{-54.0f, -56.0f, 46.0f}, {0.0f, -62.0f, 54.0f}, {54.0f, -56.0f, 46.0f}};
        for (int k = 0; k < 3; ++k) {
            l.PictureAt(button, "star" + std::to_string(k), ui.levelSelect().spriteStarFull, kCentre,
                        {stars[k][0], stars[k][1]}, vec2(stars[k][2]))
                .SetActive(false);
        }
        w.levelSelect.levelButtons[static_cast<size_t>(i)] = &button;
    }
    // The page buttons hang under the card, so they stay with it on a taller screen.
    w.levelSelect.btnLevelSelectBk = &l.RoundButton(card, "btnLevelSelectBk", "button_back", kBottom,
                                                    {-300.0f, -120.0f}, [&ui] { ui.LevelSelectSwitch(-1); });
    w.levelSelect.btnLevelSelectFwd = &l.RoundButton(card, "btnLevelSelectFwd", "button_next", kBottom,
                                                     {300.0f, -120.0f}, [&ui] { ui.LevelSelectSwitch(1); });
    BackButton(l, panel, "ButtonBack", [&ui] { ui.ButtonBack(); });
    w.levelSelect.panelLevelSelect = &panel;
}

void BuildGame(Layout& l, GameObject& canvas, UIControl& ui, ScreenWidgets& w) {
    GameObject& panel = l.Panel("panelGame", canvas);
    l.RoundButton(panel, "ButtonOpenOptions", "button_options", kTopLeft, {kCornerInset, -kCornerInset},
                  [&ui] { ui.ButtonOpenOptions(); });
    l.RoundButton(panel, "ButtonResetBlocks", "button_reset", kTopLeft,
                  {kCornerInset + 180.0f, -kCornerInset}, [&ui] { ui.ButtonResetBlocks(); });
    w.game.btnUndo = l.RoundButton(panel, "ButtonUndo", "button_undo", kTopLeft,
                                   {kCornerInset + 360.0f, -kCornerInset}, [&ui] { ui.ButtonUndo(); })
                         .GetComponent<Button>();
    GameObject& hint = l.RoundButton(panel, "UseHint", "button_hint", kTopRight,
                                     {-kCornerInset, -kCornerInset}, [&ui] { ui.UseHint(); });
    w.game.btnHint = hint.GetComponent<Button>();
    // The badge keeps clear of the screen's right edge.
    GameObject& badge =
        l.PictureAt(hint, "hintCounter", "hint_badge", kTopRight, {-32.0f, -18.0f}, vec2(84.0f));
    w.game.hintCounter = &badge;
    w.game.hintCount = &Layout::Outlined(
        l.LabelIn(badge, "hintCount", "10", 44.0f, kWhite, {6.0f, 8.0f, 6.0f, 4.0f}), kRibbonEdge, 3.0f);
    // Clear of the undo button on its left and the hint button on its right, so a long title
    // ("Daily 24 Dec", "Level - 300") is drawn smaller rather than touching them.
    const vec2 titleSize{320.0f, 130.0f};
    const vec2 titleAt{180.0f, -kCornerInset};
    GameObject& title = l.Node("titleBar", panel, kTop, titleAt, titleSize);
    w.game.titleLevel =
        &Layout::Outlined(l.LabelIn(title, "titleLevel", "Level - 1", 80.0f, kWhite), kInk, 6.0f);
    // In a landscape or square window the bed and its bunting reach the top middle: the title goes under the
    // buttons, lined up with the options button's left edge, as wide as "Level - 300".
    auto& place = title.AddComponent<WideCanvasPlace>();
    place.text = w.game.titleLevel;
    place.tall = {kTop, titleAt, titleSize, TextAnchor::MiddleCenter};
    const vec2 wideSize{440.0f, titleSize.y};
    const float left = kCornerInset - 0.5f * kRoundButton;
    place.wide = {
        kTopLeft,
        {left + 0.5f * wideSize.x, -(kCornerInset + 0.5f * kRoundButton + 20.0f + 0.5f * wideSize.y)},
        wideSize,
        TextAnchor::MiddleLeft};
    place.wideScale = kLandscapeBarScale;
    place.wide.position *= kLandscapeBarScale;
    place.fitButton = kRoundButton;  // on a phone on its side the bar grows to a finger's size
    // The buttons grow with it, each keeping its corner.
    for (const char* name : {"ButtonOpenOptions", "ButtonResetBlocks", "ButtonUndo", "UseHint"}) {
        GameObject* button = panel.FindChild(name);
        if (!button) continue;
        UIRect& rect = Layout::Rect(*button);
        auto& grows = button->AddComponent<WideCanvasPlace>();
        grows.tall = {rect.anchorMin, rect.anchoredPosition, rect.sizeDelta};
        grows.wide = {rect.anchorMin, rect.anchoredPosition * kLandscapeBarScale, rect.sizeDelta};
        grows.wideScale = kLandscapeBarScale;
        grows.fitButton = kRoundButton;
    }
    w.game.panelGame = &panel;
}

// Below the options card, while an account of the game's own saves service is signed in: the transfer code
// and the QR code of its link, which sign another device in to the account; while the sign-out is offered,
// the way to delete the account instead.
void BuildCloudAccount(Layout& l, GameObject& optionsCard, UIControl& ui, ScreenWidgets& w) {
    // Hung under the options card, so it follows the card whatever its height.
    GameObject& card = l.PictureAt(optionsCard, "cloudAccount", "panel_card", kBottom, {0.0f, -230.0f},
                                   {820.0f, 420.0f}, 1.2f);
    card.GetComponent<Image>()->raycastTarget = true;
    // The QR code sits high enough that the line below it keeps clear of the card's rim, the longest of
    // its texts ("Or delete the account and its cloud saves") included.
    GameObject& qr = l.Node("cloudQr", card, kCentre, {0.0f, 60.0f}, {240.0f, 240.0f});
    Image& picture = qr.AddComponent<Image>();
    picture.raycastTarget = false;
    GameObject& code = l.Node("transferCode", card, kCentre, {0.0f, -112.0f}, {700.0f, 64.0f});
    w.options.cloudAccount.txtTransferCode = &l.LabelIn(code, "txtTransferCode", "", 40.0f, kInk);
    GameObject& remove =
        l.WideButton(card, "ButtonDeleteAccount", "button_wide_cream", "Delete account", kInk, kCentre,
                     {0.0f, 45.0f}, {560.0f, 160.0f}, [&ui] { ui.ButtonDeleteAccount(); });
    Text& label = *remove.FindChild("label")->GetComponent<Text>();
    label.outline = false;  // ink on the cream face, like the sign-in panel's Cancel
    label.color = kInk;
    // Beside the options card on a phone on its side: as tall as the card, the QR code above the code.
    constexpr float kBesideWidth = 580.0f, kGap = 20.0f, kMargin = 20.0f;
    auto& account = w.options.cloudAccount;
    const std::pair<GameObject*, WideCanvasPlace::Place> beside[] = {
        {&card, {{1.0f, 0.5f}, {kGap + kBesideWidth / 2.0f, 0.0f}, {kBesideWidth, 760.0f}}},
        {&qr, {kCentre, {0.0f, 120.0f}, vec2(240.0f)}},
        {&code, {kCentre, {0.0f, -140.0f}, {520.0f, 150.0f}}},
        {&remove, {kCentre, {0.0f, 90.0f}, {480.0f, 160.0f}}},
    };
    for (const auto& [object, place] : beside) {
        UIRect& rect = Layout::Rect(*object);
        auto& wide = object->AddComponent<WideCanvasPlace>();
        wide.tall = {rect.anchorMin, rect.anchoredPosition, rect.sizeDelta};
        wide.wide = place;
        wide.wideAllowed = false;  // until the options screen finds room beside the card
        account.besidePlaces.push_back(&wide);
    }
    account.optionsPlace = optionsCard.GetComponent<WideCanvasPlace>();
    account.optionsShift = (kGap + kBesideWidth) / 2.0f;
    account.besideWidth = account.optionsPlace->wide.size.x + kGap + kBesideWidth + 2.0f * kMargin;
    w.options.cloudAccount.panel = &card;
    w.options.cloudAccount.qr = &picture;
    w.options.cloudAccount.btnDelete = remove.GetComponent<Button>();
    w.options.cloudAccount.txtDelete = &label;
    card.SetActive(false);
}

// On a phone on its side the options' rows, one above the other, would leave no room for finger-sized
// switches: the card lies wide there, the switches on the left and the cloud and the way out on the right,
// and grows until a switch is finger-sized.
void LayOutOptionsForFingers(GameObject& card) {
    constexpr float kSwitchHeight = 120.0f;
    auto wideAt = [](GameObject& object, vec2 position, vec2 size) -> WideCanvasPlace& {
        return PlacedForFingers(object, position, size, kSwitchHeight);
    };
    wideAt(card, Layout::Rect(card).anchoredPosition, {1640.0f, 760.0f}).fitButton = kSwitchHeight;
    const std::pair<const char*, vec2> places[] = {
        {"soundRow", {-400.0f, 130.0f}},          {"coatsRow", {-400.0f, -130.0f}},
        {"ButtonCloud", {400.0f, 170.0f}},        {"cloudStatus", {400.0f, 40.0f}},
        {"ButtonLevelSelect", {400.0f, -150.0f}},
    };
    for (const auto& [name, position] : places) {
        if (GameObject* row = card.FindChild(name)) wideAt(*row, position, Layout::Rect(*row).sizeDelta);
    }
}

void BuildOptions(Layout& l, GameObject& canvas, UIControl& ui, ScreenWidgets& w) {
    const PopUp pop = l.OpenPopUp(canvas, "panelOptions", "options", {0.0f, 60.0f}, {820.0f, 1080.0f});
    GameObject &panel = *pop.panel, &card = *pop.card;
    l.Ribbon(card, "optionsRibbon", "Options", kTop, {0.0f, 0.0f}, 620.0f);
    GameObject& row = l.Node("soundRow", card, kCentre, {0.0f, 270.0f}, {620.0f, 150.0f});
    Text& sound = l.LabelIn(row, "soundLabel", "Sound", 72.0f, kInk);
    sound.alignment = TextAnchor::MiddleLeft;
    w.options.soundOn = &l.RoundButton(row, "ButtonSound0", "switch_on", {1.0f, 0.5f}, {-130.0f, 0.0f},
                                       [&ui] { ui.ButtonSound(0); });
    w.options.soundOff = &l.RoundButton(row, "ButtonSound1", "switch_off", {1.0f, 0.5f}, {-130.0f, 0.0f},
                                        [&ui] { ui.ButtonSound(1); });
    for (GameObject* face : {w.options.soundOn, w.options.soundOff})
        Layout::Rect(*face).sizeDelta = {240.0f, 120.0f};
    w.options.soundOff->SetActive(false);
    // Coats a colour-blind player tells apart: six colours that stay apart and a pattern on each.
    GameObject& coats = l.Node("coatsRow", card, kCentre, {0.0f, 120.0f}, {620.0f, 150.0f});
    // On two lines, clear of the switch.
    GameObject& coatsText = l.Node("coatsText", coats, {0.0f, 0.5f}, {190.0f, 0.0f}, {380.0f, 150.0f});
    Text& coatsLabel = l.LabelIn(coatsText, "coatsLabel", "Colour-blind coats", 60.0f, kInk);
    coatsLabel.alignment = TextAnchor::MiddleLeft;
    coatsLabel.wrap = true;
    w.options.colourBlindOn = &l.RoundButton(coats, "ButtonColourBlindCoats0", "switch_on", {1.0f, 0.5f},
                                             {-130.0f, 0.0f}, [&ui] { ui.ButtonColourBlindCoats(0); });
    w.options.colourBlindOff = &l.RoundButton(coats, "ButtonColourBlindCoats1", "switch_off", {1.0f, 0.5f},
                                              {-130.0f, 0.0f}, [&ui] { ui.ButtonColourBlindCoats(1); });
    for (GameObject* face : {w.options.colourBlindOn, w.options.colourBlindOff})
        Layout::Rect(*face).sizeDelta = {240.0f, 120.0f};
    w.options.colourBlindOn->SetActive(false);
    // The cloud keeps the progress for another phone; its label says when it is on.
    GameObject& cloud = l.WideButton(card, "ButtonCloud", "button_wide_orange", "Cloud save", kOrangeEdge,
                                     kCentre, {0.0f, -60.0f}, {600.0f, 170.0f}, [&ui] { ui.ButtonCloud(); });
    w.options.btnCloud = cloud.GetComponent<Button>();
    w.options.txtCloud = cloud.FindChild("label")->GetComponent<Text>();
    GameObject& status = l.Node("cloudStatus", card, kCentre, {0.0f, -190.0f}, {720.0f, 64.0f});
    w.options.txtCloudStatus = &l.LabelIn(status, "txtCloudStatus", "", 44.0f, kSoftInk);
    // Leaving for the level selection closes the options on the way.
    l.WideButton(card, "ButtonLevelSelect", "button_wide_blue", "Level Select", kBlueEdge, kCentre,
                 {0.0f, -330.0f}, {600.0f, 170.0f}, [&ui] {
                     ui.ButtonCloseOptions();
                     ui.ButtonLevelSelect();
                 });
    l.RoundButton(
        card, "ButtonCloseOptions", "button_close", kTopRight, {-30.0f, -30.0f},
        [&ui] { ui.ButtonCloseOptions(); }, 130.0f);
    LayOutOptionsForFingers(card);
    BuildCloudAccount(l, card, ui, w);
    w.options.panelOptions = &panel;
}

// Three hearts across a card, the middle one larger and higher; the panel dims the ones not earned.
void AddHearts(Layout& l, GameObject& card, const std::string& name, float y, std::array<Image*, 3>& out) {
    const float hearts[][3] = {{-150.0f, 0.0f, 110.0f}, {0.0f, 25.0f, 150.0f}, {150.0f, 0.0f, 110.0f}};
    for (size_t k = 0; k < 3; ++k) {
        const auto& h = hearts[k];
        out[k] = l.PictureAt(card, name + std::to_string(k), "heart", kCentre, {h[0], y + h[1]}, vec2(h[2]))
                     .GetComponent<Image>();
    }
}

// On a phone on its side the win card's three buttons, grown to a finger's size, would touch: the card is
// wider there and the two small buttons further apart. (The card and the next button pop in: only their
// places change.)
void SpreadWinButtonsForFingers(GameObject& card) {
    auto wideAt = [](GameObject& object, vec2 position, vec2 size) {
        PlacedForFingers(object, position, size, kRoundButton);
    };
    wideAt(card, Layout::Rect(card).anchoredPosition, {1000.0f, Layout::Rect(card).sizeDelta.y});
    wideAt(*card.FindChild("ButtonLevelSelect"), {-330.0f, -210.0f}, vec2(kRoundButton));
    wideAt(*card.FindChild("ButtonReloadLevel"), {-70.0f, -210.0f}, vec2(kRoundButton));
}

struct WinParts : PopUp {
    GameObject* next = nullptr;
};

WinParts BuildWin(Layout& l, GameObject& canvas, UIControl& ui, ScreenWidgets& w) {
    WinParts parts{l.OpenPopUp(canvas, "panelWin", "win", {0.0f, 40.0f}, {860.0f, 820.0f})};
    GameObject &panel = *parts.panel, &card = *parts.card;
    l.Ribbon(card, "winRibbon", "Well Done!", kTop, {0.0f, 0.0f}, 680.0f);
    AddHearts(l, card, "winHeart", 200.0f, w.win.winHearts);
    // The set in a line of its own, so the level number says which bed was won.
    GameObject& set = l.Node("setLine", card, kCentre, {0.0f, 105.0f}, {720.0f, 70.0f});
    w.win.txtWinSet = &l.LabelIn(set, "txtWinSet", "Easy set", 54.0f, kSoftInk);
    GameObject& message = l.Node("message", card, kCentre, {0.0f, 10.0f}, {720.0f, 100.0f});
    w.win.txtLevelWon = &l.LabelIn(message, "txtLevelWon", "Level 1 Complete", 76.0f, kInk);
    GameObject& hintsUsed = l.Node("hintsUsed", card, kCentre, {0.0f, -72.0f}, {720.0f, 60.0f});
    w.win.txtHintsUsed = &l.LabelIn(hintsUsed, "txtHintsUsed", "No hints used", 44.0f, kSoftInk);
    l.RoundButton(card, "ButtonLevelSelect", "button_levels", kCentre, {-220.0f, -210.0f},
                  [&ui] { ui.ButtonLevelSelect(); });
    l.RoundButton(card, "ButtonReloadLevel", "button_replay", kCentre, {-40.0f, -210.0f},
                  [&ui] { ui.ButtonReloadLevel(); });
    parts.next = &l.RoundButton(
        card, "ButtonNextLevel", "button_next", kCentre, {200.0f, -210.0f}, [&ui] { ui.ButtonNextLevel(); },
        220.0f);
    SpreadWinButtonsForFingers(card);
    w.win.panelWin = &panel;
    return parts;
}

// The daily win: the message, the streak and the way back to the daily screen.
PopUp BuildDailyWin(Layout& l, GameObject& canvas, UIControl& ui, ScreenWidgets& w) {
    const PopUp parts = l.OpenPopUp(canvas, "panelDailyWin", "dailyWin", {0.0f, 40.0f}, {860.0f, 820.0f});
    GameObject &panel = *parts.panel, &card = *parts.card;
    l.Ribbon(card, "dailyWinRibbon", "Well Done!", kTop, {0.0f, 0.0f}, 680.0f);
    l.PictureAt(card, "dailyWinTick", "tick", kCentre, {0.0f, 200.0f}, vec2(170.0f));
    GameObject& message = l.Node("message", card, kCentre, {0.0f, 40.0f}, {760.0f, 110.0f});
    w.daily.txtDailyWon = &l.LabelIn(message, "txtDailyWon", "Daily puzzle solved", 72.0f, kInk);
    GameObject& streak = l.Node("streak", card, kCentre, {0.0f, -65.0f}, {760.0f, 90.0f});
    w.daily.txtDailyWinStreak = &l.LabelIn(streak, "txtDailyWinStreak", "", 56.0f, kSoftInk);
    l.WideButton(card, "ButtonDailyScreen", "button_wide_blue", "Daily Puzzles", kBlueEdge, kCentre,
                 {0.0f, -235.0f}, {600.0f, 170.0f}, [&ui] { ui.ButtonDailyScreen(); });
    w.daily.panelDailyWin = &panel;
    return parts;
}

PopUp BuildTutorial(Layout& l, GameObject& canvas, UIControl& ui, ScreenWidgets& w) {
    const PopUp parts = l.OpenPopUp(canvas, "panelTutorial", "tutorial", {0.0f, 0.0f}, {860.0f, 980.0f});
    GameObject &panel = *parts.panel, &card = *parts.card;
    // A tap beside the card answers it as its button does; the backdrop keeps its look when pressed.
    Button& outside = l.Clickable(*parts.dimmer, [&ui] { ui.UseHintTuTorial(); });
    outside.pressedTint = outside.normalTint;
    l.PictureAt(card, "bulb", "art_hint_bulb", kTop, {0.0f, -170.0f}, vec2(240.0f));
    GameObject& text = l.Node("tutorialText", card, kCentre, {0.0f, 60.0f}, {700.0f, 250.0f});
    Text& words = l.LabelIn(text, "txtTutorial", "Stuck? A hint shows where a pup belongs. This one is free!",
                            58.0f, kInk);
    words.wrap = true;
    l.RoundButton(
        card, "UseHintTuTorial", "button_hint", kCentre, {0.0f, -210.0f}, [&ui] { ui.UseHintTuTorial(); },
        200.0f);
    l.LabelIn(l.Node("tapHint", card, kBottom, {0.0f, 95.0f}, {600.0f, 70.0f}), "text", "Tap for a free hint",
              46.0f, kSoftInk);
    w.hints.panelTutorial = &panel;
    return parts;
}

void BuildHints(Layout& l, GameObject& canvas, UIControl& ui, ScreenWidgets& w) {
    const PopUp pop = l.OpenPopUp(canvas, "panelHints", "hints", {0.0f, 0.0f}, {860.0f, 900.0f});
    GameObject &panel = *pop.panel, &card = *pop.card;
    l.Ribbon(card, "hintsRibbon", "Hint Points", kTop, {0.0f, 0.0f}, 660.0f);
    GameObject& text = l.Node("hintsText", card, kCentre, {0.0f, 150.0f}, {700.0f, 240.0f});
    l.LabelIn(text, "txtHints", "Out of hint points. Watch a short video to earn 5 more!", 56.0f, kInk).wrap =
        true;
    GameObject& video = l.RoundButton(
        card, "ShowRewardedVideo", "button_video", kCentre, {0.0f, -130.0f},
        [&ui] { ui.ShowRewardedVideo(); }, 210.0f);
    w.hints.rewardedAds = video.GetComponent<Button>();
    // What the video is worth, on the same badge the hint button wears.
    GameObject& reward =
        l.PictureAt(video, "rewardBadge", "hint_badge", kTopRight, {-6.0f, -10.0f}, vec2(96.0f));
    Layout::Outlined(l.LabelIn(reward, "rewardPoints", "+5", 44.0f, kWhite, {6.0f, 8.0f, 6.0f, 4.0f}),
                     kRibbonEdge, 3.0f);
    l.LabelIn(l.Node("videoHint", card, kBottom, {0.0f, 80.0f}, {600.0f, 70.0f}), "text", "Watch to the end",
              46.0f, kSoftInk);
    l.RoundButton(
        card, "ButtonCloseHints", "button_close", kTopRight, {-30.0f, -30.0f},
        [&ui] { ui.ButtonCloseHints(); }, 130.0f);
    w.hints.panelHints = &panel;
}

void BuildAdResult(Layout& l, GameObject& canvas, UIControl& ui, ScreenWidgets& w) {
    const PopUp pop = l.OpenPopUp(canvas, "panelAdResult", "adResult", {0.0f, -40.0f}, {820.0f, 680.0f});
    GameObject &panel = *pop.panel, &card = *pop.card;
    l.PictureAt(card, "adResultBulb", "art_hint_bulb", kTop, {0.0f, 10.0f}, vec2(240.0f));
    GameObject& text = l.Node("adResultText", card, kCentre, {0.0f, 40.0f}, {680.0f, 240.0f});
    w.hints.txtAdResult = &l.LabelIn(text, "txtAdResult", "", 58.0f, kInk);
    w.hints.txtAdResult->wrap = true;
    l.WideButton(card, "CloseAdResult", "button_wide_green", "OK", kGreenEdge, kCentre, {0.0f, -190.0f},
                 {420.0f, 160.0f}, [&ui] { ui.CloseAdResult(); });
    w.hints.panelAdResult = &panel;
}

PopUp BuildSetComplete(Layout& l, GameObject& canvas, UIControl& ui, ScreenWidgets& w) {
    const PopUp parts =
        l.OpenPopUp(canvas, "panelSetComplete", "setComplete", {0.0f, 40.0f}, {900.0f, 980.0f});
    GameObject &panel = *parts.panel, &card = *parts.card;
    l.Ribbon(card, "setCompleteRibbon", "Set Complete!", kTop, {0.0f, 0.0f}, 720.0f);
    AddHearts(l, card, "setCompleteHeart", 250.0f, w.setComplete.setCompleteHearts);
    GameObject& message = l.Node("setCompleteMessage", card, kCentre, {0.0f, 40.0f}, {780.0f, 120.0f});
    w.setComplete.txtSetComplete =
        &l.LabelIn(message, "txtSetComplete", "Every Easy bed is full!", 70.0f, kInk);
    GameObject& total = l.Node("setCompleteTotal", card, kCentre, {0.0f, -70.0f}, {700.0f, 80.0f});
    w.setComplete.txtSetHearts = &l.LabelIn(total, "txtSetHearts", "0 of 900 hearts", 54.0f, kSoftInk);
    l.WideButton(card, "ButtonSetComplete", "button_wide_green", "Choose a Bed", kGreenEdge, kCentre,
                 {0.0f, -250.0f}, {600.0f, 170.0f}, [&ui] { ui.ButtonNextLevel(); });
    w.setComplete.panelSetComplete = &panel;
    return parts;
}

void BuildDebugText(Layout& l, GameObject& canvas, ScreenWidgets& w) {
    GameObject& line = l.Node("debugText", canvas, kBottomLeft, {540.0f, 90.0f}, {1040.0f, 170.0f});
    w.own.debugText = &l.Label(line, "", 30.0f, vec4(kInk.r, kInk.g, kInk.b, 0.85f));
    w.own.debugText->alignment = TextAnchor::LowerLeft;
    w.own.debugText->wrap = true;
    line.SetActive(false);  // a developer's lines: filled all the same, shown with F3
}

GameObject& BuildFade(Layout& l, GameObject& canvas, ScreenWidgets& w) {
    GameObject& fade = l.Panel("panelFade", canvas);
    Image& cover = fade.AddComponent<Image>();
    cover.color = kCover;
    cover.raycastTarget = true;  // nothing under a running fade can be pressed
    fade.AddComponent<CanvasGroup>();
    w.own.panelFade = &fade;
    return fade;
}

// The notice toast sits above everything, the fade included (a reset progress is told while the start
// screen is still covered), and takes no touch: neither its card nor its text is a raycast target.
void BuildNotice(Layout& l, GameObject& canvas, NoticeControl& notice) {
    GameObject& toast =
        l.PictureAt(canvas, "panelNotice", "panel_card", kTop, {0.0f, -330.0f}, {940.0f, 190.0f}, 0.8f);
    notice.fader = &toast.AddComponent<CanvasGroup>();
    notice.fader->blocksRaycasts = false;
    notice.fader->interactable = false;
    notice.txtNotice = &l.LabelIn(toast, "txtNotice", "", 50.0f, kInk, {60.0f, 30.0f, 60.0f, 30.0f});
    notice.txtNotice->wrap = true;
    notice.panelNotice = &toast;
}

// ---------------------------------------------------------------------------------------- animations

anim::Track Pop(GameObject& dimmer, GameObject& card) {
    return anim::Together({anim::Alpha(dimmer, 0.0f, 1.0f, 0.0f, 0.25f, anim::Ease::Out),
                           anim::Alpha(card, 0.0f, 1.0f, 0.0f, 0.15f),
                           anim::Scale(card, vec2(0.55f), vec2(1.0f), 0.0f, kPopSeconds, anim::Ease::Back)});
}

void AddAnimations(Animator& animator, UIControl& ui, GameObject& fade, const WinParts& win,
                   const PopUp& tutorial, const PopUp& dailyWin, const PopUp& setComplete) {
    animator.AddState("UIFadeOut",
                      {kFadeSeconds, anim::Alpha(fade, 0.0f, 1.0f, 0.0f, kFadeSeconds, anim::Ease::InOut),
                       [&ui] { ui.FadeOutComplete(); }});
    animator.AddState("UIFadeIn",
                      {kFadeSeconds, anim::Alpha(fade, 1.0f, 0.0f, 0.0f, kFadeSeconds, anim::Ease::InOut),
                       [&ui] { ui.FadeInComplete(); }});
    animator.AddState(
        "UIWin", {0.75f,
                  anim::Together({Pop(*win.dimmer, *win.card), anim::Scale(*win.next, vec2(0.0f), vec2(1.0f),
                                                                           0.35f, 0.4f, anim::Ease::Back)}),
                  nullptr});
    animator.AddState("UIDailyWin", {kPopSeconds, Pop(*dailyWin.dimmer, *dailyWin.card), nullptr});
    animator.AddState("UITutorial", {kPopSeconds, Pop(*tutorial.dimmer, *tutorial.card), nullptr});
    animator.AddState("UISetComplete", {kPopSeconds, Pop(*setComplete.dimmer, *setComplete.card), nullptr});
    // Settles whatever a pop left behind.
    animator.AddState("UIIdle",
                      {0.0f,
                       anim::Together({anim::Scale(*tutorial.card, vec2(1.0f), vec2(1.0f), 0.0f, 0.0f),
                                       anim::Alpha(*tutorial.card, 1.0f, 1.0f, 0.0f, 0.0f)}),
                       nullptr});
}

}  // namespace

ScreensScene BuildScreens(Engine& engine, const GameplayScene& gameplay) {
    ScreensScene s;
    ArtCatalog art(engine.assets());
    Layout l(engine, art);

    GameObject& uiObject = engine.CreateObject("UIControl");
    UIControl& ui = uiObject.AddComponent<UIControl>();
    Animator& animator = uiObject.AddComponent<Animator>();
    ui.cameraControl = gameplay.cameraControl;
    if (gameplay.ads) gameplay.ads->showResult = [&ui](int32_t code) { ui.RewardedAdComplete(code); };
    ui.repaintCoats = [&engine](bool colourBlind) { RepaintCoats(engine, colourBlind); };
    s.ui = &ui;

    GameObject& canvas = engine.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    s.canvas = &canvas;
    // Back to front: the menus' floor, the screens, the overlays, the cover.
    ScreenWidgets w;
    BuildFloor(l, canvas, w);
    BuildStart(l, canvas, ui, w);
    BuildModeSelect(l, canvas, ui, w);
    BuildDailyButton(l, ui, w);
    BuildLevelSelect(l, canvas, ui, w);
    BuildDaily(l, canvas, ui, w);
    BuildGame(l, canvas, ui, w);
    BuildOptions(l, canvas, ui, w);
    WinParts win = BuildWin(l, canvas, ui, w);
    PopUp dailyWin = BuildDailyWin(l, canvas, ui, w);
    PopUp tutorial = BuildTutorial(l, canvas, ui, w);
    BuildHints(l, canvas, ui, w);
    BuildAdResult(l, canvas, ui, w);
    PopUp setComplete = BuildSetComplete(l, canvas, ui, w);
    BuildDebugText(l, canvas, w);
    GameObject& fade = BuildFade(l, canvas, w);
    ui.Bind(w.own);
    ui.start().Bind(w.start);
    ui.options().Bind(w.options);
    ui.modeSelect().Bind(w.modeSelect);
    ui.levelSelect().Bind(w.levelSelect);
    ui.gameScreen().Bind(w.game);
    ui.win().Bind(w.win);
    ui.hints().Bind(w.hints);
    ui.daily().Bind(w.daily);
    ui.setComplete().Bind(w.setComplete);
    NoticeControl& notices = uiObject.AddComponent<NoticeControl>();
    BuildNotice(l, canvas, notices);
    AddAnimations(animator, ui, fade, win, tutorial, dailyWin, setComplete);

    // After UIControl and the game controller: the dogs' keys are taken before the focus sees them.
    s.focus = &engine.CreateObject("ButtonFocus").AddComponent<ButtonFocus>();

    s.social = &engine.CreateObject("KorvelSocial").AddComponent<KorvelSocial>();
    s.social->achievementId = scene::kAchievementId;
    s.social->screens = &ui;
    s.social->notices = &notices;
    ui.social = s.social;
    if (gameplay.game) {
        gameplay.game->screens = &ui;
        gameplay.game->notices = &notices;
        gameplay.game->social = s.social;
    }
    return s;
}

}  // namespace dogbed
