// Drawing sprites, tiles, nine-slices, particles, images and texts as batched textured quads.
#include "platform/sdl/SdlRenderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Particles.h"
#include "platform/Sprite.h"
#include "platform/UI.h"
#include "platform/UISystem.h"

namespace dogbed {
namespace {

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

glm::vec4 Multiply(glm::vec4 a, glm::vec4 b) {
    return a * b;
}

}  // namespace

SDL_Color ToSdlColor(glm::vec4 c) {
    auto to8 = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return SDL_Color{to8(c.r), to8(c.g), to8(c.b), to8(c.a)};
}

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, Engine& engine, const std::filesystem::path& fontFile)
    : renderer_(renderer),
      engine_(engine),
      textures_(renderer, engine.art(), engine.assets()),
      texts_(renderer, fontFile) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void SceneRenderer::Draw() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    outputHeight_ = h;
    quads_ = 0;
    Camera* camera = Camera::main();
    glm::vec4 clear = camera ? camera->backgroundColor : glm::vec4(0, 0, 0, 1);
    SDL_Color c = ToSdlColor(clear);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
    SDL_RenderClear(renderer_);
    if (camera && camera->orthographicSize > 0.0f) {
        View view;
        glm::vec3 eye = camera->transform().position();
        view.eye = glm::vec2(eye.x, eye.y);
        view.pixelsPerUnit = static_cast<float>(h) / (2.0f * camera->orthographicSize);
        view.outputSize = glm::vec2(static_cast<float>(w), static_cast<float>(h));
        DrawWorld(view);
    }
    for (const UIElement& element : UISystem::DrawList(engine_)) DrawUIElement(element);
    Flush();
    quadsLastFrame_ = quads_;
    textures_.EndFrame();
    texts_.EndFrame();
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

    switch (renderer.drawMode) {
        case DrawMode::Simple: {
            TextureRef tex = textures_.Get(sprite.texture, drawn.x * pixelsX, drawn.y * pixelsY);
            Quad(tex.texture, map, lo, hi, f0, f1, color);
            break;
        }
        case DrawMode::Tiled: {
            // One quad per tile from the bottom-left corner; the last row and column show part of a tile.
            TextureRef tex = textures_.Get(sprite.texture, tile.x * pixelsX, tile.y * pixelsY);
            int count = 0;
            for (float y = lo.y; y < hi.y - 1e-5f && count < kMaxTiles; y += tile.y) {
                float y1 = std::min(y + tile.y, hi.y);
                float fy = (y1 - y) / tile.y;
                for (float x = lo.x; x < hi.x - 1e-5f && count < kMaxTiles; x += tile.x, ++count) {
                    float x1 = std::min(x + tile.x, hi.x);
                    float fx = (x1 - x) / tile.x;
                    glm::vec2 a(renderer.flipX ? 1.0f : 0.0f, renderer.flipY ? 1.0f : 0.0f);
                    glm::vec2 b(renderer.flipX ? 1.0f - fx : fx, renderer.flipY ? 1.0f - fy : fy);
                    Quad(tex.texture, map, {x, y}, {x1, y1}, a, b, color);
                }
            }
            break;
        }
        case DrawMode::Sliced: {
            TextureRef tex = textures_.Get(sprite.texture, tile.x * pixelsX, tile.y * pixelsY);
            glm::vec4 border = sprite.border / sprite.pixelsPerUnit;  // world units
            glm::vec4 fraction(sprite.border.x / sprite.pixelSize.x, sprite.border.y / sprite.pixelSize.y,
                               sprite.border.z / sprite.pixelSize.x, sprite.border.w / sprite.pixelSize.y);
            DrawNineSlice(tex, map, lo, hi, border, fraction, color);
            break;
        }
    }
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
            textures_.Get(system.sprite, p.size * view.pixelsPerUnit, p.size * view.pixelsPerUnit);
        Quad(tex.texture, map, {-half, -half}, {half, half}, {0, 0}, {1, 1}, ToSdlColor(tint));
    }
}

void SceneRenderer::DrawUIElement(const UIElement& element) {
    float scale = element.canvas->scaleFactor();
    if (element.image) {
        const Image& image = *element.image;
        glm::vec4 tint = image.color;
        if (element.button) tint = Multiply(tint, element.button->currentTint());
        tint.a *= element.groupAlpha;
        if (tint.a > 0.0f) {
            Mapper map;
            map.origin = glm::vec2(0.0f, static_cast<float>(outputHeight_));
            map.ax = glm::vec2(scale, 0.0f);
            map.ay = glm::vec2(0.0f, -scale);
            glm::vec2 lo = element.frame.min;
            glm::vec2 hi = element.frame.max();
            glm::vec2 pixels = glm::abs(hi - lo) * scale;
            SDL_Color color = ToSdlColor(tint);
            if (image.type == ImageType::Sliced && !image.sprite.empty()) {
                glm::vec2 art = image.artSize;
                glm::vec2 s = glm::abs(element.frame.scale);
                TextureRef tex = art.x > 0 && art.y > 0
                                     ? textures_.Get(image.sprite, art.x * s.x * scale, art.y * s.y * scale)
                                     : textures_.Get(image.sprite, pixels.x, pixels.y);
                glm::vec4 border = image.border * glm::vec4(s.x, s.y, s.x, s.y);
                glm::vec2 basis = art.x > 0 && art.y > 0 ? art : element.frame.size;
                glm::vec4 fraction(image.border.x / basis.x, image.border.y / basis.y,
                                   image.border.z / basis.x, image.border.w / basis.y);
                DrawNineSlice(tex, map, lo, hi, border, fraction, color);
            } else {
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
        }
    }
    if (element.text) DrawText(element, scale);
}

void SceneRenderer::DrawText(const UIElement& element, float canvasScale) {
    const Text& text = *element.text;
    if (text.text.empty()) return;
    glm::vec4 tint = text.color;
    if (element.button) tint = Multiply(tint, element.button->currentTint());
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
    if (element.button) color = Multiply(color, element.button->currentTint());
    drawAt(main, at, color);
}

void SceneRenderer::DrawNineSlice(const TextureRef& tex, const Mapper& map, glm::vec2 lo, glm::vec2 hi,
                                  glm::vec4 border, glm::vec4 fraction, SDL_Color color) {
    // Margins that do not fit are shrunk together, as a button narrower than its corners would need.
    glm::vec2 size = hi - lo;
    float sx =
        border.x + border.z > size.x && border.x + border.z > 0 ? size.x / (border.x + border.z) : 1.0f;
    float sy =
        border.y + border.w > size.y && border.y + border.w > 0 ? size.y / (border.y + border.w) : 1.0f;
    float xs[4] = {lo.x, lo.x + border.x * sx, hi.x - border.z * sx, hi.x};
    float ys[4] = {lo.y, lo.y + border.y * sy, hi.y - border.w * sy, hi.y};
    float us[4] = {0.0f, fraction.x, 1.0f - fraction.z, 1.0f};
    float vs[4] = {0.0f, fraction.y, 1.0f - fraction.w, 1.0f};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            if (xs[i + 1] - xs[i] <= 0.0f || ys[j + 1] - ys[j] <= 0.0f) continue;
            Quad(tex.texture, map, {xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]},
                 {us[i + 1], vs[j + 1]}, color);
        }
    }
}

void SceneRenderer::Quad(SDL_Texture* texture, const Mapper& map, glm::vec2 lo, glm::vec2 hi, glm::vec2 flo,
                         glm::vec2 fhi, SDL_Color color) {
    if (texture != batchTexture_) {
        Flush();
        batchTexture_ = texture;
    }
    ++quads_;
    int base = static_cast<int>(vertices_.size());
    // Corners bottom-left, bottom-right, top-right, top-left; the texture's v runs from its top.
    const glm::vec2 corners[4] = {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}};
    const glm::vec2 uvs[4] = {
        {flo.x, 1.0f - flo.y}, {fhi.x, 1.0f - flo.y}, {fhi.x, 1.0f - fhi.y}, {flo.x, 1.0f - fhi.y}};
    for (int i = 0; i < 4; ++i) {
        glm::vec2 p = map(corners[i]);
        vertices_.push_back(SDL_Vertex{SDL_FPoint{p.x, p.y}, color, SDL_FPoint{uvs[i].x, uvs[i].y}});
    }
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

bool SceneRenderer::SaveScreenshot(const std::filesystem::path& file) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        Log::Error(std::string("screenshot: ") + SDL_GetError());
        return false;
    }
    bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels,
                                   surface->pitch) == 0;
    if (ok) {
        std::error_code ec;
        if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
        ok = IMG_SavePNG(surface, file.string().c_str()) == 0;
    }
    if (!ok) Log::Error("screenshot " + file.string() + " failed: " + SDL_GetError());
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace dogbed
