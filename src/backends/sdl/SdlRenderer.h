// The renderer: draws the engine's scene through an SDL renderer (a window's, or the software renderer
// on a surface). The engine's SceneDrawer makes each frame's drawing list, with the pictures this renderer
// rasterises and keeps; only the areas where it differs from the frame before are drawn again, onto a
// picture that keeps the rest.
#pragma once

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "backends/sdl/LayeredOutput.h"
#include "backends/sdl/SdlText.h"
#include "backends/sdl/SdlTextures.h"
#include "engine/DrawList.h"
#include "engine/SceneDrawer.h"

namespace dogbed {

class Engine;

// Draws the drawing list's backdrop apart from the renderer, behind an output that is clear where the
// backdrop shows (the browser's page, whose compositor also moves it along its drift). It hears of the
// backdrop in the frame that first shows it, and again whenever it changes other than by its drift.
class BackdropPainter {
  public:
    virtual ~BackdropPainter() = default;
    // `tile`: the tile's pixels, tileWidth x tileHeight, RGBA rows from the top; null when they are the
    // ones shown last.
    virtual void Show(const Backdrop& backdrop, const std::vector<uint8_t>* tile, int outputWidth,
                      int outputHeight) = 0;
    // The frame has no backdrop (or draws it itself).
    virtual void Hide() = 0;
};

class SceneRenderer : private DrawResources {
  public:
    // `keptOutput`: the surface `renderer` draws on, which keeps its pixels from one frame to the next (the
    // headless picture, the window's own pixels): the frame is composed there of the backdrop and a layer
    // of what lies above it, drawn by a software renderer of this one's own. Without it the frame is kept
    // in a texture and copied out.
    SceneRenderer(SDL_Renderer* renderer, Engine& engine, const std::filesystem::path& fontFile,
                  SDL_Surface* keptOutput = nullptr);
    ~SceneRenderer() override;
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Draws one frame where it changed; tells whether anything changed (then the caller presents it).
    bool Draw();
    // From now on the list's backdrop is the painter's (null: drawn here again); for a renderer whose
    // frame is kept in a texture (a window's). The painter must outlive this.
    void SetBackdropPainter(BackdropPainter* painter);
    // Draws a frame that is kept as a picture (a screenshot, the cloud save's cover): every picture at the
    // size it is drawn, none borrowed from another size for the frame while it is rasterised.
    bool DrawStill();
    // The next Draw draws the whole frame (the window's pixels were lost, or a test compares).
    void Invalidate() {
        whole_ = true;
        if (layered_) layered_->Invalidate();
    }
    // Writes what was last drawn to a PNG file; tells whether it worked (the reason goes to the log).
    bool SaveScreenshot(const std::filesystem::path& file);
    // What was last drawn, as RGBA rows from the top.
    std::vector<uint8_t> ReadPixels(int* width, int* height);

    TextureCache& textures() { return textures_; }
    int quadsLastFrame() const { return drawer_.quads(); }
    // Pixels of the scene drawn again in the last Draw (the changed areas).
    int64_t pixelsLastFrame() const { return pixelsLastFrame_; }
    // The output's areas that changed in the last Draw.
    const std::vector<PixelRect>& areasLastFrame() const { return areas_; }
    const DrawList& drawList() const { return previous_; }

  private:
    DrawTexture Art(const std::string& name, float pixelWidth, float pixelHeight, bool exact) override;
    DrawTexture Text(const std::string& text, int pixelSize, int outline, int wrapWidth, int align) override;
    // The engine's handle for one of the caches' textures.
    TextureHandle HandleOf(SDL_Texture* texture);
    void ForgetHandle(SDL_Texture* texture);
    SDL_Texture* TextureOf(TextureHandle handle) const;
    // Draws the list's commands from `first` on that touch `area`, clipped to it, over `clear`.
    void DrawArea(const PixelRect& area, size_t first, Rgba8 clear);
    // The layered frame: the layer drawn where it changed, then the output composed.
    bool DrawLayered(int w, int h);
    // The backdrop's tile, drawn onto the layer's corner and taken from there.
    void CaptureTile(const Backdrop& backdrop);
    // The frame kept in a texture and copied out; a still frame (a picture to keep) draws the backdrop
    // itself, and is not copied out while a painter draws the backdrop of the frames shown.
    bool DrawKept(int w, int h, bool still);
    // Whether the painter takes this frame's backdrop, and the painter told of it.
    bool PainterTakesBackdrop(bool still);
    void TellPainter(bool apart, int w, int h);
    // The backdrop's tile as RGBA rows, read back through a texture of its size.
    std::vector<uint8_t> ReadTile(const Backdrop& backdrop);
    // Adds a quad's two triangles to the batch of its texture.
    void BatchQuad(const DrawCommand& c);
    void Flush();
    SDL_Texture* FrameTexture(int w, int h);

    struct RendererDeleter {
        void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
    };
    // Declared before the caches: the layer and its renderer go after the textures made with them.
    std::unique_ptr<LayeredOutput> layered_;
    std::unique_ptr<SDL_Renderer, RendererDeleter> layerRenderer_;
    SDL_Renderer* renderer_;
    SceneDrawer drawer_;
    TextureCache textures_;
    TextCache texts_;
    DrawList list_;
    DrawList previous_;
    std::unordered_map<SDL_Texture*, TextureHandle> handles_;
    std::unordered_map<TextureHandle, SDL_Texture*> byHandle_;
    TextureHandle nextHandle_ = kNoTexture + 1;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    SDL_Texture* batchTexture_ = nullptr;
    bool outputKeeps_ = false;
    SDL_Texture* frame_ = nullptr;  // the kept frame, when the output does not keep it
    SDL_Surface* keptOutput_ = nullptr;
    bool backdropApart_ = false;  // the layer leaves the backdrop out
    TextureHandle tileTexture_ = kNoTexture;
    int tileWidth_ = 0;
    int tileHeight_ = 0;
    bool whole_ = true;
    bool still_ = false;  // the frame being drawn is a picture to keep
    BackdropPainter* painter_ = nullptr;
    bool painterShows_ = false;  // the painter shows `painted_`
    Backdrop painted_;
    std::vector<uint8_t> paintedTile_;
    int paintedWidth_ = 0;  // the output it was shown for
    int paintedHeight_ = 0;
    Rgba8 clear_{0, 0, 0, 255};
    int outputWidth_ = 0;
    int outputHeight_ = 0;
    int64_t pixelsLastFrame_ = 0;
    std::vector<PixelRect> areas_;
};

inline SDL_Rect ToSdlRect(const PixelRect& r) {
    return SDL_Rect{r.x, r.y, r.w, r.h};
}

}  // namespace dogbed
