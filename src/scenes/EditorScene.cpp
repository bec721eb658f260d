// The level editor scene: camera, editor grid, dogs, input and LevelCreator, and the editor's state dump.
#include "scenes/EditorScene.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include <nlohmann/json.hpp>

#include "art/ArtCatalog.h"
#include "editor/LevelCreator.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/UI.h"
#include "game/input/InputControl.h"
#include "game/pieces/BlockControl.h"
#include "rules/LevelTransforms.h"
#include "rules/PieceKinds.h"
#include "scenes/GameplayScene.h"
#include "scenes/PieceTemplates.h"
#include "scenes/SceneValues.h"

namespace dogbed {
namespace {

// The dogs wait in rows this wide to the right of the grid, this far apart.
constexpr float kShelfWidth = 12.0f;
constexpr float kDogGap = 0.4f;
constexpr float kViewMargin = 0.6f;
// Room in the view above and below the grid and dogs for the lines of text.
constexpr float kTextBand = 1.2f;

struct Box {
    float left, right, bottom, top;
};

// The box of a kind's cells at `scale` about its reference point.
Box CellBox(std::span<const glm::ivec2> cells, float scale) {
    Box box{1e9f, -1e9f, 1e9f, -1e9f};
    for (glm::ivec2 c : cells) {
        box.left = std::min(box.left, scale * (c.x - 0.5f));
        box.right = std::max(box.right, scale * (c.x + 0.5f));
        box.bottom = std::min(box.bottom, scale * (c.y - 0.5f));
        box.top = std::max(box.top, scale * (c.y + 0.5f));
    }
    return box;
}

nlohmann::json Vec(glm::vec3 v) {
    return {v.x, v.y, v.z};
}

// Keeps the grid and every dog's place in view whatever the window's shape.
class EditorView : public Component {
  public:
    Box content{};

  protected:
    void Awake() override { Fit(); }
    void Update() override { Fit(); }

  private:
    void Fit() {
        Camera* camera = GetComponent<Camera>();
        if (!camera) return;
        const float width = content.right - content.left + 2 * kViewMargin;
        const float height = content.top - content.bottom + 2 * kViewMargin;
        camera->orthographicSize = 0.5f * std::max(height, width / std::max(camera->aspect(), 0.1f));
        transform().localPosition = {0.5f * (content.left + content.right),
                                     0.5f * (content.bottom + content.top), -10.0f};
    }
};

// The editor's part of a state dump: the size of the set, the grid and its occupancy, and every dog.
class EditorStateReport : public Component {
  protected:
    void Awake() override {
        hook_ = engine().ui().AddStateHook([this](nlohmann::json& state) {
            LevelCreator* creator = GetComponent<LevelCreator>();
            if (!creator) return;
            state["levels"] = creator->gridList.size();
            state["pieceSets"] = creator->blockList.size();
            state["notice"] =
                creator->notice.empty() ? nlohmann::json(nullptr) : nlohmann::json(creator->notice);
            const BedCells& grid = creator->cells;
            state["gridOrigin"] = Vec(grid.origin());
            state["columns"] = grid.columns();
            state["rows"] = grid.rows();
            nlohmann::json cells = nlohmann::json::array(), occupied = nlohmann::json::array();
            for (const glm::vec3& c : grid.centres()) cells.push_back(Vec(c));
            for (bool o : grid.Occupancy()) occupied.push_back(o);
            state["cells"] = cells;
            state["occupied"] = occupied;
            nlohmann::json pieces = nlohmann::json::array();
            for (size_t i = 0; i < creator->blockObjs.size(); ++i) {
                const BlockControl* dog = creator->Dog(i);
                if (!dog) continue;
                nlohmann::json offsets = nlohmann::json::array();
                for (const glm::vec3& o : dog->blockPositions) offsets.push_back(Vec(o));
                pieces.push_back({{"index", i},
                                  {"type", dog->blockType},
                                  {"rotation", dog->rotation},
                                  {"position", Vec(dog->transform().position())},
                                  {"blockPositions", offsets},
                                  {"blockOrigin", Vec(dog->blockOrigin)},
                                  {"blockPlaced", dog->blockPlaced},
                                  {"scale", dog->transform().localScale.x}});
            }
            state["pieces"] = pieces;
        });
    }
    void OnDestroy() override { engine().ui().RemoveStateHook(hook_); }

  private:
    int hook_ = -1;
};

// Keeps the line at the top saying which set is edited and how many levels it holds.
// Below it, what kept the last key from acting or the last save from going through.
class EditorStatus : public Component {
  public:
    Text* label = nullptr;
    const LevelCreator* creator = nullptr;
    Text* notice = nullptr;
    int32_t set = 0;

  protected:
    void Update() override {
        if (!label || !creator) return;
        const int32_t side = SetBoardSide(set);
        label->text = "Set " + std::to_string(set) + " (" + std::to_string(side) + " x " +
                      std::to_string(side) + "): " + std::to_string(creator->gridList.size()) + " levels";
        if (notice) notice->text = creator->notice;
    }
};

// Keeps each resting dog in its slot whatever its turn: a dog turned beside the grid, or sent back to it,
// rests with its turned cells in the slot's top-left corner, so it never lies over its neighbours.
class EditorShelf : public Component {
  public:
    std::vector<glm::vec2> slots;  // by kind
    const LevelCreator* creator = nullptr;

    void Update() override {
        if (!creator) return;
        for (GameObject* dog : creator->blockObjs) {
            BlockControl* piece = dog ? dog->GetComponent<BlockControl>() : nullptr;
            if (!piece || !piece->resting() || piece->blockType < 0 ||
                piece->blockType >= static_cast<int32_t>(slots.size()))
                continue;
            const glm::vec3 place = EditorDogRestPlace(piece->blockType, piece->rotation,
                                                       slots[static_cast<size_t>(piece->blockType)]);
            if (place != piece->blockOrigin) piece->SetTrayPlace(place, kEditorDogScale);
        }
    }
};

Text& AddLine(Engine& engine, GameObject& canvas, const char* name, glm::vec2 anchor, float y) {
    GameObject& line = engine.CreateObject(name, &canvas.transform());
    line.AddComponent<UIRect>().Place(anchor, {0.0f, y}, {1240.0f, 34.0f});
    Text& text = line.AddComponent<Text>();
    text.fontSize = 26.0f;
    text.color = {0.35f, 0.22f, 0.16f, 1.0f};
    return text;
}

// The two lines of text over the scene: the set and its size, and the keys.
void AddEditorTexts(Engine& engine, const LevelCreator& creator, int32_t set) {
    GameObject& canvas = engine.CreateObject("EditorCanvas");
    canvas.AddComponent<Canvas>().referenceResolution = {1280.0f, 800.0f};
    auto& status = canvas.AddComponent<EditorStatus>();
    status.creator = &creator;
    status.set = set;
    status.label = &AddLine(engine, canvas, "EditorStatus", {0.5f, 1.0f}, -30.0f);
    // Above the keys at the bottom, where no dog waits: at the top it lay over the first row of dogs.
    status.notice = &AddLine(engine, canvas, "EditorNotice", {0.5f, 0.0f}, 72.0f);
    status.notice->color = {0.7f, 0.12f, 0.08f, 1.0f};
    AddLine(engine, canvas, "EditorKeys", {0.5f, 0.0f}, 30.0f).text =
        "Drag the dogs onto the grid (R turns the last one)   S capture   M mirror 1-100   Q turn the last "
        "100   "
        "Space shuffle   D keep 100   T list   Esc quit";
}

}  // namespace

std::vector<glm::vec2> EditorDogSlots(int32_t side) {
    const float half = 0.5f * static_cast<float>(side);
    const float shelfLeft = half + 1.5f;
    std::vector<glm::vec2> slots;
    float x = shelfLeft, shelfTop = std::max(half, 3.0f), shelfHeight = 0.0f;
    for (int32_t kind = 0; kind < kPieceKindCount; ++kind) {
        const Box box = CellBox(PieceKindCells(kind), kEditorDogScale);
        const float room = std::max(box.right - box.left, box.top - box.bottom);  // any turn fits
        if (x > shelfLeft && x + room > shelfLeft + kShelfWidth) {
            x = shelfLeft;
            shelfTop -= shelfHeight + kDogGap;
            shelfHeight = 0.0f;
        }
        slots.emplace_back(x, shelfTop);
        x += room + kDogGap;
        shelfHeight = std::max(shelfHeight, room);
    }
    return slots;
}

glm::vec3 EditorDogRestPlace(int32_t kind, int32_t rotation, glm::vec2 slot) {
    const Box box = CellBox(TurnedCells(kind, NormalizedRotation(rotation)), kEditorDogScale);
    return {slot.x - box.left, slot.y - box.top, 0.0f};
}

std::vector<glm::vec3> EditorDogPlaces(int32_t side) {
    std::vector<glm::vec3> places;
    const std::vector<glm::vec2> slots = EditorDogSlots(side);
    for (int32_t kind = 0; kind < kPieceKindCount; ++kind)
        places.push_back(EditorDogRestPlace(kind, 0, slots[static_cast<size_t>(kind)]));
    return places;
}

EditorScene BuildEditorScene(Engine& engine, int32_t set, const std::filesystem::path& levelFolder) {
    EditorScene s;
    engine.Build([&] {
        ArtCatalog art(engine.assets());
        GameObject& cameraObject = engine.CreateObject("Main Camera");
        cameraObject.tag = "MainCamera";
        s.camera = &cameraObject.AddComponent<Camera>();
        auto& view = cameraObject.AddComponent<EditorView>();

        BuildWallpaper(engine, art, {80.0f, 80.0f});

        GameObject& editor = engine.CreateObject("LevelCreator");
        s.creator = &editor.AddComponent<LevelCreator>();
        s.input = &editor.AddComponent<InputControl>();
        editor.AddComponent<EditorStateReport>();
        LevelCreator& creator = *s.creator;
        creator.blockSize = scene::kBlockSize;
        creator.playDistance = scene::kPlayDistance;
        creator.lType = set;
        creator.levelFolder = levelFolder;
        for (size_t t = 0; t < creator.gridBackgroundSprite.size(); ++t) {
            char name[32];
            std::snprintf(name, sizeof name, "tile_%02zu", t);
            creator.gridBackgroundSprite[t] = art.WorldSprite(name);
        }
        // The editor always builds line 0 of its first grid: the set's own square grid comes first.
        for (int32_t i = 0; i < 3; ++i)
            creator.levelData.push_back("editor/editorGrid" + std::to_string((set + i) % 3) + ".txt");

        const int32_t side = std::max(SetBoardSide(set), 1);
        const std::vector<glm::vec2> slots = EditorDogSlots(side);
        const std::vector<glm::vec3> places = EditorDogPlaces(side);
        auto& shelf = editor.AddComponent<EditorShelf>();
        shelf.slots = slots;
        shelf.creator = s.creator;
        std::vector<PieceArt> dogs = MakePieceArt(engine);
        Box content{-0.5f * side, 0.5f * side, -0.5f * side, 0.5f * side};
        for (int32_t kind = 0; kind < kPieceKindCount; ++kind) {
            const PieceArt& dogArt = dogs[static_cast<size_t>(kind)];
            GameObject& dog =
                engine.Instantiate(MakePieceTemplate(kind, dogArt), places[static_cast<size_t>(kind)]);
            auto* piece = dog.GetComponent<BlockControl>();
            piece->smallSize = kEditorDogScale;
            piece->grid = s.creator;  // the dogs snap into the editor grid
            piece->SetupBlock(kind, dogArt.highlight, dogArt.shadow, dogArt.edge);
            creator.blockObjs.push_back(&dog);
            // The view holds the whole slot, which the dog fills in some turn.
            const Box box = CellBox(PieceKindCells(kind), kEditorDogScale);
            const float room = std::max(box.right - box.left, box.top - box.bottom);
            const glm::vec2 slot = slots[static_cast<size_t>(kind)];
            content.left = std::min(content.left, slot.x);
            content.right = std::max(content.right, slot.x + room);
            content.bottom = std::min(content.bottom, slot.y - room);
            content.top = std::max(content.top, slot.y);
        }
        content.top += kTextBand;
        content.bottom -= kTextBand;
        view.content = content;
        AddEditorTexts(engine, *s.creator, set);
    });
    return s;
}

}  // namespace dogbed
