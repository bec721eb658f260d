// The renderer: draws the engine's scene through an SDL renderer (a window's, or the software renderer
// on a surface): world sprites and particles through the main camera, sorted by layer, order and
// creation, then the UI canvases over them.
#pragma once

#include <SDL.h>

#include <filesystem>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/UI.h"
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
    SceneRenderer(SDL_Renderer* renderer, Engine& engine, const std::filesystem::path& fontFile);

    // Clears and draws one frame (the caller presents it).
    void Draw();
    // Writes what was last drawn to a PNG file; tells whether it worked (the reason goes to the log).
    bool SaveScreenshot(const std::filesystem::path& file);
    // What was last drawn, as RGBA rows from the top.
    std::vector<uint8_t> ReadPixels(int* width, int* height);

    TextureCache& textures() { return textures_; }
    int quadsLastFrame() const { return quadsLastFrame_; }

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
    void FillQuad(const Mapper& map, glm::vec2 lo, glm::vec2 hi, SDL_Color color);
    void Flush();
    Mapper WorldMapper(const Transform& transform, const View& view) const;

    SDL_Renderer* renderer_;
    Engine& engine_;
    TextureCache textures_;
    TextCache texts_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    SDL_Texture* batchTexture_ = nullptr;
    int outputWidth_ = 0;
    int outputHeight_ = 0;
    int quads_ = 0;
    int quadsLastFrame_ = 0;
};

SDL_Color ToSdlColor(glm::vec4 color);

}  // namespace dogbed
