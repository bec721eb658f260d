// The engine: owns the scene objects and runs the frame (start, per-frame step, timed routines, the
// end-of-frame destruction), and holds the services every component shares.
//
// Everything runs on one thread. One engine is current at a time (the game's, or a test's); components
// reach it through engine(), code without a component through Engine::Current().
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/Calendar.h"
#include "engine/AdNetwork.h"
#include "engine/ArtLibrary.h"
#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/GameServices.h"
#include "engine/Input.h"
#include "engine/Picture.h"
#include "engine/UISystem.h"
#include "storage/Files.h"
#include "storage/Preferences.h"

namespace dogbed {

class Engine;

// The phone's services as the program picks them: each made once the engine stands, since they reach it as
// they run (the simulators by default, a real client where a build has one).
struct ServiceMakers {
    std::function<std::unique_ptr<AdNetwork>(Engine&)> adNetwork;
    std::function<std::unique_ptr<GameServices>(Engine&)> gameServices;
    explicit operator bool() const { return adNetwork && gameServices; }
};

struct EngineConfig {
    std::filesystem::path dataFolder;  // the per-app writable folder; the log and preferences live here
    std::filesystem::path assetsRoot;  // the read-only assets
    int screenWidth = 1080;
    int screenHeight = 1920;
    std::optional<uint64_t> seed;   // seeds the shared random generator when given
    std::optional<CivilDate> date;  // the day the game takes for today when given, else the device's
    std::string logFileName = "dogbed.log";
    // Where the simulated game services keep their state; empty: "services" in the data folder.
    std::filesystem::path servicesFolder;
    ServiceMakers services;  // both needed
};

struct Screen {
    int width = 1080;
    int height = 1920;
    // The least a button is drawn each way, in pixels, so that a finger finds it where it is drawn (in the
    // browser 44 CSS pixels, which phone guidelines ask for). A button laid out smaller is drawn larger
    // about its pivot, its face, icon and label with it; the layouts keep room for that where they need it.
    // 0: every button as laid out.
    float minButtonPixels = 0.0f;
};

// A template (prefab): builds an object tree on the root that Instantiate creates for it.
struct Template {
    std::string name;
    std::function<void(GameObject& root)> build;
};

class Engine {
  public:
    explicit Engine(EngineConfig config);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* TryCurrent();

    // Objects.
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    GameObject& Instantiate(const Template& tmpl, glm::vec3 position = glm::vec3(0.0f),
                            glm::quat rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f),
                            Transform* parent = nullptr);
    // Runs `build` with Awake held back until it returns (or throws), so components can be configured (and
    // find each other) before they wake, as a scene loads.
    void Build(const std::function<void()>& build);
    // The object and its children go at the end of the frame.
    void Destroy(GameObject& object);
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    GameObject* Find(std::string_view name) const;
    // The object with this id while it exists (not yet destroyed), else null: a safe way to keep hold of
    // an object that may go away.
    GameObject* FindById(uint64_t id) const;
    template <class T>
    T* FindObjectOfType() const;
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

    // One frame of `dt` seconds.
    void Step(float dt);
    float deltaTime() const { return deltaTime_; }
    double time() const { return time_; }
    int64_t frameCount() const { return frameCount_; }

    // Services.
    Input& input() { return input_; }
    Screen& screen() { return screen_; }
    // The screen turned or was resized: the new size is taken and every started component lays itself out
    // for it at once (OnScreenResized), before anything is drawn or read. The same size again does nothing.
    void ResizeScreen(int width, int height);
    Preferences& prefs() { return *prefs_; }
    AudioSystem& audio() { return audio_; }
    UISystem& ui() { return ui_; }
    ArtLibrary& art() { return art_; }
    const Assets& assets() const { return assets_; }
    const std::filesystem::path& dataFolder() const { return config_.dataFolder; }
    // Today's date on the device's clock (local time), or the date the engine was started with.
    CivilDate today() const { return config_.date ? *config_.date : LocalToday(); }
    // Moves the day the game takes for today (a test's clock passing midnight); none: the device's again.
    void SetDate(std::optional<CivilDate> date) { config_.date = date; }
    // The ad network client the program picked (EngineConfig::services). Polled every frame.
    AdNetwork& adNetwork() { return *adNetwork_; }
    void SetAdNetwork(std::unique_ptr<AdNetwork> network);  // null: the picked one made again
    // The game-services client the program picked. Polled every frame.
    GameServices& gameServices() { return *gameServices_; }
    void SetGameServices(std::unique_ptr<GameServices> services);  // null: the picked one made again
    const std::filesystem::path& servicesFolder() const { return config_.servicesFolder; }

    // The screen's pixels as drawn now, where a renderer is attached (an empty picture elsewhere).
    Picture CaptureScreen() const { return screenCapture_ ? screenCapture_() : Picture{}; }
    void SetScreenCapture(std::function<Picture()> capture) { screenCapture_ = std::move(capture); }

    // The game asks the app to close (the back key on the start screen); the app's frame loop honours it.
    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Runs one call-in into game code; an exception is logged with the component and call-in it came from.
    template <class F>
    void Guard(const Component* component, std::string_view callIn, F&& call);

    // Used by Component.
    void AddRoutine(Component& owner, Routine routine);
    void StopRoutines(const Component& owner);
    size_t routineCount() const { return routines_.size(); }
    // Used by GameObject.
    void OnComponentAdded(Component& component);

  private:
    // At start: the unit writes a killed run left unfinished are finished and its temporaries removed.
    void RemoveOurLeftovers() const;
    struct RunningRoutine {
        Component* owner;
        Routine routine;
        double resumeAt;
        int64_t lastRunFrame;
    };

    void AwakeComponent(Component& component);
    void WakePending();
    void RunStarts();
    void RunUpdates();
    void RunRoutines();
    void ResumeRoutine(RunningRoutine& entry);
    void FlushDestroyed();
    void DestroyNow(const std::vector<GameObject*>& doomed);
    static void LogException(const Component* component, std::string_view callIn, std::string_view what);

    EngineConfig config_;
    Screen screen_;
    Input input_;
    std::unique_ptr<Preferences> prefs_;
    AudioSystem audio_;
    Assets assets_;
    UISystem ui_;
    ArtLibrary art_;
    std::unique_ptr<AdNetwork> adNetwork_;
    std::unique_ptr<GameServices> gameServices_;
    std::function<Picture()> screenCapture_;

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::unordered_map<uint64_t, GameObject*> objectsById_;
    std::vector<Component*> components_;                     // creation order; null where one was destroyed
    std::vector<std::unique_ptr<RunningRoutine>> routines_;  // stable: a routine may start another
    std::vector<Component*> pendingAwake_;
    int buildDepth_ = 0;
    bool destroyQueued_ = false;
    bool quitRequested_ = false;
    uint64_t nextObjectId_ = 1;

    float deltaTime_ = 0.0f;
    double time_ = 0.0;
    int64_t frameCount_ = 0;
};

template <class T>
T* Engine::FindObjectOfType() const {
    for (const auto& object : objects_) {
        if (object->destroying() || !object->activeInHierarchy()) continue;
        if (T* found = object->GetComponent<T>()) return found;
    }
    return nullptr;
}

template <class F>
void Engine::Guard(const Component* component, std::string_view callIn, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        LogException(component, callIn, e.what());
    } catch (...) {
        LogException(component, callIn, "unknown exception");
    }
}

}  // namespace dogbed
