// The renderer: draws the engine's scene through an SDL renderer (a window's, or the software renderer
// on a surface): world sprites and particles through the main camera, sorted by layer, order and
// creation, then the UI canvases over them. Each frame becomes one drawing list; only the areas where it
// differs from the frame before are drawn again, onto a picture that keeps the rest.
#pragma once

#include <SDL.h>

#include <filesystem>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/UI.h"
#include "platform/sdl/DrawList.h"
#include "platform/sdl/SdlText.h"
#include "platform/sdl/SdlTextures.h"

namespace dogbed {

class Engine;
class SpriteRenderer;
class Transform;
class ParticleSystem;
struct UIElement;

class SceneRenderer {
  public:
    // `outputKeeps`: the renderer's own output keeps its pixels from one frame to the next (the software
    // renderer on a surface); otherwise the frame is kept in a texture of its own and copied out.
    SceneRenderer(SDL_Renderer* renderer, Engine& engine, const std::filesystem::path& fontFile,
                  bool outputKeeps = false);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Draws one frame where it changed; tells whether anything changed (then the caller presents it).
    bool Draw();
    // Draws a frame that is kept as a picture (a screenshot, the cloud save's cover): every picture at the
    // size it is drawn, none borrowed from another size for the frame while it is rasterised.
    bool DrawStill();
    // The next Draw draws the whole frame (the window's pixels were lost, or a test compares).
    void Invalidate() { whole_ = true; }
    // Writes what was last drawn to a PNG file; tells whether it worked (the reason goes to the log).
    bool SaveScreenshot(const std::filesystem::path& file);
    // What was last drawn, as RGBA rows from the top.
    std::vector<uint8_t> ReadPixels(int* width, int* height);

    TextureCache& textures() { return textures_; }
    int quadsLastFrame() const { return quadsLastFrame_; }
    // Output pixels drawn again in the last Draw (the changed areas).
    int64_t pixelsLastFrame() const { return pixelsLastFrame_; }
    const std::vector<SDL_Rect>& areasLastFrame() const { return areas_; }
    const DrawList& drawList() const { return previous_; }

  private:
    // Local coordinates to output pixels (y down): pixel = origin + ax * x + ay * y.
    struct Mapper {
        glm::vec2 origin{0.0f};
        glm::vec2 ax{1.0f, 0.0f};
        glm::vec2 ay{0.0f, -1.0f};
        glm::vec2 operator()(glm::vec2 p) const { return origin + ax * p.x + ay * p.y; }
    };
    struct View {
        glm::vec2 eye{0.0f};
        float pixelsPerUnit = 1.0f;
        glm::vec2 outputSize{0.0f};
    };

    void DrawWorld(const View& view);
    void DrawSprite(const SpriteRenderer& sprite, const View& view);
    void DrawParticles(const ParticleSystem& system, const View& view);
    void DrawUIElement(const UIElement& element);
    // A plain opaque picture over the whole screen.
    bool CoversScreen(const UIElement& element) const;
    void DrawImage(const UIElement& element, float canvasScale);
    void DrawText(const UIElement& element, float canvasScale);
    // One piece along an axis of a tiled or sliced drawing: local span [lo, hi] showing the picture's
    // fractions [fracLo, fracHi].
    struct Segment {
        float lo, hi, fracLo, fracHi;
    };
    static std::vector<Segment> AxisSegments(float lo, float hi, float capLo, float capHi, float tile,
                                             float fracLo, float fracHi, bool repeat);
    void DrawSlices(const TextureRef& tex, const Mapper& map, const std::vector<Segment>& columns,
                    const std::vector<Segment>& rows, bool flipX, bool flipY, SDL_Color color);
    void DrawSlicedImage(const Image& image, const UIRect::Frame& frame, const Mapper& map, float canvasScale,
                         SDL_Color color);
    // One quad covering [lo, hi] in local units, showing the picture's part [flo, fhi] (fractions from
    // its bottom-left).
    void Quad(SDL_Texture* texture, const Mapper& map, glm::vec2 lo, glm::vec2 hi, glm::vec2 flo,
              glm::vec2 fhi, SDL_Color color);
    void EmitQuad(SDL_Texture* texture, const Mapper& map, glm::vec2 lo, glm::vec2 hi, glm::vec2 flo,
                  glm::vec2 fhi, SDL_Color color);
    // A textured quad too big for the software triangle filler, drawn as pieces x pieces smaller ones.
    void EmitQuadInPieces(SDL_Texture* texture, const Mapper& map, glm::vec2 lo, glm::vec2 hi, glm::vec2 flo,
                          glm::vec2 fhi, SDL_Color color, int pieces);
    void FillQuad(const Mapper& map, glm::vec2 lo, glm::vec2 hi, SDL_Color color);
    // Draws the list's commands that touch `area`, clipped to it, over the clear colour.
    void DrawArea(const SDL_Rect& area);
    // Adds a quad's two triangles to the batch of its texture.
    void BatchQuad(const DrawCommand& c);
    void Flush();
    SDL_Texture* FrameTexture(int w, int h);
    Mapper WorldMapper(const Transform& transform, const View& view) const;

    SDL_Renderer* renderer_;
    Engine& engine_;
    TextureCache textures_;
    TextCache texts_;
    DrawList list_;
    DrawList previous_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    SDL_Texture* batchTexture_ = nullptr;
    bool outputKeeps_ = false;
    SDL_Texture* frame_ = nullptr;  // the kept frame, when the output does not keep it
    bool whole_ = true;
    SDL_Color clear_{0, 0, 0, 255};
    int64_t texturesDropped_ = 0;
    int outputWidth_ = 0;
    int outputHeight_ = 0;
    int quads_ = 0;
    int quadsLastFrame_ = 0;
    int64_t pixelsLastFrame_ = 0;
    std::vector<SDL_Rect> areas_;
};

SDL_Color ToSdlColor(glm::vec4 color);

}  // namespace dogbed
