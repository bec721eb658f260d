// Drawing the frame's drawing list through SDL where it changed: plain copies for upright pictures,
// fills, and batched triangles for turned ones.
#include "backends/sdl/SdlRenderer.h"

#include <algorithm>
#include <cstring>

#include "engine/Engine.h"
#include "engine/Picture.h"
#include "storage/Files.h"
#include "storage/Log.h"

namespace dogbed {
namespace {

SDL_Vertex ToSdlVertex(const DrawVertex& v) {
    return SDL_Vertex{SDL_FPoint{v.position.x, v.position.y},
                      SDL_Color{v.color.r, v.color.g, v.color.b, v.color.a}, SDL_FPoint{v.uv.x, v.uv.y}};
}

}  // namespace

namespace {

// The art kept for a screen of w x h pixels: a screen's worth. The busiest screen draws more than that at
// once, and what a frame draws is never dropped; the budget is what may stay of the screens left behind,
// whose pictures go as the next one's are rasterised. (At 1440 x 3120 a screen is 18 MB.)
size_t TextureBudget(int w, int h) {
    constexpr size_t kLeast = 8u << 20;
    const size_t screen = static_cast<size_t>(std::max(w, 1)) * static_cast<size_t>(std::max(h, 1)) * 4;
    return std::max(kLeast, screen);
}

std::unique_ptr<LayeredOutput> LayersFor(SDL_Surface* output) {
    if (!output || !LayeredOutput::Suits(output)) return nullptr;
    auto layered = std::make_unique<LayeredOutput>(output);
    return layered->layer() ? std::move(layered) : nullptr;
}

}  // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, Engine& engine, const std::filesystem::path& fontFile,
                             SDL_Surface* keptOutput)
    : layered_(LayersFor(keptOutput)),
      layerRenderer_(layered_ ? SDL_CreateSoftwareRenderer(layered_->layer()) : nullptr),
      renderer_(layerRenderer_ ? layerRenderer_.get() : renderer),
      drawer_(engine),
      textures_(renderer_, engine.art(), engine.assets()),
      texts_(renderer_, fontFile),
      outputKeeps_(keptOutput != nullptr),
      keptOutput_(keptOutput) {
    if (!layerRenderer_) layered_.reset();
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // A texture let go may come back at the same address with other pixels: its handle goes with it, so
    // the one made there next gets a new handle and no command of the frame before matches it.
    textures_.onDrop = [this](SDL_Texture* texture) { ForgetHandle(texture); };
    texts_.onDrop = [this](SDL_Texture* texture) { ForgetHandle(texture); };
}

SceneRenderer::~SceneRenderer() {
    if (frame_) SDL_DestroyTexture(frame_);
}

SDL_Texture* SceneRenderer::FrameTexture(int w, int h) {
    int fw = 0, fh = 0;
    if (frame_ && (SDL_QueryTexture(frame_, nullptr, nullptr, &fw, &fh) != 0 || fw != w || fh != h)) {
        SDL_DestroyTexture(frame_);
        frame_ = nullptr;
    }
    if (!frame_) {
        frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!frame_) Log::Error(std::string("no texture to keep the frame in: ") + SDL_GetError());
        whole_ = true;
    }
    return frame_;
}

TextureHandle SceneRenderer::HandleOf(SDL_Texture* texture) {
    if (!texture) return kNoTexture;
    auto [it, added] = handles_.try_emplace(texture, nextHandle_);
    if (added) {
        byHandle_[nextHandle_] = texture;
        ++nextHandle_;
    }
    return it->second;
}

void SceneRenderer::ForgetHandle(SDL_Texture* texture) {
    auto it = handles_.find(texture);
    if (it == handles_.end()) return;
    byHandle_.erase(it->second);
    handles_.erase(it);
}

SDL_Texture* SceneRenderer::TextureOf(TextureHandle handle) const {
    auto it = byHandle_.find(handle);
    return it == byHandle_.end() ? nullptr : it->second;
}

DrawTexture SceneRenderer::Art(const std::string& name, float pixelWidth, float pixelHeight, bool exact) {
    TextureRef ref = textures_.Get(name, pixelWidth, pixelHeight, exact);
    DrawTexture tex;
    tex.handle = HandleOf(ref.texture);
    if (ref.texture) SDL_QueryTexture(ref.texture, nullptr, nullptr, &tex.width, &tex.height);
    tex.aspect = ref.aspect;
    tex.placeholder = ref.placeholder;
    tex.opaque = ref.texture && textures_.IsOpaque(ref.texture);
    return tex;
}

DrawTexture SceneRenderer::Text(const std::string& text, int pixelSize, int outline, int wrapWidth,
                                int align) {
    TextTexture line = texts_.Get(text, pixelSize, outline, wrapWidth, align);
    DrawTexture tex;
    tex.handle = HandleOf(line.texture);
    tex.width = line.width;
    tex.height = line.height;
    return tex;
}

bool SceneRenderer::Draw() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    if (w != outputWidth_ || h != outputHeight_) {
        whole_ = true;
        textures_.SetBudget(TextureBudget(w, h));
    }
    outputWidth_ = w;
    outputHeight_ = h;
    drawer_.Build(*this, w, h, &list_);
    if (!(drawer_.clearColor() == clear_)) whole_ = true;
    clear_ = drawer_.clearColor();
    if (layered_) return DrawLayered(w, h);
    return DrawKept(w, h, still_);
}

bool SceneRenderer::DrawKept(int w, int h, bool still) {
    SDL_Texture* target = outputKeeps_ ? nullptr : FrameTexture(w, h);
    if (!outputKeeps_ && !target) whole_ = true;  // no kept frame: draw it all every time
    const bool apart = target && PainterTakesBackdrop(still);
    const Backdrop& backdrop = list_.backdrop();
    const PixelRect screen{0, 0, w, h};
    areas_ = whole_ ? std::vector<PixelRect>{screen} : DrawList::Changes(previous_, list_, screen, apart);
    whole_ = false;
    pixelsLastFrame_ = 0;
    // What the painter shows stays clear here.
    const Rgba8 clear = apart ? Rgba8{0, 0, 0, 0} : clear_;
    if (!areas_.empty()) {
        if (target) SDL_SetRenderTarget(renderer_, target);
        for (const PixelRect& area : areas_) {
            DrawArea(area, apart ? backdrop.commands : 0, clear);
            pixelsLastFrame_ += area.area();
        }
        SDL_RenderSetClipRect(renderer_, nullptr);
        if (target) SDL_SetRenderTarget(renderer_, nullptr);
        // A still frame under a painter is for keeping, not for the screen, which shows the painter's
        // backdrop: the next frame shown is drawn whole again.
        if (target && !(still && painter_)) {
            SDL_SetTextureBlendMode(target, SDL_BLENDMODE_NONE);
            SDL_RenderCopy(renderer_, target, nullptr, nullptr);
        }
        if (painter_ && !still) TellPainter(apart, w, h);
    }
    if (still && painter_) whole_ = true;
    std::swap(previous_, list_);
    textures_.EndFrame();
    texts_.EndFrame();
    return !areas_.empty();
}

void SceneRenderer::SetBackdropPainter(BackdropPainter* painter) {
    if (painter_ && painterShows_ && painter != painter_) painter_->Hide();
    painterShows_ = false;
    painter_ = painter;
    whole_ = true;
}

bool SceneRenderer::PainterTakesBackdrop(bool still) {
    if (!painter_) return false;
    const Backdrop& backdrop = list_.backdrop();
    const bool apart = !still && backdrop.texture != kNoTexture && TextureOf(backdrop.texture);
    // The painter taking the backdrop or giving it back, or its picture laid out anew: the whole frame
    // is drawn (and shown with the painter's new backdrop).
    if (apart != painterShows_ || (apart && !backdrop.SameAtRest(painted_))) whole_ = true;
    return apart;
}

void SceneRenderer::TellPainter(bool apart, int w, int h) {
    const Backdrop& backdrop = list_.backdrop();
    if (!apart) {
        if (painterShows_) painter_->Hide();
        painterShows_ = false;
        return;
    }
    if (painterShows_ && backdrop.SameAtRest(painted_) && w == paintedWidth_ && h == paintedHeight_) return;
    const bool newTile = !painterShows_ || backdrop.texture != painted_.texture ||
                         backdrop.tileWidth != painted_.tileWidth ||
                         backdrop.tileHeight != painted_.tileHeight || backdrop.scaled != painted_.scaled;
    if (newTile) paintedTile_ = ReadTile(backdrop);
    painter_->Show(backdrop, newTile ? &paintedTile_ : nullptr, w, h);
    painted_ = backdrop;
    paintedWidth_ = w;
    paintedHeight_ = h;
    painterShows_ = true;
}

std::vector<uint8_t> SceneRenderer::ReadTile(const Backdrop& backdrop) {
    const int w = backdrop.tileWidth, h = backdrop.tileHeight;
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    SDL_Texture* tile =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    SDL_Texture* picture = TextureOf(backdrop.texture);
    const SDL_Rect rect{0, 0, w, h};
    if (!tile || !picture || SDL_SetRenderTarget(renderer_, tile) != 0) {
        Log::Error(std::string("cannot read the wallpaper's tile: ") + SDL_GetError());
        if (tile) SDL_DestroyTexture(tile);
        return pixels;
    }
    SDL_SetTextureColorMod(picture, 255, 255, 255);
    SDL_SetTextureAlphaMod(picture, 255);
    SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_NONE);
    // One texel to a pixel the tile is the picture's corner; scaled, the whole picture.
    SDL_RenderCopy(renderer_, picture, backdrop.scaled ? nullptr : &rect, &rect);
    if (SDL_RenderReadPixels(renderer_, &rect, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4) != 0)
        Log::Error(std::string("cannot read the wallpaper's tile: ") + SDL_GetError());
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_DestroyTexture(tile);
    return pixels;
}

bool SceneRenderer::DrawStill() {
    textures_.SetBorrowing(false);
    still_ = true;
    bool changed = Draw();
    still_ = false;
    textures_.SetBorrowing(true);
    return changed;
}

bool SceneRenderer::DrawLayered(int w, int h) {
    const Backdrop& backdrop = list_.backdrop();
    const bool apart = backdrop.texture != kNoTexture && !backdrop.scaled && backdrop.tileWidth <= w &&
                       backdrop.tileHeight <= h;
    if (apart != backdropApart_) whole_ = true;  // the layer takes in the backdrop, or leaves it out
    backdropApart_ = apart;
    if (apart && (backdrop.texture != tileTexture_ || backdrop.tileWidth != tileWidth_ ||
                  backdrop.tileHeight != tileHeight_)) {
        CaptureTile(backdrop);
        whole_ = true;
    }
    if (whole_) layered_->Invalidate();
    const PixelRect screen{0, 0, w, h};
    std::vector<PixelRect> drawn =
        whole_ ? std::vector<PixelRect>{screen} : DrawList::Changes(previous_, list_, screen, apart);
    whole_ = false;
    pixelsLastFrame_ = 0;
    if (apart)
        layered_->UseTile(backdrop.originX, backdrop.originY);
    else
        layered_->UseColour(clear_);
    const size_t first = apart ? backdrop.commands : 0;
    areas_ = layered_->Update(drawn, [this, first](const PixelRect& piece) {
        DrawArea(piece, first, Rgba8{0, 0, 0, 0});
        pixelsLastFrame_ += piece.area();
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_RenderFlush(renderer_);  // the layer's pixels are read next
    });
    std::swap(previous_, list_);
    textures_.EndFrame();
    texts_.EndFrame();
    return !areas_.empty();
}

void SceneRenderer::CaptureTile(const Backdrop& backdrop) {
    SDL_Texture* texture = TextureOf(backdrop.texture);
    const SDL_Rect tile{0, 0, backdrop.tileWidth, backdrop.tileHeight};
    SDL_RenderSetClipRect(renderer_, &tile);
    if (texture) {
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(renderer_, texture, &tile, &tile);
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderFlush(renderer_);
    SDL_Surface* layer = layered_->layer();
    layered_->SetTile(static_cast<const uint32_t*>(layer->pixels), layer->pitch / 4, tile.w, tile.h);
    tileTexture_ = backdrop.texture;
    tileWidth_ = tile.w;
    tileHeight_ = tile.h;
}

void SceneRenderer::DrawArea(const PixelRect& area, size_t first, Rgba8 clear) {
    const SDL_Rect clip = ToSdlRect(area);
    SDL_RenderSetClipRect(renderer_, &clip);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderFillRect(renderer_, &clip);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    const std::vector<DrawCommand>& commands = list_.commands();
    for (size_t i = first; i < commands.size(); ++i) {
        const DrawCommand& c = commands[i];
        if (!Intersects(c.bounds, area)) continue;
        SDL_Texture* texture = TextureOf(c.texture);
        switch (c.kind) {
            case DrawCommand::Kind::Quad: {
                if (texture != batchTexture_) {
                    Flush();
                    batchTexture_ = texture;
                }
                BatchQuad(c);
                break;
            }
            case DrawCommand::Kind::Copy: {
                if (!texture) break;
                Flush();
                SDL_SetTextureColorMod(texture, c.color.r, c.color.g, c.color.b);
                SDL_SetTextureAlphaMod(texture, c.color.a);
                SDL_SetTextureBlendMode(texture, c.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
                const SDL_Rect source = ToSdlRect(c.source), target = ToSdlRect(c.target);
                const auto flip = static_cast<SDL_RendererFlip>(
                    (static_cast<int>(c.flip) & static_cast<int>(DrawFlip::Horizontal) ? SDL_FLIP_HORIZONTAL
                                                                                       : 0) |
                    (static_cast<int>(c.flip) & static_cast<int>(DrawFlip::Vertical) ? SDL_FLIP_VERTICAL
                                                                                     : 0));
                SDL_RenderCopyEx(renderer_, texture, &source, &target, 0.0, nullptr, flip);
                break;
            }
            case DrawCommand::Kind::Fill: {
                Flush();
                const SDL_Rect target = ToSdlRect(c.target);
                SDL_SetRenderDrawColor(renderer_, c.color.r, c.color.g, c.color.b, c.color.a);
                SDL_RenderFillRect(renderer_, &target);
                break;
            }
        }
    }
    Flush();
}

void SceneRenderer::BatchQuad(const DrawCommand& c) {
    int base = static_cast<int>(vertices_.size());
    // SDL's software renderer (SDL 2.26) takes two triangles that share two corners and span an upright
    // box for a plain copy from the texels at that diagonal's ends. That is right for an upright picture,
    // but a picture turned a quarter turn spans an upright box too, and came out unturned, squeezed into
    // it. A turned picture's triangles get corners of their own, which it never takes for a box.
    if (c.corners[0].position.y != c.corners[1].position.y) {
        for (int corner : {0, 1, 2, 0, 2, 3}) {
            vertices_.push_back(ToSdlVertex(c.corners[corner]));
            indices_.push_back(base++);
        }
        return;
    }
    for (const DrawVertex& corner : c.corners) vertices_.push_back(ToSdlVertex(corner));
    for (int index : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + index);
}

void SceneRenderer::Flush() {
    if (!vertices_.empty()) {
        SDL_RenderGeometry(renderer_, batchTexture_, vertices_.data(), static_cast<int>(vertices_.size()),
                           indices_.data(), static_cast<int>(indices_.size()));
    }
    vertices_.clear();
    indices_.clear();
}

std::vector<uint8_t> SceneRenderer::ReadPixels(int* width, int* height) {
    if (layered_) {
        // The composed frame is the kept output itself.
        *width = keptOutput_->w;
        *height = keptOutput_->h;
        std::vector<uint8_t> pixels(static_cast<size_t>(*width) * static_cast<size_t>(*height) * 4);
        SDL_ConvertPixels(*width, *height, keptOutput_->format->format, keptOutput_->pixels,
                          keptOutput_->pitch, SDL_PIXELFORMAT_RGBA32, pixels.data(), *width * 4);
        return pixels;
    }
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    // The kept frame, when there is one: a window's output holds it only until it is presented.
    if (frame_) SDL_SetRenderTarget(renderer_, frame_);
    int read = w > 0 && h > 0
                   ? SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4)
                   : -1;
    if (frame_) SDL_SetRenderTarget(renderer_, nullptr);
    if (read != 0) {
        Log::Error(std::string("cannot read the screen: ") + SDL_GetError());
        pixels.clear();
        w = h = 0;
    }
    *width = w;
    *height = h;
    return pixels;
}

bool SceneRenderer::SaveScreenshot(const std::filesystem::path& file) {
    Picture screen;
    screen.rgba = ReadPixels(&screen.width, &screen.height);
    if (screen.empty()) return false;
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    // The same encoder and atomic write as every other picture the game keeps: a screenshot is either
    // whole or not there.
    if (Status saved = Files::WriteAtomic(file, EncodePng(screen)); !saved) {
        Log::Error("screenshot " + file.string() + " failed: " + saved.error().message);
        return false;
    }
    return true;
}

}  // namespace dogbed
