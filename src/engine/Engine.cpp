// The frame loop and object lifetimes.
#include "engine/Engine.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <stdexcept>
#include <string_view>
#include <typeinfo>

#include "engine/Random.h"
#include "storage/Folders.h"
#include "storage/Log.h"

namespace dogbed {
namespace {

Engine* g_current = nullptr;

// Frame times are summed in double, but a wait that should end exactly on a frame boundary must not miss
// it by a rounding error of the float frame time.
constexpr double kWaitTolerance = 1e-6;

// The class's own name, without its namespaces, read from its mangled type name as the C++ ABI of every
// compiler the game is built with writes it: <length><name> for a plain name, N<length><name>...E for a
// nested one, template arguments after an I. A template's arguments are left in their mangled form. Read
// here for a line in the log, it spares the standard library's whole demangler (a large piece of the
// browser's download).
std::string ClassName(std::string_view mangled) {
    std::string_view rest = mangled;
    if (rest.starts_with('N')) rest.remove_prefix(1);
    std::string_view last;
    while (!rest.empty() && std::isdigit(static_cast<unsigned char>(rest.front()))) {
        size_t length = 0;
        while (!rest.empty() && std::isdigit(static_cast<unsigned char>(rest.front()))) {
            length = length * 10 + static_cast<size_t>(rest.front() - '0');
            rest.remove_prefix(1);
        }
        if (length == 0 || length > rest.size()) return std::string(mangled);
        last = rest.substr(0, length);
        rest.remove_prefix(length);
    }
    if (last.empty()) return std::string(mangled);
    std::string name(last);
    if (rest.starts_with('I')) {
        std::string_view arguments = rest.substr(1);
        if (mangled.starts_with('N') && arguments.ends_with('E')) arguments.remove_suffix(1);
        if (arguments.ends_with('E')) arguments.remove_suffix(1);
        name += "<" + std::string(arguments) + ">";
    }
    return name;
}

std::string TypeName(const Component& component) {
    return ClassName(typeid(component).name());
}

}  // namespace

Engine::Engine(EngineConfig config) : config_(std::move(config)), assets_(config_.assetsRoot) {
    if (g_current) throw std::logic_error("only one engine can run at a time");
    if (!config_.services) throw std::logic_error("the engine needs its ad network and game services");
    g_current = this;
    screen_ = Screen{config_.screenWidth, config_.screenHeight};
    if (!config_.dataFolder.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(config_.dataFolder, ec);
        if (!config_.logFileName.empty()) Log::OpenFile((config_.dataFolder / config_.logFileName).string());
        prefs_ = std::make_unique<Preferences>(config_.dataFolder / "prefs.json");
    } else {
        prefs_ = std::make_unique<Preferences>();
    }
    if (config_.seed) Random::Seed(*config_.seed);
    if (config_.servicesFolder.empty() && !config_.dataFolder.empty()) {
        config_.servicesFolder = config_.dataFolder / "services";
        // Below the data folder: a link (or anything but a folder) in its place is set aside, not followed.
        (void)OpenFolderBelow(config_.dataFolder, "services", MissingFolder::Absent);
    }
    RemoveOurLeftovers();
    adNetwork_ = config_.services.adNetwork(*this);
    gameServices_ = config_.services.gameServices(*this);
}

void Engine::RemoveOurLeftovers() const {
    // What a crashed or killed run of ours left: its unit writes are finished, its temporaries removed.
    // (The services' own folder is theirs to clean when they are made.)
    if (!config_.dataFolder.empty()) RemoveLeftovers(config_.dataFolder);
}

Engine::~Engine() {
    std::vector<GameObject*> all;
    for (const auto& object : objects_) all.push_back(object.get());
    DestroyNow(all);
    adNetwork_.reset();
    gameServices_.reset();
    Log::CloseFile();
    g_current = nullptr;
}

Engine& Engine::Current() {
    if (!g_current) throw std::logic_error("no engine is running");
    return *g_current;
}

Engine* Engine::TryCurrent() {
    return g_current;
}

void Engine::SetAdNetwork(std::unique_ptr<AdNetwork> network) {
    adNetwork_ = network ? std::move(network) : config_.services.adNetwork(*this);
}

void Engine::SetGameServices(std::unique_ptr<GameServices> services) {
    gameServices_ = services ? std::move(services) : config_.services.gameServices(*this);
}

GameObject& Engine::CreateObject(std::string name, Transform* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name), nextObjectId_++));
    GameObject& object = *objects_.back();
    objectsById_[object.id()] = &object;
    if (parent) object.transform().SetParent(parent, false);
    return object;
}

GameObject& Engine::Instantiate(const Template& tmpl, glm::vec3 position, glm::quat rotation,
                                Transform* parent) {
    GameObject* root = nullptr;
    Build([&] {
        root = &CreateObject(tmpl.name, parent);
        root->transform().localPosition = position;
        root->transform().localRotation = rotation;
        if (tmpl.build) tmpl.build(*root);
    });
    return *root;
}

void Engine::Build(const std::function<void()>& build) {
    ++buildDepth_;
    try {
        build();
    } catch (...) {
        // What was built before the throw stays in the scene, so it wakes as it would have: a component
        // must never start without having woken.
        if (--buildDepth_ == 0) WakePending();
        throw;
    }
    if (--buildDepth_ == 0) WakePending();
}

void Engine::WakePending() {
    std::vector<Component*> waking = std::move(pendingAwake_);
    pendingAwake_.clear();
    for (Component* component : waking) AwakeComponent(*component);
}

void Engine::OnComponentAdded(Component& component) {
    components_.push_back(&component);
    if (buildDepth_ > 0)
        pendingAwake_.push_back(&component);
    else
        AwakeComponent(component);
}

void Engine::AwakeComponent(Component& component) {
    if (component.awoken_) return;
    component.awoken_ = true;
    Guard(&component, "Awake", [&] { component.Awake(); });
}

void Engine::Destroy(GameObject& object) {
    std::vector<GameObject*> stack{&object};
    while (!stack.empty()) {
        GameObject* current = stack.back();
        stack.pop_back();
        current->destroying_ = true;
        for (Transform* child : current->transform().children()) stack.push_back(&child->gameObject());
    }
    destroyQueued_ = true;
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
    for (const auto& object : objects_) {
        if (object->tag == tag && !object->destroying() && object->activeInHierarchy()) return object.get();
    }
    return nullptr;
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> found;
    for (const auto& object : objects_) {
        if (object->tag == tag && !object->destroying() && object->activeInHierarchy())
            found.push_back(object.get());
    }
    return found;
}

GameObject* Engine::FindById(uint64_t id) const {
    auto it = objectsById_.find(id);
    return it == objectsById_.end() || it->second->destroying() ? nullptr : it->second;
}

GameObject* Engine::Find(std::string_view name) const {
    for (const auto& object : objects_) {
        if (object->name == name && !object->destroying() && object->activeInHierarchy()) return object.get();
    }
    return nullptr;
}

void Engine::Step(float dt) {
    Engine* previous = g_current;
    g_current = this;
    deltaTime_ = dt;
    time_ += dt;
    ++frameCount_;
    input_.BeginFrame();
    RunStarts();
    ui_.ProcessTouches(*this);  // the overlays claim their touches before the game reads them
    RunUpdates();
    RunRoutines();
    adNetwork_->Poll();
    gameServices_->Poll();
    FlushDestroyed();
    g_current = previous ? previous : this;
}

void Engine::ResizeScreen(int width, int height) {
    if (width == screen_.width && height == screen_.height) return;
    screen_.width = width;
    screen_.height = height;
    Engine* previous = g_current;
    g_current = this;
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* component = components_[i];
        if (!component || !component->started_ || !component->isActiveAndEnabled()) continue;
        Guard(component, "OnScreenResized", [&] { component->OnScreenResized(); });
    }
    g_current = previous ? previous : this;
}

void Engine::RunStarts() {
    // Components created by a Start are started in the same pass, before any Update of this frame.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* component = components_[i];
        if (!component || component->started_ || !component->isActiveAndEnabled()) continue;
        component->started_ = true;
        Guard(component, "Start", [&] { component->Start(); });
    }
}

void Engine::RunUpdates() {
    // Components created during this pass wait for the next frame (they have not started yet).
    size_t count = components_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* component = components_[i];
        if (!component || !component->started_ || !component->isActiveAndEnabled()) continue;
        Guard(component, "Update", [&] { component->Update(); });
    }
}

void Engine::AddRoutine(Component& owner, Routine routine) {
    if (!routine.valid()) return;
    routines_.push_back(
        std::make_unique<RunningRoutine>(RunningRoutine{&owner, std::move(routine), 0.0, frameCount_}));
    ResumeRoutine(*routines_.back());  // runs at once to its first wait
}

void Engine::ResumeRoutine(RunningRoutine& entry) {
    Component* owner = entry.owner;
    std::exception_ptr error = entry.routine.Resume();
    entry.lastRunFrame = frameCount_;
    if (error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            LogException(owner, "routine", e.what());
        } catch (...) {
            LogException(owner, "routine", "unknown exception");
        }
    }
    if (error || entry.routine.done())
        entry.owner = nullptr;
    else
        entry.resumeAt = time_ + entry.routine.waitSeconds();
}

void Engine::RunRoutines() {
    // Routines started during this pass have already run up to their first wait.
    size_t count = routines_.size();
    for (size_t i = 0; i < count; ++i) {
        RunningRoutine& entry = *routines_[i];
        if (!entry.owner || entry.lastRunFrame == frameCount_) continue;
        if (time_ + kWaitTolerance < entry.resumeAt) continue;
        ResumeRoutine(entry);
    }
    std::erase_if(routines_, [](const auto& r) { return !r->owner; });
}

void Engine::StopRoutines(const Component& owner) {
    for (auto& entry : routines_) {
        if (entry->owner == &owner) entry->owner = nullptr;
    }
}

void Engine::FlushDestroyed() {
    while (destroyQueued_) {
        destroyQueued_ = false;
        std::vector<GameObject*> doomed;
        for (const auto& object : objects_) {
            if (object->destroying_) doomed.push_back(object.get());
        }
        DestroyNow(doomed);
    }
}

void Engine::DestroyNow(const std::vector<GameObject*>& doomed) {
    if (doomed.empty()) return;
    for (GameObject* object : doomed) object->destroying_ = true;
    // OnDestroy in creation order, while every doomed object still exists. An OnDestroy may create
    // objects and so grow the list: it is walked by index.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* dying = components_[i];
        if (!dying || !dying->owner_->destroying_) continue;
        components_[i] = nullptr;
        Guard(dying, "OnDestroy", [&] { dying->OnDestroy(); });
    }
    // Their routines go with them, also any that an OnDestroy started.
    for (auto& entry : routines_) {
        if (entry->owner && entry->owner->owner_->destroying_) entry->owner = nullptr;
    }
    std::erase(components_, nullptr);
    std::erase(pendingAwake_, nullptr);
    std::erase_if(pendingAwake_, [](Component* c) { return c->owner_->destroying_; });
    // Routines are dropped (their frames destroyed) before the objects they may point into; none is
    // running now, since destruction happens only at the end of a frame or when the engine closes.
    std::erase_if(routines_, [](const auto& r) { return !r->owner; });
    std::erase_if(objects_, [this](const std::unique_ptr<GameObject>& o) {
        if (o->destroying_) objectsById_.erase(o->id());
        return o->destroying_;
    });
}

void Engine::LogException(const Component* component, std::string_view callIn, std::string_view what) {
    std::string where = component ? TypeName(*component) + "." + std::string(callIn) + " on '" +
                                        component->gameObject().name + "'"
                                  : std::string(callIn);
    Log::Error("exception in " + where + ": " + std::string(what));
}

}  // namespace dogbed
