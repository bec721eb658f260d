// The scene as a drawing list: world sprites and particles through the main camera, sorted by layer, order
// and creation, then the UI canvases over them, each picture at the size it is drawn. The backend gives the
// pictures (art and text rasterised and kept as its textures) and draws the list.
#pragma once

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/DrawList.h"
#include "engine/UI.h"

namespace dogbed {

class Engine;
class SpriteRenderer;
class Transform;
class ParticleSystem;
struct UIElement;

// A picture as the backend keeps it for drawing.
struct DrawTexture {
    TextureHandle handle = kNoTexture;  // none: drawn as a plain colour
    int width = 0;                      // texels
    int height = 0;
    float aspect = 1.0f;  // the art's own width / height
    bool placeholder = false;
    bool opaque = false;  // every pixel fully opaque
};

// Where the drawing list's pictures come from.
class DrawResources {
  public:
    virtual ~DrawResources() = default;
    // The art drawn `pixelWidth` x `pixelHeight` pixels on screen; `exact` false: any size near it will do
    // (particles, which change size all the time).
    virtual DrawTexture Art(const std::string& name, float pixelWidth, float pixelHeight, bool exact) = 0;
    // The text in white at this pixel size; with an outline of `outline` pixels it is the outline's shape.
    // wrapWidth > 0 breaks lines there; align 0 left, 1 centre, 2 right for the lines of a block.
    virtual DrawTexture Text(const std::string& text, int pixelSize, int outline, int wrapWidth,
                             int align) = 0;
};

// Text sizes go in steps so that a text that grows in an animation is rendered at only a few sizes.
int TextSizeStep(float pixels);

class SceneDrawer {
  public:
    explicit SceneDrawer(Engine& engine) : engine_(engine) {}

    // The current scene's drawing list for an output of `width` x `height` pixels.
    void Build(DrawResources& resources, int width, int height, DrawList* list);
    // What lies under everything: the main camera's background colour, opaque.
    Rgba8 clearColor() const { return clear_; }
    // Textured triangle pairs in the last list.
    int quads() const { return quads_; }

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
    // One piece along an axis of a tiled or sliced drawing: local span [lo, hi] showing the picture's
    // fractions [fracLo, fracHi].
    struct Segment {
        float lo, hi, fracLo, fracHi;
    };

    void DrawWorld(const View& view);
    void DrawSprite(const SpriteRenderer& sprite, const View& view);
    void DrawParticles(const ParticleSystem& system, const View& view);
    // A tiled picture upright and one texel to a pixel: tiles of whole pixels, only those on screen, as
    // plain copies; the first thing drawn, opaque over the whole output, it is the list's backdrop. Tells
    // whether it could be drawn so.
    // A drifting picture also gives where its tiles rest (`rest`, the drift taken out) and its speed in
    // output pixels a second.
    bool DrawPixelTiles(const DrawTexture& tex, const Mapper& map, glm::vec2 lo, glm::vec2 hi, glm::vec2 tile,
                        Rgba8 color, const Mapper& rest, glm::vec2 drift);
    // Makes the commands from `before` on the list's backdrop when they are its first and the picture, at
    // full strength, covers the output upright; `scaled`: not one texel to a pixel.
    void DescribeBackdrop(const DrawTexture& tex, const Mapper& map, glm::vec2 lo, glm::vec2 hi,
                          glm::vec2 tile, Rgba8 color, const Mapper& rest, glm::vec2 drift, size_t before,
                          bool scaled);
    void DrawUIElement(const UIElement& element);
    // A plain opaque picture over the whole screen.
    bool CoversScreen(const UIElement& element) const;
    void DrawImage(const UIElement& element, float canvasScale);
    void DrawText(const UIElement& element, float canvasScale);
    static std::vector<Segment> AxisSegments(float lo, float hi, float capLo, float capHi, float tile,
                                             float fracLo, float fracHi, bool repeat);
    void DrawSlices(const DrawTexture& tex, const Mapper& map, const std::vector<Segment>& columns,
                    const std::vector<Segment>& rows, bool flipX, bool flipY, Rgba8 color);
    void DrawSlicedImage(const Image& image, const UIRect::Frame& frame, const Mapper& map, float canvasScale,
                         Rgba8 color);
    // One quad covering [lo, hi] in local units, showing the picture's part [flo, fhi] (fractions from
    // its bottom-left).
    void Quad(const DrawTexture& tex, const Mapper& map, glm::vec2 lo, glm::vec2 hi, glm::vec2 flo,
              glm::vec2 fhi, Rgba8 color);
    void EmitQuad(const DrawTexture& tex, const Mapper& map, glm::vec2 lo, glm::vec2 hi, glm::vec2 flo,
                  glm::vec2 fhi, Rgba8 color);
    // A textured quad too big for a software triangle filler, drawn as pieces x pieces smaller ones.
    void EmitQuadInPieces(const DrawTexture& tex, const Mapper& map, glm::vec2 lo, glm::vec2 hi,
                          glm::vec2 flo, glm::vec2 fhi, Rgba8 color, int pieces);
    void FillQuad(const Mapper& map, glm::vec2 lo, glm::vec2 hi, Rgba8 color);
    // `moved`: world units taken off the transform's position first.
    Mapper WorldMapper(const Transform& transform, const View& view, glm::vec2 moved = glm::vec2(0.0f)) const;

    Engine& engine_;
    DrawResources* resources_ = nullptr;
    DrawList* list_ = nullptr;
    Rgba8 clear_{0, 0, 0, 255};
    int outputWidth_ = 0;
    int outputHeight_ = 0;
    int quads_ = 0;
};

Rgba8 ToRgba8(glm::vec4 color);

}  // namespace dogbed
