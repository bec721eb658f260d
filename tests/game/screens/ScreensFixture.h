// The whole game scene, playing field and screens, built headless on the shipped assets (or a test's own
// folder), with helpers that press buttons the way a finger does and read the panels by their names.
#pragma once

#include <gtest/gtest.h>

#include "codec/ObjectStream.h"
#include "engine/UI.h"
#include "game/screens/UIControl.h"
#include "scenes/ScreensScene.h"
#include "storage/Files.h"
#include "support/PlayFixture.h"
#include "support/TestFiles.h"

namespace dogbed::testing {

inline std::filesystem::path ShippedAssets() {
    return std::filesystem::path(DOGBED_SOURCE_DIR) / "assets";
}

class ScreensFixture : public PlayFixture {
  protected:
    // The engine goes before the data folder it writes to.
    ~ScreensFixture() override { backend.reset(); }

    // Builds the scene; its first frame (start state, progress loaded, fade-in asked for) is left to the
    // test, so it can set up the progress file and the preferences first.
    void Build(const std::filesystem::path& assetsRoot = ShippedAssets()) {
        HeadlessOptions options = OptionsWithAssets(assetsRoot, screenSize);
        options.dataFolder = data.path();
        options.date = date;
        options.services = services;
        backend.reset();  // one engine at a time: a test may build the scene again on the same data
        backend = std::make_unique<HeadlessBackend>(options);
        engine().Build([&] {
            scene = BuildGameplayScene(engine());
            screens = BuildScreens(engine(), scene);
        });
    }
    // Builds, runs the start-up and waits until the start screen is uncovered.
    void Start(const std::filesystem::path& assetsRoot = ShippedAssets()) {
        Build(assetsRoot);
        Settle();
    }
    void WriteProgress(std::vector<int32_t> values) {
        ASSERT_TRUE(Files::WriteAtomic(data.path() / "qmsaveP.dat", ObjectStream::WriteInt32Array(values)));
    }
    std::optional<std::vector<int32_t>> StoredProgress() const {
        auto bytes = ReadFile(data.path() / "qmsaveP.dat");
        if (!bytes) return std::nullopt;
        return ObjectStream::ReadInt32Array(*bytes).get();
    }
    Preferences& prefs() { return engine().prefs(); }
    UIControl& ui() { return *screens.ui; }

    ServiceMakers services;  // empty: the simulators

    // Runs frames until no fade covers the screen (one fade-out and fade-in take well under a second).
    void Settle() {
        backend->Step();
        ASSERT_TRUE(backend->RunUntil([&] { return !ui().fadeRunning(); }, 3.0f)) << "still covered";
    }

    // The active object of that name (the first one, as the script's click finds it).
    GameObject* Find(const std::string& name) const {
        for (const auto& object : backend->engine().objects()) {
            if (object->name == name && !object->destroying() && object->activeInHierarchy())
                return object.get();
        }
        return nullptr;
    }
    bool Shown(const std::string& name) const { return Find(name) != nullptr; }
    // The object of that name whether shown or not (the screens' widgets have names of their own); null
    // and a failure when there is none.
    GameObject* Named(const std::string& name) const {
        for (const auto& object : backend->engine().objects()) {
            if (object->name == name && !object->destroying()) return object.get();
        }
        ADD_FAILURE() << "no object named " << name;
        return nullptr;
    }
    Button& HintButton() const { return *Named("UseHint")->GetComponent<Button>(); }
    GameObject& LevelButtonObject(int i) const { return *Named("LevelButton" + std::to_string(i)); }
    // The options panel's cloud button says "Cloud save", "Signed in" or "Sign out".
    std::string CloudLabel() const {
        return Named("ButtonCloud")->FindChild("label")->GetComponent<Text>()->text;
    }
    std::string TextOf(const std::string& name) const {
        GameObject* object = Find(name);
        Text* text = object ? object->GetComponent<Text>() : nullptr;
        return text ? text->text : "<no text " + name + ">";
    }
    // A finger taps the middle of the named button; returns false when it is not on screen.
    bool Tap(const std::string& name) {
        GameObject* object = Find(name);
        if (!object) return false;
        input().FingerDown(7, object->GetComponent<UIRect>()->screenCentre());
        backend->Step();
        input().FingerUp(7);
        backend->Step();
        return true;
    }
    // Taps the button and waits for the screen it leads to.
    void TapAndSettle(const std::string& name) {
        ASSERT_TRUE(Tap(name)) << name << " is not on screen";
        Settle();
    }
    // Starts the level with this index of the set (2 easy, 3 medium, 4 hard) through the screens.
    void EnterLevel(int32_t mode, int32_t level) {
        ui().ButtonStart();
        Settle();
        ui().ButtonModeSelect(mode);
        Settle();
        ui().startIndex = level / 12 * 12;
        ui().LevelLoadStart(level % 12);
        Settle();
    }

    TempFolder data;
    ScreensScene screens;
    std::optional<CivilDate> date;  // today for the game, when a test fixes it
};

}  // namespace dogbed::testing
