// Drawing sprites, tiles, nine-slices, particles, images and texts: the frame's drawing list, then the
// areas that changed, with plain copies for upright pictures and batched triangles for turned ones.
#include "platform/sdl/SdlRenderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Particles.h"
#include "platform/Picture.h"
#include "platform/Sprite.h"
#include "platform/UI.h"
#include "platform/UISystem.h"

namespace dogbed {
namespace {

// A picture turned less than this (a half turn's rounding) is drawn upright.
constexpr float kUprightSlack = 1e-4f;

SDL_Rect Bounds(const glm::vec2* points, int count) {
    glm::vec2 low = points[0], high = points[0];
    for (int i = 1; i < count; ++i) {
        low = glm::min(low, points[i]);
        high = glm::max(high, points[i]);
    }
    // Whole pixels, one more around for the samplers' rounding.
    int x0 = static_cast<int>(std::floor(low.x)) - 1, y0 = static_cast<int>(std::floor(low.y)) - 1;
    int x1 = static_cast<int>(std::ceil(high.x)) + 1, y1 = static_cast<int>(std::ceil(high.y)) + 1;
    return SDL_Rect{x0, y0, x1 - x0, y1 - y0};
}

// A sprite tiled finer than this is drawn with its last tiles left out rather than stalling the frame.
constexpr int kMaxTiles = 4096;

struct WorldItem {
    int layer;
    int order;
    uint64_t objectId;
    size_t componentIndex;
    const SpriteRenderer* sprite;
    const ParticleSystem* particles;
};

// An upright quad whose texels fall one to a pixel (within a pixel of the drawn size, as pictures are
// rasterised at the size they are drawn) is a plain copy: its source and target rectangles. A copy is also
// drawn the same when clipped to a changed area, where SDL's scaled copies are not.
bool CopyOneToOne(const glm::vec2* points, glm::vec2 flo, glm::vec2 fhi, int tw, int th, DrawCommand* c) {
    glm::vec2 low = glm::min(points[0], points[2]), high = glm::max(points[0], points[2]);
    int x0 = static_cast<int>(std::lround(low.x)), y0 = static_cast<int>(std::lround(low.y));
    int x1 = static_cast<int>(std::lround(high.x)), y1 = static_cast<int>(std::lround(high.y));
    auto texel = [](float fraction, int size) {
        return static_cast<int>(std::lround(fraction * static_cast<float>(size)));
    };
    int sx0 = texel(std::min(flo.x, fhi.x), tw), sx1 = texel(std::max(flo.x, fhi.x), tw);
    int sy0 = texel(1.0f - std::max(flo.y, fhi.y), th), sy1 = texel(1.0f - std::min(flo.y, fhi.y), th);
    int sw = sx1 - sx0, sh = sy1 - sy0, dw = x1 - x0, dh = y1 - y0;
    if (sw <= 0 || sh <= 0 || std::abs(dw - sw) > 1 || std::abs(dh - sh) > 1 || dw > tw || dh > th)
        return false;
    // The target keeps its rounded edges, so that slices and tiles meet without a seam; the source gives or
    // takes the texel of difference.
    c->source = SDL_Rect{std::min(sx0, tw - dw), std::min(sy0, th - dh), dw, dh};
    c->target = SDL_Rect{x0, y0, dw, dh};
    return true;
}

// SDL's software renderer (SDL 2.26) multiplies a triangle's texel coordinates by its doubled area in
// half pixels in 32-bit integers: past 2^31 the product wraps round and the picture comes out shifted
// and repeated (a second rug beside the first). The pieces a textured quad is cut into, per side, to stay
// well below that.
int TrianglePiecesPerSide(int textureWidth, int textureHeight, const glm::vec2* points) {
    glm::vec2 across = points[1] - points[0], up = points[3] - points[0];
    double area = std::abs(static_cast<double>(across.x) * up.y - static_cast<double>(across.y) * up.x);
    double product = area * 4.0 * static_cast<double>(std::max({textureWidth, textureHeight, 1}));
    constexpr double kSafeProduct = 1u << 30;
    if (product < kSafeProduct) return 1;
    return static_cast<int>(std::ceil(std::sqrt(product / kSafeProduct)));
}

}  // namespace

SDL_Color ToSdlColor(glm::vec4 c) {
    auto to8 = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return SDL_Color{to8(c.r), to8(c.g), to8(c.b), to8(c.a)};
}

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, Engine& engine, const std::filesystem::path& fontFile,
                             bool outputKeeps)
    : renderer_(renderer),
      engine_(engine),
      textures_(renderer, engine.art(), engine.assets()),
      texts_(renderer, fontFile),
      outputKeeps_(outputKeeps) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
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

bool SceneRenderer::Draw() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    if (w != outputWidth_ || h != outputHeight_) whole_ = true;
    outputWidth_ = w;
    outputHeight_ = h;
    quads_ = 0;
    list_.Clear();
    Camera* camera = Camera::main();
    SDL_Color clear = ToSdlColor(camera ? camera->backgroundColor : glm::vec4(0, 0, 0, 1));
    clear.a = 255;
    if (std::memcmp(&clear, &clear_, sizeof clear) != 0) whole_ = true;
    clear_ = clear;
    // Under a cover over the whole screen (a fade at its darkest) nothing shows: nothing of it is drawn,
    // nor rasterised (the first frame is such a cover).
    std::vector<UIElement> ui = UISystem::DrawList(engine_);
    size_t firstShown = ui.size();
    while (firstShown > 0 && !CoversScreen(ui[firstShown - 1])) --firstShown;
    if (firstShown > 0) {
        --firstShown;
    } else if (camera && camera->orthographicSize > 0.0f) {
        View view;
        glm::vec3 eye = camera->transform().position();
        view.eye = glm::vec2(eye.x, eye.y);
        view.pixelsPerUnit = static_cast<float>(h) / (2.0f * camera->orthographicSize);
        view.outputSize = glm::vec2(static_cast<float>(w), static_cast<float>(h));
        DrawWorld(view);
    }
    for (size_t i = firstShown; i < ui.size(); ++i) DrawUIElement(ui[i]);
    quadsLastFrame_ = quads_;

    // A texture let go may come back at the same address with other pixels: compare nothing then.
    int64_t dropped = textures_.dropped() + texts_.dropped();
    if (dropped != texturesDropped_) whole_ = true;
    texturesDropped_ = dropped;
    SDL_Texture* target = outputKeeps_ ? nullptr : FrameTexture(w, h);
    if (!outputKeeps_ && !target) whole_ = true;  // no kept frame: draw it all every time
    const SDL_Rect screen{0, 0, w, h};
    areas_ = whole_ ? std::vector<SDL_Rect>{screen} : DrawList::Changes(previous_, list_, screen);
    const std::vector<SDL_Rect>& areas = areas_;
    whole_ = false;
    pixelsLastFrame_ = 0;
    if (!areas.empty()) {
        if (target) SDL_SetRenderTarget(renderer_, target);
        for (const SDL_Rect& area : areas) {
            DrawArea(area);
            pixelsLastFrame_ += static_cast<int64_t>(area.w) * area.h;
        }
        SDL_RenderSetClipRect(renderer_, nullptr);
        if (target) {
            SDL_SetRenderTarget(renderer_, nullptr);
            SDL_SetTextureBlendMode(target, SDL_BLENDMODE_NONE);
            SDL_RenderCopy(renderer_, target, nullptr, nullptr);
        }
    }
    std::swap(previous_, list_);
    textures_.EndFrame();
    texts_.EndFrame();
    return !areas.empty();
}

bool SceneRenderer::DrawStill() {
    textures_.SetBorrowing(false);
    bool changed = Draw();
    textures_.SetBorrowing(true);
    return changed;
}

void SceneRenderer::DrawArea(const SDL_Rect& area) {
    SDL_RenderSetClipRect(renderer_, &area);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, clear_.r, clear_.g, clear_.b, 255);
    SDL_RenderFillRect(renderer_, &area);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    for (const DrawCommand& c : list_.commands()) {
        if (!SDL_HasIntersection(&c.bounds, &area)) continue;
        switch (c.kind) {
            case DrawCommand::Kind::Quad: {
                if (c.texture != batchTexture_) {
                    Flush();
                    batchTexture_ = c.texture;
                }
                BatchQuad(c);
                break;
            }
            case DrawCommand::Kind::Copy:
                Flush();
                SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
                SDL_SetTextureAlphaMod(c.texture, c.color.a);
                SDL_SetTextureBlendMode(c.texture, c.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
                SDL_RenderCopyEx(renderer_, c.texture, &c.source, &c.target, 0.0, nullptr, c.flip);
                break;
            case DrawCommand::Kind::Fill:
                Flush();
                SDL_SetRenderDrawColor(renderer_, c.color.r, c.color.g, c.color.b, c.color.a);
                SDL_RenderFillRect(renderer_, &c.target);
                break;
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
            vertices_.push_back(c.corners[corner]);
            indices_.push_back(base++);
        }
        return;
    }
    vertices_.insert(vertices_.end(), c.corners, c.corners + 4);
    for (int index : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + index);
}

void SceneRenderer::DrawWorld(const View& view) {
    std::vector<WorldItem> items;
    for (const auto& object : engine_.objects()) {
        if (object->destroying() || !object->activeInHierarchy()) continue;
        const auto& components = object->components();
        for (size_t i = 0; i < components.size(); ++i) {
            Component* component = components[i].get();
            if (!component->enabled) continue;
            if (auto* sprite = dynamic_cast<const SpriteRenderer*>(component)) {
                if (sprite->sprite && sprite->color.a > 0.0f)
                    items.push_back(
                        {sprite->sortingLayer(), sprite->sortingOrder, object->id(), i, sprite, nullptr});
            } else if (auto* particles = dynamic_cast<const ParticleSystem*>(component)) {
                if (particles->isPlaying())
                    items.push_back({SortingLayerIndex(particles->sortingLayer), particles->sortingOrder,
                                     object->id(), i, nullptr, particles});
            }
        }
    }
    std::sort(items.begin(), items.end(), [](const WorldItem& a, const WorldItem& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        if (a.objectId != b.objectId) return a.objectId < b.objectId;
        return a.componentIndex < b.componentIndex;
    });
    for (const WorldItem& item : items) {
        if (item.sprite)
            DrawSprite(*item.sprite, view);
        else
            DrawParticles(*item.particles, view);
    }
}

SceneRenderer::Mapper SceneRenderer::WorldMapper(const Transform& transform, const View& view) const {
    glm::vec3 position = transform.position();
    glm::quat rotation = transform.rotation();
    glm::vec3 scale = transform.lossyScale();
    glm::vec3 ax = rotation * glm::vec3(scale.x, 0.0f, 0.0f);
    glm::vec3 ay = rotation * glm::vec3(0.0f, scale.y, 0.0f);
    Mapper map;
    map.origin = glm::vec2((position.x - view.eye.x) * view.pixelsPerUnit + view.outputSize.x * 0.5f,
                           view.outputSize.y * 0.5f - (position.y - view.eye.y) * view.pixelsPerUnit);
    map.ax = glm::vec2(ax.x, -ax.y) * view.pixelsPerUnit;
    map.ay = glm::vec2(ay.x, -ay.y) * view.pixelsPerUnit;
    return map;
}

void SceneRenderer::DrawSprite(const SpriteRenderer& renderer, const View& view) {
    const Sprite& sprite = *renderer.sprite;
    Mapper map = WorldMapper(renderer.transform(), view);
    float pixelsX = glm::length(map.ax);  // screen pixels per local unit
    float pixelsY = glm::length(map.ay);
    if (pixelsX <= 0.0f || pixelsY <= 0.0f) return;
    SDL_Color color = ToSdlColor(renderer.color);
    glm::vec2 tile = sprite.worldSize();
    if (tile.x <= 0.0f || tile.y <= 0.0f) return;
    glm::vec2 drawn = renderer.drawnSize();
    glm::vec2 lo = -sprite.pivot * drawn;
    glm::vec2 hi = lo + drawn;
    // Flipping mirrors the picture in place: swap the fraction ends.
    glm::vec2 f0(renderer.flipX ? 1.0f : 0.0f, renderer.flipY ? 1.0f : 0.0f);
    glm::vec2 f1(renderer.flipX ? 0.0f : 1.0f, renderer.flipY ? 0.0f : 1.0f);

    // Tiled: the picture repeats edge to edge from the bottom-left corner, the last one cut; a picture with
    // borders keeps its corners and repeats its edges and middle. Sliced: corners kept, the rest stretched.
    TextureRef tex = renderer.drawMode == DrawMode::Simple
                         ? textures_.Get(sprite.texture, drawn.x * pixelsX, drawn.y * pixelsY)
                         : textures_.Get(sprite.texture, tile.x * pixelsX, tile.y * pixelsY);
    if (renderer.drawMode == DrawMode::Simple) {
        Quad(tex.texture, map, lo, hi, f0, f1, color);
        return;
    }
    glm::vec4 border = sprite.border / sprite.pixelsPerUnit;  // world units
    glm::vec4 fraction(sprite.border.x / sprite.pixelSize.x, sprite.border.y / sprite.pixelSize.y,
                       sprite.border.z / sprite.pixelSize.x, sprite.border.w / sprite.pixelSize.y);
    bool repeat = renderer.drawMode == DrawMode::Tiled;
    DrawSlices(tex, map, AxisSegments(lo.x, hi.x, border.x, border.z, tile.x, fraction.x, fraction.z, repeat),
               AxisSegments(lo.y, hi.y, border.y, border.w, tile.y, fraction.y, fraction.w, repeat),
               renderer.flipX, renderer.flipY, color);
}

void SceneRenderer::DrawParticles(const ParticleSystem& system, const View& view) {
    for (const Particle& p : system.particles()) {
        float life = p.lifetime > 0.0f ? p.age / p.lifetime : 1.0f;
        // Full strength for most of its life, then fading out.
        float fade = life < 0.6f ? 1.0f : std::max(0.0f, 1.0f - (life - 0.6f) / 0.4f);
        glm::vec4 tint = system.color;
        tint.a *= fade;
        float radians = glm::radians(p.angle);
        glm::vec2 right(std::cos(radians), std::sin(radians));
        glm::vec2 up(-right.y, right.x);
        Mapper map;
        map.origin = glm::vec2((p.position.x - view.eye.x) * view.pixelsPerUnit + view.outputSize.x * 0.5f,
                               view.outputSize.y * 0.5f - (p.position.y - view.eye.y) * view.pixelsPerUnit);
        map.ax = glm::vec2(right.x, -right.y) * view.pixelsPerUnit;
        map.ay = glm::vec2(up.x, -up.y) * view.pixelsPerUnit;
        float half = p.size * 0.5f;
        TextureRef tex =
            textures_.Get(system.sprite, p.size * view.pixelsPerUnit, p.size * view.pixelsPerUnit, false);
        Quad(tex.texture, map, {-half, -half}, {half, half}, {0, 0}, {1, 1}, ToSdlColor(tint));
    }
}

bool SceneRenderer::CoversScreen(const UIElement& element) const {
    if (!element.image || !element.image->sprite.empty() || element.text) return false;
    glm::vec4 tint = element.image->color;
    if (element.button) tint *= element.button->currentTint();
    if (tint.a * element.groupAlpha < 1.0f) return false;
    float scale = element.canvas->scaleFactor();
    glm::vec2 lo = glm::min(element.frame.min, element.frame.max()) * scale;
    glm::vec2 hi = glm::max(element.frame.min, element.frame.max()) * scale;
    return lo.x <= 0.0f && lo.y <= 0.0f && hi.x >= static_cast<float>(outputWidth_) &&
           hi.y >= static_cast<float>(outputHeight_);
}

void SceneRenderer::DrawUIElement(const UIElement& element) {
    float scale = element.canvas->scaleFactor();
    if (element.image) DrawImage(element, scale);
    if (element.text) DrawText(element, scale);
}

void SceneRenderer::DrawImage(const UIElement& element, float canvasScale) {
    const Image& image = *element.image;
    glm::vec4 tint = image.color;
    if (element.button) tint *= element.button->currentTint();
    tint.a *= element.groupAlpha;
    if (tint.a <= 0.0f) return;
    Mapper map;
    map.origin = glm::vec2(0.0f, static_cast<float>(outputHeight_));
    map.ax = glm::vec2(canvasScale, 0.0f);
    map.ay = glm::vec2(0.0f, -canvasScale);
    SDL_Color color = ToSdlColor(tint);
    if (image.type == ImageType::Sliced && !image.sprite.empty()) {
        DrawSlicedImage(image, element.frame, map, canvasScale, color);
        return;
    }
    glm::vec2 lo = element.frame.min;
    glm::vec2 hi = element.frame.max();
    glm::vec2 pixels = glm::abs(hi - lo) * canvasScale;
    TextureRef tex = textures_.Get(image.sprite, pixels.x, pixels.y);
    if (image.preserveAspect && tex.texture && !tex.placeholder) {
        glm::vec2 size = hi - lo;
        glm::vec2 fitted = size;
        if (size.x / size.y > tex.aspect)
            fitted.x = size.y * tex.aspect;
        else
            fitted.y = size.x / tex.aspect;
        lo += (size - fitted) * 0.5f;
        hi = lo + fitted;
    }
    Quad(tex.texture, map, lo, hi, {0, 0}, {1, 1}, color);
}

void SceneRenderer::DrawSlicedImage(const Image& image, const UIRect::Frame& frame, const Mapper& map,
                                    float canvasScale, SDL_Color color) {
    glm::vec2 s = glm::abs(frame.scale);
    glm::vec2 lo = glm::min(frame.min, frame.max());
    glm::vec2 hi = glm::max(frame.min, frame.max());
    glm::vec2 art = image.artSize.x > 0.0f && image.artSize.y > 0.0f ? image.artSize : frame.size;
    glm::vec4 border = image.border * glm::vec4(s.x, s.y, s.x, s.y);
    // A three-slice (caps at the sides only) keeps its caps in proportion to the height it is drawn at,
    // and likewise a picture sliced only at top and bottom follows its width.
    if (image.border.y + image.border.w == 0.0f && art.y > 0.0f) {
        float k = (hi.y - lo.y) / (art.y * s.y);
        border.x *= k;
        border.z *= k;
        art *= k;
    } else if (image.border.x + image.border.z == 0.0f && art.x > 0.0f) {
        float k = (hi.x - lo.x) / (art.x * s.x);
        border.y *= k;
        border.w *= k;
        art *= k;
    }
    TextureRef tex = textures_.Get(image.sprite, art.x * s.x * canvasScale, art.y * s.y * canvasScale);
    glm::vec2 basis = image.artSize.x > 0.0f && image.artSize.y > 0.0f ? image.artSize : frame.size;
    glm::vec4 fraction(image.border.x / basis.x, image.border.y / basis.y, image.border.z / basis.x,
                       image.border.w / basis.y);
    DrawSlices(tex, map, AxisSegments(lo.x, hi.x, border.x, border.z, 0.0f, fraction.x, fraction.z, false),
               AxisSegments(lo.y, hi.y, border.y, border.w, 0.0f, fraction.y, fraction.w, false), false,
               false, color);
}

void SceneRenderer::DrawText(const UIElement& element, float canvasScale) {
    const Text& text = *element.text;
    if (text.text.empty()) return;
    glm::vec4 tint = text.color;
    if (element.button) tint *= element.button->currentTint();
    tint.a *= element.groupAlpha;
    if (tint.a <= 0.0f) return;
    float frameScale = std::abs(element.frame.scale.y);
    float target = text.fontSize * frameScale * canvasScale;
    if (target < 1.0f) return;
    int step = TextCache::SizeStep(target);
    float k = target / static_cast<float>(step);  // drawn pixels per rendered pixel
    glm::vec2 lo = glm::min(element.frame.min, element.frame.max()) * canvasScale;
    glm::vec2 hi = glm::max(element.frame.min, element.frame.max()) * canvasScale;
    glm::vec2 box = hi - lo;  // output pixels, y up
    int column = static_cast<int>(text.alignment) % 3;
    int row = static_cast<int>(text.alignment) / 3;  // 0 upper, 1 middle, 2 lower
    int wrap = text.wrap ? std::max(1, static_cast<int>(box.x / k)) : 0;
    TextTexture main = texts_.Get(text.text, step, 0, wrap, column);
    if (!main.texture) return;
    float fit = 1.0f;
    if (text.shrinkToFit && main.width * k > box.x && box.x > 0.0f) fit = box.x / (main.width * k);
    float drawScale = k * fit;
    glm::vec2 size(main.width * drawScale, main.height * drawScale);
    glm::vec2 at;  // bottom-left of the text block, output pixels with y up
    at.x = column == 0 ? lo.x : column == 1 ? lo.x + (box.x - size.x) * 0.5f : hi.x - size.x;
    at.y = row == 0 ? hi.y - size.y : row == 1 ? lo.y + (box.y - size.y) * 0.5f : lo.y;

    Mapper map;
    map.origin = glm::vec2(0.0f, static_cast<float>(outputHeight_));
    auto drawAt = [&](const TextTexture& tex, glm::vec2 bottomLeft, glm::vec4 color) {
        glm::vec4 c = color;
        c.a *= element.groupAlpha;
        glm::vec2 s(tex.width * drawScale, tex.height * drawScale);
        Quad(tex.texture, map, bottomLeft, bottomLeft + s, {0, 0}, {1, 1}, ToSdlColor(c));
    };
    float unit = frameScale * canvasScale;  // output pixels per canvas unit here
    // The shadow and outline fade with the text.
    auto withTextAlpha = [&](glm::vec4 c) { return glm::vec4(c.r, c.g, c.b, c.a * text.color.a); };
    if (text.shadow) drawAt(main, at + text.shadowOffset * unit, withTextAlpha(text.shadowColor));
    if (text.outline && text.outlineWidth > 0.0f) {
        int outlinePx = std::max(1, static_cast<int>(std::lround(text.outlineWidth * unit / drawScale)));
        TextTexture outline = texts_.Get(text.text, step, outlinePx, wrap, column);
        if (outline.texture)
            drawAt(outline, at - glm::vec2(static_cast<float>(outlinePx) * drawScale),
                   withTextAlpha(text.outlineColor));
    }
    glm::vec4 color = text.color;
    if (element.button) color *= element.button->currentTint();
    drawAt(main, at, color);
}

std::vector<SceneRenderer::Segment> SceneRenderer::AxisSegments(float lo, float hi, float capLo, float capHi,
                                                                float tile, float fracLo, float fracHi,
                                                                bool repeat) {
    std::vector<Segment> segments;
    float length = hi - lo;
    if (length <= 0.0f) return segments;
    // Caps that do not fit shrink together, as on a button narrower than its two rounded ends.
    if (capLo + capHi > length && capLo + capHi > 0.0f) {
        float k = length / (capLo + capHi);
        capLo *= k;
        capHi *= k;
    }
    if (capLo > 0.0f) segments.push_back({lo, lo + capLo, 0.0f, fracLo});
    float a = lo + capLo, b = hi - capHi;
    float middle = tile * (1.0f - fracLo - fracHi);  // the repeating part of the picture, in local units
    if (b - a > 1e-6f) {
        if (!repeat || middle <= 1e-6f) {
            segments.push_back({a, b, fracLo, 1.0f - fracHi});
        } else {
            int count = 0;
            for (float x = a; x < b - 1e-5f && count < kMaxTiles; x += middle, ++count) {
                float x1 = std::min(x + middle, b);
                segments.push_back({x, x1, fracLo, fracLo + (1.0f - fracLo - fracHi) * (x1 - x) / middle});
            }
        }
    }
    if (capHi > 0.0f) segments.push_back({hi - capHi, hi, 1.0f - fracHi, 1.0f});
    return segments;
}

void SceneRenderer::DrawSlices(const TextureRef& tex, const Mapper& map, const std::vector<Segment>& columns,
                               const std::vector<Segment>& rows, bool flipX, bool flipY, SDL_Color color) {
    // Flipping mirrors the picture in place: each piece samples the mirrored part.
    auto mirror = [](float f, bool flip) { return flip ? 1.0f - f : f; };
    int count = 0;
    for (const Segment& row : rows) {
        for (const Segment& column : columns) {
            if (++count > kMaxTiles) return;
            Quad(tex.texture, map, {column.lo, row.lo}, {column.hi, row.hi},
                 {mirror(column.fracLo, flipX), mirror(row.fracLo, flipY)},
                 {mirror(column.fracHi, flipX), mirror(row.fracHi, flipY)}, color);
        }
    }
}

void SceneRenderer::Quad(SDL_Texture* texture, const Mapper& map, glm::vec2 lo, glm::vec2 hi, glm::vec2 flo,
                         glm::vec2 fhi, SDL_Color color) {
    float slack = kUprightSlack * (glm::length(map.ax) + glm::length(map.ay));
    bool upright = std::abs(map.ax.y) <= slack && std::abs(map.ay.x) <= slack;
    if (!texture && upright) {
        FillQuad(map, lo, hi, color);
        return;
    }
    EmitQuad(texture, map, lo, hi, flo, fhi, color);
}

void SceneRenderer::EmitQuad(SDL_Texture* texture, const Mapper& map, glm::vec2 lo, glm::vec2 hi,
                             glm::vec2 flo, glm::vec2 fhi, SDL_Color color) {
    if (color.a == 0) return;
    // Corners bottom-left, bottom-right, top-right, top-left; the texture's v runs from its top.
    const glm::vec2 corners[4] = {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}};
    glm::vec2 points[4];
    for (int i = 0; i < 4; ++i) points[i] = map(corners[i]);
    DrawCommand c;
    c.texture = texture;
    c.color = color;
    c.bounds = Bounds(points, 4);
    // Wholly off screen (most of a wallpaper's tiles): left out.
    const SDL_Rect screen{0, 0, outputWidth_, outputHeight_};
    if (!SDL_HasIntersection(&c.bounds, &screen)) return;
    float slack = kUprightSlack * (glm::length(map.ax) + glm::length(map.ay));
    int tw = 0, th = 0;
    if (texture) SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    bool upright = std::abs(map.ax.y) <= slack && std::abs(map.ay.x) <= slack;
    if (upright && tw > 0 && th > 0 && CopyOneToOne(points, flo, fhi, tw, th, &c)) {
        // A plain copy onto whole pixels; mirrored by the fractions' order or by the mapping's sign.
        bool mirrorX = (fhi.x < flo.x) != (map.ax.x < 0.0f);
        bool mirrorY = (fhi.y < flo.y) != (map.ay.y > 0.0f);
        c.kind = DrawCommand::Kind::Copy;
        c.opaque = color.a == 255 && textures_.IsOpaque(texture);
        c.flip = static_cast<SDL_RendererFlip>((mirrorX ? SDL_FLIP_HORIZONTAL : 0) |
                                               (mirrorY ? SDL_FLIP_VERTICAL : 0));
        c.bounds = c.target;
    } else {
        int pieces = TrianglePiecesPerSide(tw, th, points);
        if (texture && pieces > 1) {
            EmitQuadInPieces(texture, map, lo, hi, flo, fhi, color, pieces);
            return;
        }
        c.kind = DrawCommand::Kind::Quad;
        // An upright picture scaled keeps to whole pixels like the copies beside it (the middle of a
        // sliced button between its two caps), or a seam shows between them.
        if (upright) {
            for (glm::vec2& p : points) p = glm::round(p);
        }
        const glm::vec2 uvs[4] = {
            {flo.x, 1.0f - flo.y}, {fhi.x, 1.0f - flo.y}, {fhi.x, 1.0f - fhi.y}, {flo.x, 1.0f - fhi.y}};
        for (int i = 0; i < 4; ++i)
            c.corners[i] =
                SDL_Vertex{SDL_FPoint{points[i].x, points[i].y}, color, SDL_FPoint{uvs[i].x, uvs[i].y}};
    }
    ++quads_;
    list_.Add(c);
}

void SceneRenderer::EmitQuadInPieces(SDL_Texture* texture, const Mapper& map, glm::vec2 lo, glm::vec2 hi,
                                     glm::vec2 flo, glm::vec2 fhi, SDL_Color color, int pieces) {
    // Cut in local units, so that a turned picture's pieces turn with it; the pieces share their edges
    // exactly, and the rasteriser's fill rule draws each pixel of a shared edge once.
    const float n = static_cast<float>(pieces);
    for (int row = 0; row < pieces; ++row) {
        for (int column = 0; column < pieces; ++column) {
            glm::vec2 a(static_cast<float>(column) / n, static_cast<float>(row) / n);
            glm::vec2 b(static_cast<float>(column + 1) / n, static_cast<float>(row + 1) / n);
            if (column + 1 == pieces) b.x = 1.0f;
            if (row + 1 == pieces) b.y = 1.0f;
            EmitQuad(texture, map, lo + (hi - lo) * a, lo + (hi - lo) * b, flo + (fhi - flo) * a,
                     flo + (fhi - flo) * b, color);
        }
    }
}

void SceneRenderer::FillQuad(const Mapper& map, glm::vec2 lo, glm::vec2 hi, SDL_Color color) {
    // An upright plain rectangle (a fade cover, a tint panel) is a fill, far cheaper than two triangles.
    if (color.a == 0) return;
    glm::vec2 a = map(lo), b = map(hi);
    int x0 = static_cast<int>(std::lround(std::min(a.x, b.x))),
        y0 = static_cast<int>(std::lround(std::min(a.y, b.y)));
    int x1 = static_cast<int>(std::lround(std::max(a.x, b.x))),
        y1 = static_cast<int>(std::lround(std::max(a.y, b.y)));
    if (x1 <= x0 || y1 <= y0) return;
    DrawCommand c;
    c.kind = DrawCommand::Kind::Fill;
    c.color = color;
    c.target = SDL_Rect{x0, y0, x1 - x0, y1 - y0};
    c.bounds = c.target;
    list_.Add(c);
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
