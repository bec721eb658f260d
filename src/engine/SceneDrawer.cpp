// Building the frame's drawing list from the scene: sprites, tiles, nine-slices, particles, images and
// texts, with plain copies for upright pictures drawn one texel to a pixel and textured triangles for the
// rest.
#include "engine/SceneDrawer.h"

#include <algorithm>
#include <cmath>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Particles.h"
#include "engine/Sprite.h"
#include "engine/UI.h"
#include "engine/UISystem.h"

namespace dogbed {
namespace {

// A picture turned less than this (a half turn's rounding) is drawn upright.
constexpr float kUprightSlack = 1e-4f;

PixelRect Bounds(const glm::vec2* points, int count) {
    glm::vec2 low = points[0], high = points[0];
    for (int i = 1; i < count; ++i) {
        low = glm::min(low, points[i]);
        high = glm::max(high, points[i]);
    }
    // Whole pixels, one more around for the samplers' rounding.
    int x0 = static_cast<int>(std::floor(low.x)) - 1, y0 = static_cast<int>(std::floor(low.y)) - 1;
    int x1 = static_cast<int>(std::ceil(high.x)) + 1, y1 = static_cast<int>(std::ceil(high.y)) + 1;
    return PixelRect{x0, y0, x1 - x0, y1 - y0};
}

// How much larger than drawn a UI picture scaled below its size asks for its art: at its full size, so that
// a button or panel popping in shows its art from its first frame and keeps one picture for the whole pop
// (a picture first made at the pop's tiny size and then borrowed while the size kept changing was a flat
// blot of its colour, the win panel's Next button a green square).
glm::vec2 FullScale(glm::vec2 scale) {
    const glm::vec2 s = glm::abs(scale);
    return {s.x > 0.0f && s.x < 1.0f ? 1.0f / s.x : 1.0f, s.y > 0.0f && s.y < 1.0f ? 1.0f / s.y : 1.0f};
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
    c->source = PixelRect{std::min(sx0, tw - dw), std::min(sy0, th - dh), dw, dh};
    c->target = PixelRect{x0, y0, dw, dh};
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

Rgba8 ToRgba8(glm::vec4 c) {
    auto to8 = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return Rgba8{to8(c.r), to8(c.g), to8(c.b), to8(c.a)};
}

int TextSizeStep(float pixels) {
    if (pixels <= 8.0f) return 8;
    if (pixels <= 48.0f) return static_cast<int>(std::ceil(pixels / 2.0f)) * 2;
    return static_cast<int>(std::ceil(pixels / 8.0f)) * 8;
}

void SceneDrawer::Build(DrawResources& resources, int w, int h, DrawList* list) {
    resources_ = &resources;
    list_ = list;
    outputWidth_ = w;
    outputHeight_ = h;
    quads_ = 0;
    list_->Clear();
    Camera* camera = Camera::main();
    clear_ = ToRgba8(camera ? camera->backgroundColor : glm::vec4(0, 0, 0, 1));
    clear_.a = 255;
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
    resources_ = nullptr;
    list_ = nullptr;
}

void SceneDrawer::DrawWorld(const View& view) {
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
                    items.push_back({particles->sortingLayer(), particles->sortingOrder, object->id(), i,
                                     nullptr, particles});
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

SceneDrawer::Mapper SceneDrawer::WorldMapper(const Transform& transform, const View& view,
                                             glm::vec2 moved) const {
    glm::vec3 position = transform.position() - glm::vec3(moved, 0.0f);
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

void SceneDrawer::DrawSprite(const SpriteRenderer& renderer, const View& view) {
    const Sprite& sprite = *renderer.sprite;
    Mapper map = WorldMapper(renderer.transform(), view);
    map.origin += glm::vec2(renderer.drawOffset.x, -renderer.drawOffset.y) * view.pixelsPerUnit;
    float pixelsX = glm::length(map.ax);  // screen pixels per local unit
    float pixelsY = glm::length(map.ay);
    if (pixelsX <= 0.0f || pixelsY <= 0.0f) return;
    Rgba8 color = ToRgba8(renderer.color);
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
    DrawTexture tex = renderer.drawMode == DrawMode::Simple
                          ? resources_->Art(sprite.texture, drawn.x * pixelsX, drawn.y * pixelsY, true)
                          : resources_->Art(sprite.texture, tile.x * pixelsX, tile.y * pixelsY, true);
    if (renderer.drawMode == DrawMode::Simple) {
        Quad(tex, map, lo, hi, f0, f1, color);
        return;
    }
    if (renderer.drawMode == DrawMode::Tiled && sprite.border == glm::vec4(0.0f) && !renderer.flipX &&
        !renderer.flipY) {
        Mapper rest = WorldMapper(renderer.transform(), view, renderer.drifted);
        rest.origin += glm::vec2(renderer.drawOffset.x, -renderer.drawOffset.y) * view.pixelsPerUnit;
        const glm::vec2 drift = glm::vec2(renderer.drift.x, -renderer.drift.y) * view.pixelsPerUnit;
        if (DrawPixelTiles(tex, map, lo, hi, tile, color, rest, drift)) return;
        // Drawn scaled (its picture borrowed from another size while the size changes, as in a zoom): still
        // the backdrop when it lies under everything.
        const size_t before = list_->commands().size();
        DrawSlices(tex, map, AxisSegments(lo.x, hi.x, 0.0f, 0.0f, tile.x, 0.0f, 0.0f, true),
                   AxisSegments(lo.y, hi.y, 0.0f, 0.0f, tile.y, 0.0f, 0.0f, true), false, false, color);
        DescribeBackdrop(tex, map, lo, hi, tile, color, rest, drift, before, true);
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

void SceneDrawer::DescribeBackdrop(const DrawTexture& tex, const Mapper& map, glm::vec2 lo, glm::vec2 hi,
                                   glm::vec2 tile, Rgba8 color, const Mapper& rest, glm::vec2 drift,
                                   size_t before, bool scaled) {
    // Under everything, opaque, upright and over the whole output: a backdrop a backend may draw as one
    // tiled copy.
    const float slack = kUprightSlack * (glm::length(map.ax) + glm::length(map.ay));
    if (before != 0 || tex.handle == kNoTexture || !tex.opaque || !(color == Rgba8{}) ||
        std::abs(map.ax.y) > slack || std::abs(map.ay.x) > slack || map.ax.x <= 0.0f || map.ay.y >= 0.0f)
        return;
    const int tw = static_cast<int>(std::lround(tile.x * map.ax.x));
    const int th = static_cast<int>(std::lround(tile.y * -map.ay.y));
    const glm::vec2 a = map(lo), b = map(hi);
    const int left = static_cast<int>(std::lround(a.x)), right = static_cast<int>(std::lround(b.x));
    const int bottom = static_cast<int>(std::lround(a.y)), top = static_cast<int>(std::lround(b.y));
    const bool covers = left <= 0 && top <= 0 && right >= outputWidth_ && bottom >= outputHeight_;
    if (tw < 1 || th < 1 || !covers) return;
    Backdrop backdrop;
    backdrop.texture = tex.handle;
    backdrop.tileWidth = tw;
    backdrop.tileHeight = th;
    backdrop.originX = ((left % tw) + tw) % tw;
    backdrop.originY = (((bottom - th) % th) + th) % th;
    backdrop.commands = list_->commands().size() - before;
    backdrop.scaled = scaled;
    const glm::vec2 r = rest(lo);
    const int restLeft = static_cast<int>(std::lround(r.x)), restBottom = static_cast<int>(std::lround(r.y));
    backdrop.restX = ((restLeft % tw) + tw) % tw;
    backdrop.restY = (((restBottom - th) % th) + th) % th;
    backdrop.driftX = drift.x;
    backdrop.driftY = drift.y;
    list_->SetBackdrop(backdrop);
}

bool SceneDrawer::DrawPixelTiles(const DrawTexture& tex, const Mapper& map, glm::vec2 lo, glm::vec2 hi,
                                 glm::vec2 tile, Rgba8 color, const Mapper& rest, glm::vec2 drift) {
    // Upright, unmirrored, each tile a whole number of pixels that the picture covers texel for pixel.
    float slack = kUprightSlack * (glm::length(map.ax) + glm::length(map.ay));
    if (tex.handle == kNoTexture || std::abs(map.ax.y) > slack || std::abs(map.ay.x) > slack ||
        map.ax.x <= 0.0f || map.ay.y >= 0.0f || color.a == 0)
        return false;
    const int tw = static_cast<int>(std::lround(tile.x * map.ax.x));
    const int th = static_cast<int>(std::lround(tile.y * -map.ay.y));
    if (tw < 1 || th < 1 || tex.width < tw || tex.height < th) return false;
    // The tiles repeat from the bottom-left corner, those at the right and top edges cut.
    const glm::vec2 a = map(lo), b = map(hi);
    const int left = static_cast<int>(std::lround(a.x)), right = static_cast<int>(std::lround(b.x));
    const int bottom = static_cast<int>(std::lround(a.y)), top = static_cast<int>(std::lround(b.y));
    if (right <= left || bottom <= top) return true;
    const size_t before = list_->commands().size();
    const int firstColumn = std::max(0, -left / tw - 1),
              firstRow = std::max(0, (bottom - outputHeight_) / th - 1);
    for (int row = firstRow;; ++row) {
        const int y1 = bottom - row * th, y0 = std::max(top, y1 - th);
        if (y1 <= top || y1 <= 0) break;
        if (y0 >= outputHeight_) continue;
        for (int column = firstColumn;; ++column) {
            const int x0 = left + column * tw, x1 = std::min(right, x0 + tw);
            if (x0 >= right || x0 >= outputWidth_) break;
            if (x1 <= 0) continue;
            DrawCommand c;
            c.kind = DrawCommand::Kind::Copy;
            c.texture = tex.handle;
            c.color = color;
            // A tile cut at the top shows the bottom of the picture.
            c.source = PixelRect{0, th - (y1 - y0), x1 - x0, y1 - y0};
            c.target = c.bounds = PixelRect{x0, y0, x1 - x0, y1 - y0};
            c.opaque = color.a == 255 && tex.opaque;
            ++quads_;
            list_->Add(c);
        }
    }
    DescribeBackdrop(tex, map, lo, hi, tile, color, rest, drift, before, false);
    return true;
}

void SceneDrawer::DrawParticles(const ParticleSystem& system, const View& view) {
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
        DrawTexture tex =
            resources_->Art(system.sprite, p.size * view.pixelsPerUnit, p.size * view.pixelsPerUnit, false);
        Quad(tex, map, {-half, -half}, {half, half}, {0, 0}, {1, 1}, ToRgba8(tint));
    }
}

bool SceneDrawer::CoversScreen(const UIElement& element) const {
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

void SceneDrawer::DrawUIElement(const UIElement& element) {
    float scale = element.canvas->scaleFactor();
    if (element.image) DrawImage(element, scale);
    if (element.text) DrawText(element, scale);
}

void SceneDrawer::DrawImage(const UIElement& element, float canvasScale) {
    const Image& image = *element.image;
    glm::vec4 tint = image.color;
    if (element.button) tint *= element.button->currentTint();
    tint.a *= element.groupAlpha;
    if (tint.a <= 0.0f) return;
    Mapper map;
    map.origin = glm::vec2(0.0f, static_cast<float>(outputHeight_));
    map.ax = glm::vec2(canvasScale, 0.0f);
    map.ay = glm::vec2(0.0f, -canvasScale);
    Rgba8 color = ToRgba8(tint);
    if (image.type == ImageType::Sliced && !image.sprite.empty()) {
        DrawSlicedImage(image, element.frame, map, canvasScale, color);
        return;
    }
    glm::vec2 lo = element.frame.min;
    glm::vec2 hi = element.frame.max();
    glm::vec2 pixels = glm::abs(hi - lo) * canvasScale * FullScale(element.frame.scale);
    DrawTexture tex = resources_->Art(image.sprite, pixels.x, pixels.y, true);
    if (image.preserveAspect && tex.handle != kNoTexture && !tex.placeholder) {
        glm::vec2 size = hi - lo;
        glm::vec2 fitted = size;
        if (size.x / size.y > tex.aspect)
            fitted.x = size.y * tex.aspect;
        else
            fitted.y = size.x / tex.aspect;
        lo += (size - fitted) * 0.5f;
        hi = lo + fitted;
    }
    Quad(tex, map, lo, hi, {0, 0}, {1, 1}, color);
}

void SceneDrawer::DrawSlicedImage(const Image& image, const UIRect::Frame& frame, const Mapper& map,
                                  float canvasScale, Rgba8 color) {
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
    const glm::vec2 wanted = art * s * canvasScale * FullScale(frame.scale);
    DrawTexture tex = resources_->Art(image.sprite, wanted.x, wanted.y, true);
    glm::vec2 basis = image.artSize.x > 0.0f && image.artSize.y > 0.0f ? image.artSize : frame.size;
    glm::vec4 fraction(image.border.x / basis.x, image.border.y / basis.y, image.border.z / basis.x,
                       image.border.w / basis.y);
    DrawSlices(tex, map, AxisSegments(lo.x, hi.x, border.x, border.z, 0.0f, fraction.x, fraction.z, false),
               AxisSegments(lo.y, hi.y, border.y, border.w, 0.0f, fraction.y, fraction.w, false), false,
               false, color);
}

void SceneDrawer::DrawText(const UIElement& element, float canvasScale) {
    const Text& text = *element.text;
    if (text.text.empty()) return;
    glm::vec4 tint = text.color;
    if (element.button) tint *= element.button->currentTint();
    tint.a *= element.groupAlpha;
    if (tint.a <= 0.0f) return;
    float frameScale = std::abs(element.frame.scale.y);
    float target = text.fontSize * frameScale * canvasScale;
    if (target < 1.0f) return;
    int step = TextSizeStep(target);
    float k = target / static_cast<float>(step);  // drawn pixels per rendered pixel
    glm::vec2 lo = glm::min(element.frame.min, element.frame.max()) * canvasScale;
    glm::vec2 hi = glm::max(element.frame.min, element.frame.max()) * canvasScale;
    glm::vec2 box = hi - lo;  // output pixels, y up
    int column = static_cast<int>(text.alignment) % 3;
    int row = static_cast<int>(text.alignment) / 3;  // 0 upper, 1 middle, 2 lower
    int wrap = text.wrap ? std::max(1, static_cast<int>(box.x / k)) : 0;
    DrawTexture main = resources_->Text(text.text, step, 0, wrap, column);
    if (main.handle == kNoTexture) return;
    float fit = 1.0f;
    if (text.shrinkToFit && main.width * k > box.x && box.x > 0.0f) fit = box.x / (main.width * k);
    float drawScale = k * fit;
    glm::vec2 size(main.width * drawScale, main.height * drawScale);
    glm::vec2 at;  // bottom-left of the text block, output pixels with y up
    at.x = column == 0 ? lo.x : column == 1 ? lo.x + (box.x - size.x) * 0.5f : hi.x - size.x;
    at.y = row == 0 ? hi.y - size.y : row == 1 ? lo.y + (box.y - size.y) * 0.5f : lo.y;

    Mapper map;
    map.origin = glm::vec2(0.0f, static_cast<float>(outputHeight_));
    auto drawAt = [&](const DrawTexture& tex, glm::vec2 bottomLeft, glm::vec4 color) {
        glm::vec4 c = color;
        c.a *= element.groupAlpha;
        glm::vec2 s(tex.width * drawScale, tex.height * drawScale);
        Quad(tex, map, bottomLeft, bottomLeft + s, {0, 0}, {1, 1}, ToRgba8(c));
    };
    float unit = frameScale * canvasScale;  // output pixels per canvas unit here
    // The shadow and outline fade with the text.
    auto withTextAlpha = [&](glm::vec4 c) { return glm::vec4(c.r, c.g, c.b, c.a * text.color.a); };
    if (text.shadow) drawAt(main, at + text.shadowOffset * unit, withTextAlpha(text.shadowColor));
    if (text.outline && text.outlineWidth > 0.0f) {
        int outlinePx = std::max(1, static_cast<int>(std::lround(text.outlineWidth * unit / drawScale)));
        DrawTexture outline = resources_->Text(text.text, step, outlinePx, wrap, column);
        if (outline.handle != kNoTexture)
            drawAt(outline, at - glm::vec2(static_cast<float>(outlinePx) * drawScale),
                   withTextAlpha(text.outlineColor));
    }
    glm::vec4 color = text.color;
    if (element.button) color *= element.button->currentTint();
    drawAt(main, at, color);
}

std::vector<SceneDrawer::Segment> SceneDrawer::AxisSegments(float lo, float hi, float capLo, float capHi,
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

void SceneDrawer::DrawSlices(const DrawTexture& tex, const Mapper& map, const std::vector<Segment>& columns,
                             const std::vector<Segment>& rows, bool flipX, bool flipY, Rgba8 color) {
    // Flipping mirrors the picture in place: each piece samples the mirrored part.
    auto mirror = [](float f, bool flip) { return flip ? 1.0f - f : f; };
    int count = 0;
    for (const Segment& row : rows) {
        for (const Segment& column : columns) {
            if (++count > kMaxTiles) return;
            Quad(tex, map, {column.lo, row.lo}, {column.hi, row.hi},
                 {mirror(column.fracLo, flipX), mirror(row.fracLo, flipY)},
                 {mirror(column.fracHi, flipX), mirror(row.fracHi, flipY)}, color);
        }
    }
}

void SceneDrawer::Quad(const DrawTexture& tex, const Mapper& map, glm::vec2 lo, glm::vec2 hi, glm::vec2 flo,
                       glm::vec2 fhi, Rgba8 color) {
    float slack = kUprightSlack * (glm::length(map.ax) + glm::length(map.ay));
    bool upright = std::abs(map.ax.y) <= slack && std::abs(map.ay.x) <= slack;
    if (tex.handle == kNoTexture && upright) {
        FillQuad(map, lo, hi, color);
        return;
    }
    EmitQuad(tex, map, lo, hi, flo, fhi, color);
}

void SceneDrawer::EmitQuad(const DrawTexture& tex, const Mapper& map, glm::vec2 lo, glm::vec2 hi,
                           glm::vec2 flo, glm::vec2 fhi, Rgba8 color) {
    if (color.a == 0) return;
    // Corners bottom-left, bottom-right, top-right, top-left; the texture's v runs from its top.
    const glm::vec2 corners[4] = {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}};
    glm::vec2 points[4];
    for (int i = 0; i < 4; ++i) points[i] = map(corners[i]);
    DrawCommand c;
    c.texture = tex.handle;
    c.color = color;
    c.bounds = Bounds(points, 4);
    // Wholly off screen (most of a wallpaper's tiles): left out.
    if (!Intersects(c.bounds, PixelRect{0, 0, outputWidth_, outputHeight_})) return;
    float slack = kUprightSlack * (glm::length(map.ax) + glm::length(map.ay));
    const bool textured = tex.handle != kNoTexture;
    const int tw = textured ? tex.width : 0, th = textured ? tex.height : 0;
    bool upright = std::abs(map.ax.y) <= slack && std::abs(map.ay.x) <= slack;
    if (upright && tw > 0 && th > 0 && CopyOneToOne(points, flo, fhi, tw, th, &c)) {
        // A plain copy onto whole pixels; mirrored by the fractions' order or by the mapping's sign.
        bool mirrorX = (fhi.x < flo.x) != (map.ax.x < 0.0f);
        bool mirrorY = (fhi.y < flo.y) != (map.ay.y > 0.0f);
        c.kind = DrawCommand::Kind::Copy;
        c.opaque = color.a == 255 && tex.opaque;
        c.flip = static_cast<DrawFlip>((mirrorX ? 1 : 0) | (mirrorY ? 2 : 0));
        c.bounds = c.target;
    } else {
        int pieces = TrianglePiecesPerSide(tw, th, points);
        if (textured && pieces > 1) {
            EmitQuadInPieces(tex, map, lo, hi, flo, fhi, color, pieces);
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
        for (int i = 0; i < 4; ++i) c.corners[i] = DrawVertex{points[i], color, uvs[i]};
    }
    ++quads_;
    list_->Add(c);
}

void SceneDrawer::EmitQuadInPieces(const DrawTexture& tex, const Mapper& map, glm::vec2 lo, glm::vec2 hi,
                                   glm::vec2 flo, glm::vec2 fhi, Rgba8 color, int pieces) {
    // Cut in local units, so that a turned picture's pieces turn with it; the pieces share their edges
    // exactly, and the rasteriser's fill rule draws each pixel of a shared edge once.
    const float n = static_cast<float>(pieces);
    for (int row = 0; row < pieces; ++row) {
        for (int column = 0; column < pieces; ++column) {
            glm::vec2 a(static_cast<float>(column) / n, static_cast<float>(row) / n);
            glm::vec2 b(static_cast<float>(column + 1) / n, static_cast<float>(row + 1) / n);
            if (column + 1 == pieces) b.x = 1.0f;
            if (row + 1 == pieces) b.y = 1.0f;
            EmitQuad(tex, map, lo + (hi - lo) * a, lo + (hi - lo) * b, flo + (fhi - flo) * a,
                     flo + (fhi - flo) * b, color);
        }
    }
}

void SceneDrawer::FillQuad(const Mapper& map, glm::vec2 lo, glm::vec2 hi, Rgba8 color) {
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
    c.target = PixelRect{x0, y0, x1 - x0, y1 - y0};
    c.bounds = c.target;
    list_->Add(c);
}

}  // namespace dogbed
