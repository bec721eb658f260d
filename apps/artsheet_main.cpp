// dogbed-artsheet: rasterises every dog kind and every art asset with SDL2_image onto contact-sheet PNGs.
//
// The game loads its SVGs through SDL2_image (nanosvg), so that is what draws them here too: a drawing that
// nanosvg gets wrong shows up on these sheets, not only in a browser.
//
//   dogbed-artsheet [output-folder]      (default: build/artsheet)
#include <SDL.h>
#include <SDL_image.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "art/DogArt.h"
#include "engine/Picture.h"
#include "rules/PieceKinds.h"
#include "storage/Files.h"

namespace fs = std::filesystem;
using dogbed::DogArt;
using dogbed::DogCell;
using dogbed::DogSprite;
using dogbed::DogSvg;

namespace {

// A colour with channels from 0 to 255, used both to paint rectangles and to tint textures. As a
// tint it multiplies: 255 in all four leaves a sprite as drawn, while {0, 0, 0, 166} turns it into
// a black silhouette at 166 / 255, about 65% opacity.
struct Rgba {
    Uint8 r, g, b, a;
};

// A software canvas that SDL's renderer draws into, saved as PNG at the end.
class Sheet {
  public:
    // The surface has to exist before the renderer, which draws straight into its pixels. Either
    // failing throws, and main turns that into the error message and exit code 1.
    Sheet(int w, int h, Rgba background) : w_(w), h_(h) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (!surface_) throw std::runtime_error(SDL_GetError());
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        if (!renderer_) throw std::runtime_error(SDL_GetError());
        // Applies to rectangles only, so that a translucent outline mixes with what lies under it.
        // Textures carry a blend mode of their own, set in FromSvg.
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, background.r, background.g, background.b, background.a);
        SDL_RenderClear(renderer_);
    }
    ~Sheet() {
        // The renderer goes first because it still refers to the surface. Textures made from it
        // must be gone by then too, which holds as the drawing functions keep theirs in local
        // variables.
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }
    // A copy would hold the same two raw pointers and free them a second time.
    Sheet(const Sheet&) = delete;
    Sheet& operator=(const Sheet&) = delete;

    SDL_Renderer* R() const { return renderer_; }
    int W() const { return w_; }
    int H() const { return h_; }

    // Takes sheet pixels: (x, y) is the top left corner and y grows downwards, unlike the cell
    // coordinates, whose y grows upwards.
    void Rect(float x, float y, float w, float h, Rgba c, bool filled) {
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        const SDL_FRect rect{x, y, w, h};
        if (filled)
            SDL_RenderFillRectF(renderer_, &rect);
        else
            SDL_RenderDrawRectF(renderer_, &rect);
    }

    void Save(const fs::path& file) {
        // SDL may hold drawing commands back in a batch. Presenting carries them out, so it has to
        // come before the surface's pixels are read.
        SDL_RenderPresent(renderer_);
        if (dogbed::Status saved = dogbed::Files::WriteAtomic(file, dogbed::EncodePng(SurfacePicture()));
            !saved)
            throw std::runtime_error(file.string() + ": " + saved.error().message);
        std::printf("wrote %s (%dx%d)\n", file.string().c_str(), w_, h_);
    }

  private:
    // The sheet's pixels as RGBA rows from the top, whatever the surface's own layout.
    dogbed::Picture SurfacePicture() const {
        dogbed::Picture picture = dogbed::Picture::Blank(w_, h_);
        // Surface rows are `pitch` bytes apart and may be padded, while the picture's rows are
        // packed at w * 4 bytes. Converting with both strides drops such padding.
        SDL_ConvertPixels(w_, h_, surface_->format->format, surface_->pixels, surface_->pitch,
                          SDL_PIXELFORMAT_RGBA32, picture.rgba.data(), w_ * 4);
        return picture;
    }

    int w_, h_;
    // Both are owned by the sheet and released in its destructor. The renderer's target is the
    // surface, so reading the surface gives the finished sheet.
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

using Texture = std::unique_ptr<SDL_Texture, void (*)(SDL_Texture*)>;

// Rasterises SVG text at the given size, exactly the way the game will.
Texture FromSvg(SDL_Renderer* r, const std::string& svg, int w, int h) {
    // SDL reads the string in place without copying it, so `svg` has to stay alive until the
    // stream is closed. The surface has its own pixels and does not need the stream afterwards.
    SDL_RWops* src = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    SDL_Surface* s = IMG_LoadSizedSVG_RW(src, w, h);
    // The loader leaves the stream open. Closing it before the check on `s` covers the failed load
    // as well.
    SDL_RWclose(src);
    if (!s) throw std::runtime_error(std::string("SVG did not rasterise: ") + IMG_GetError());
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    // The texture has its own copy of the pixels. Freeing the surface before the check on `t`
    // means neither outcome leaves it behind.
    SDL_FreeSurface(s);
    if (!t) throw std::runtime_error(SDL_GetError());
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    // The deleter travels with the pointer. The result belongs to renderer `r` and must be
    // released before that renderer is destroyed.
    return Texture(t, SDL_DestroyTexture);
}

// Turns a failed read into an exception, so callers can use the text directly and one missing file
// ends the run through main's handler.
std::string ReadFile(const fs::path& file) {
    dogbed::Result<std::string> text = dogbed::Files::ReadText(file, dogbed::ReadLimit::kMedia);
    if (!text) throw std::runtime_error(text.error().About(file.string()).message);
    return std::move(*text);
}

// Gives a kind's cells in the type DogArt takes. Every sheet gets its cells here, so the drawing
// and the outlines laid over it come from the same list.
std::vector<DogCell> KindCells(int kind) {
    std::vector<DogCell> cells;
    for (const glm::ivec2& c : dogbed::PieceKindCells(kind)) cells.push_back({c.x, c.y});
    return cells;
}

DogCell Turned(DogCell c, int turns) {
    // One clockwise quarter turn about cell (0, 0) with y upwards: (1, 0) goes to (0, -1), then
    // (-1, 0), then (0, 1). This must turn the same way as the angle in DrawDog, or outlines and
    // sprites part. The braces build the new cell from the old x and y before the assignment.
    for (int i = 0; i < turns; ++i) c = {c.y, -c.x};
    return c;
}

// Draws one sprite of a dog so that its reference point lands on (ox, oy), turned clockwise by quarter turns,
// the way the game's renderer will place it.
void DrawDog(Sheet& sheet, const DogSvg& d, float ox, float oy, float ppu, int turns, float scale = 1,
             Rgba tint = {255, 255, 255, 255}) {
    // `w` and `h` are the size on the sheet, with `scale`. The SVG is rasterised without it, so a
    // dog at 0.9 is the full-size texture shrunk by SDL and not a fresh, sharper rasterisation.
    const float w = d.widthUnits * ppu * scale, h = d.heightUnits * ppu * scale;
    Texture t = FromSvg(sheet.R(), d.svg, static_cast<int>(std::lround(d.widthUnits * ppu)),
                        static_cast<int>(std::lround(d.heightUnits * ppu)));
    SDL_SetTextureColorMod(t.get(), tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(t.get(), tint.a);
    // The pivot is a fraction of the sprite's size, measured from its top left. With w = 200 and
    // pivotX = 0.25 the left edge lies 50 pixels left of ox, which puts the pivot on ox.
    const SDL_FRect dst{ox - d.pivotX * w, oy - d.pivotY * h, w, h};
    // SDL takes the centre of rotation relative to `dst`. Using the pivot keeps that point on (ox,
    // oy) for every turn, and SDL's positive angles run clockwise.
    const SDL_FPoint centre{d.pivotX * w, d.pivotY * h};
    SDL_RenderCopyExF(sheet.R(), t.get(), nullptr, &dst, 90.0 * turns, &centre, SDL_FLIP_NONE);
}

void DrawCells(Sheet& sheet, const std::vector<DogCell>& cells, float ox, float oy, float ppu, int turns,
               Rgba colour) {
    for (DogCell c : cells) {
        const DogCell t = Turned(c, turns);
        // Cells are centred on whole coordinates and (ox, oy) is the centre of cell (0, 0). The y
        // axis flips here, hence + 0.5 to reach the top edge. With ppu 40 and the origin at (100,
        // 100), cell (1, 0) turned once becomes (0, -1) and is drawn from (80, 120), right below
        // the origin cell.
        sheet.Rect(ox + (t.x - 0.5f) * ppu, oy - (t.y + 0.5f) * ppu, ppu, ppu, colour, false);
    }
}

// Every kind in its template turn, large, over its cell grid: for judging the drawings.
void DogsLarge(const fs::path& out, const std::vector<int>& kinds, float ppu, int perRow,
               bool colourBlind = false) {
    // A slot is 4.6 cells wide, so a dog four cells long keeps about 0.3 of a cell free at each
    // end.
    const int slot = static_cast<int>(ppu * 4.6f);
    // Rounds up so a last, partly filled row gets its space: 11 kinds at 5 per row give (11 + 4) /
    // 5 = 3 rows.
    const int rows = (static_cast<int>(kinds.size()) + perRow - 1) / perRow;
    Sheet sheet(perRow * slot, rows * slot, {250, 236, 214, 255});
    for (size_t i = 0; i < kinds.size(); ++i) {
        const int k = kinds[i];
        const auto cells = KindCells(k);
        const DogArt art(cells, k, colourBlind);
        // The bounds start inside out, so the first cell sets all four of them.
        int minX = 99, maxX = -99, minY = 99, maxY = -99;
        for (DogCell c : cells) {
            minX = std::min(minX, c.x), maxX = std::max(maxX, c.x);
            minY = std::min(minY, c.y), maxY = std::max(maxY, c.y);
        }
        const float cx = (i % perRow) * slot + slot / 2.0f, cy = (i / perRow) * slot + slot / 2.0f;
        // Puts the middle of the kind's bounding box on the slot's centre. For cells 0 to 1 across
        // at ppu 96, the origin moves 48 pixels left. For cells 0 to 1 upwards it moves 48 pixels
        // down, since y is flipped on the sheet.
        const float ox = cx - (minX + maxX) * 0.5f * ppu, oy = cy + (minY + maxY) * 0.5f * ppu;
        DrawCells(sheet, cells, ox, oy, ppu, 0, {200, 170, 140, 255});
        // The offset is in sheet pixels, so adding to both moves the shadow right and down. It is
        // drawn before the body, which then covers all but its rim.
        DrawDog(sheet, art.Sprite(DogSprite::Shadow), ox + 0.08f * ppu, oy + 0.08f * ppu, ppu, 0, 1,
                {0, 0, 0, 166});
        DrawDog(sheet, art.Sprite(DogSprite::Body), ox, oy, ppu, 0);
    }
    sheet.Save(out);
}

// Every kind in all four turns, the sprite turned about its pivot over the turned cells: the cells' outlines
// must sit exactly round each drawing.
void DogsTurns(const fs::path& out) {
    const float ppu = 40;
    const int slot = static_cast<int>(ppu * 5.6f), kindsPerRow = 2;
    const int rows = (dogbed::kPieceKindCount + kindsPerRow - 1) / kindsPerRow;
    Sheet sheet(kindsPerRow * 4 * slot, rows * slot, {250, 236, 214, 255});
    for (int k = 0; k < dogbed::kPieceKindCount; ++k) {
        const auto cells = KindCells(k);
        const DogArt art(cells, k);
        // One drawing serves all four turns, because DrawDog rotates the texture. An error in the
        // pivot therefore shows in the turned copies.
        const DogSvg body = art.Sprite(DogSprite::Body);
        for (int turn = 0; turn < 4; ++turn) {
            // Each kind takes four neighbouring columns, one per turn, and two kinds share a row:
            // kind 3 at turn 2 lands in column 1 * 4 + 2 = 6 of row 1.
            const int col = (k % kindsPerRow) * 4 + turn;
            // The origin cell itself sits on the slot's centre here, not the middle of the
            // bounding box as in DogsLarge. The shape swings round that point as it turns, hence
            // the wider slot of 5.6 cells.
            const float ox = col * slot + slot / 2.0f, oy = (k / kindsPerRow) * slot + slot / 2.0f;
            sheet.Rect(col * slot + 1.0f, (k / kindsPerRow) * slot + 1.0f, slot - 2.0f, slot - 2.0f,
                       {235, 215, 190, 255}, false);
            DrawDog(sheet, body, ox, oy, ppu, turn);
            // Drawn after the body, not under it as on the other sheets, so the drawing cannot
            // hide an outline it runs across.
            DrawCells(sheet, cells, ox, oy, ppu, turn, {120, 60, 200, 200});
            // Marks the point the sprite's pivot is placed on. It should stay at the same spot of
            // the dog in all four turns.
            sheet.Rect(ox - 2, oy - 2, 4, 4, {220, 30, 30, 255}, true);
        }
    }
    sheet.Save(out);
}

// The five sprites of some kinds side by side, then the held look and the look in the bed.
void DogSprites(const fs::path& out) {
    const std::vector<int> kinds{0, 3, 5, 13, 19, 12};
    const float ppu = 64;
    const int slot = static_cast<int>(ppu * 4.8f);
    // Seven columns: 0 to 4 for the single sprites, 5 for the held look and 6 for the look in the
    // bed. A further look needs a wider sheet as well as its own column number.
    Sheet sheet(7 * slot, static_cast<int>(kinds.size()) * slot, {238, 222, 200, 255});
    for (size_t row = 0; row < kinds.size(); ++row) {
        const int k = kinds[row];
        const auto cells = KindCells(k);
        const DogArt art(cells, k);
        int minX = 99, maxX = -99, minY = 99, maxY = -99;
        for (DogCell c : cells) {
            minX = std::min(minX, c.x), maxX = std::max(maxX, c.x);
            minY = std::min(minY, c.y), maxY = std::max(maxY, c.y);
        }
        // Gives the place of cell (0, 0) in a column, with the kind centred in its slot as in
        // DogsLarge. It reads `row` and the bounds by reference, so it is called only after the
        // loop above has settled them.
        const auto origin = [&](int col) {
            const float cx = col * slot + slot / 2.0f, cy = row * slot + slot / 2.0f;
            return std::pair{cx - (minX + maxX) * 0.5f * ppu, cy + (minY + maxY) * 0.5f * ppu};
        };
        const DogSprite order[] = {DogSprite::Body, DogSprite::Hint, DogSprite::Highlight, DogSprite::Shadow,
                                   DogSprite::Edge};
        for (int col = 0; col < 5; ++col) {
            const auto [ox, oy] = origin(col);
            // The shadow is blackened at about 65% opacity and the hint is let through at 191 /
            // 255, about 75%. The other sprites keep their own colours.
            const Rgba tint = order[col] == DogSprite::Shadow ? Rgba{0, 0, 0, 166}
                              : order[col] == DogSprite::Hint ? Rgba{255, 255, 255, 191}
                                                              : Rgba{255, 255, 255, 255};
            DrawCells(sheet, cells, ox, oy, ppu, 0, {205, 180, 150, 255});
            DrawDog(sheet, art.Sprite(order[col]), ox, oy, ppu, 0, 1, tint);
        }
        {  // held: highlight behind, the dog at 0.9, its shadow where it would land
            const auto [ox, oy] = origin(5);
            DrawCells(sheet, cells, ox, oy, ppu, 0, {205, 180, 150, 255});
            DrawDog(sheet, art.Sprite(DogSprite::Shadow), ox, oy, ppu, 0, 1, {0, 0, 0, 178});
            // Highlight and body share one position and scale. Scaling works about the pivot, so
            // the two stay aligned, 0.3 of a cell up and left of the shadow.
            DrawDog(sheet, art.Sprite(DogSprite::Highlight), ox - 0.3f * ppu, oy - 0.3f * ppu, ppu, 0, 0.9f);
            DrawDog(sheet, art.Sprite(DogSprite::Body), ox - 0.3f * ppu, oy - 0.3f * ppu, ppu, 0, 0.9f);
        }
        {  // in the bed: shadow, dog, edge overlay
            const auto [ox, oy] = origin(6);
            DrawCells(sheet, cells, ox, oy, ppu, 0, {205, 180, 150, 255});
            DrawDog(sheet, art.Sprite(DogSprite::Shadow), ox + 0.08f * ppu, oy + 0.08f * ppu, ppu, 0, 1,
                    {0, 0, 0, 166});
            DrawDog(sheet, art.Sprite(DogSprite::Body), ox, oy, ppu, 0);
            DrawDog(sheet, art.Sprite(DogSprite::Edge), ox, oy, ppu, 0);
        }
    }
    sheet.Save(out);
}

// ---------------------------------------------------------------------------------------------- assets

struct Asset {
    std::string name;
    // The whole SVG text, kept in memory because each draw rasterises it again at the size it
    // needs.
    std::string svg;
    // Decides what `w` and `h` mean, and so which scale a caller must pass to DrawAsset: pixels
    // per unit for a world asset, a plain factor for a canvas one.
    bool world = true;
    float w = 1, h = 1;  // in units (world) or reference pixels (canvas)
    // Fractions of the size, from the top left corner.
    float pivotX = 0.5f, pivotY = 0.5f;
    // Empty unless the manifest gives one. DrawSliced reads the first entry without a check, so it
    // may only be called with an asset that has a slice.
    std::vector<float> slice;
};

// Reads the manifest and every SVG it names up front, so a missing file or key throws before the
// first asset is drawn. Nothing changes afterwards, so references handed out by operator[] last as
// long as this object.
class Assets {
  public:
    explicit Assets(const fs::path& artDir) {
        const nlohmann::json m = nlohmann::json::parse(ReadFile(artDir / "manifest.json"));
        // nlohmann::json keeps an object's keys sorted, so `order_` ends up in order of name,
        // whatever the order in the file.
        for (const auto& [name, e] : m.at("sprites").items()) {
            Asset a;
            a.name = name;
            a.svg = ReadFile(artDir / e.at("file").get<std::string>());
            // Any value other than "world" counts as canvas.
            a.world = e.at("space") == "world";
            a.w = e.at("size")[0];
            a.h = e.at("size")[1];
            a.pivotX = e.at("pivot")[0];
            a.pivotY = e.at("pivot")[1];
            if (e.contains("slice")) a.slice = e.at("slice").get<std::vector<float>>();
            order_.push_back(name);
            byName_[name] = a;
        }
        // Kept as JSON and converted only on request, so a group of the wrong form shows up when
        // Group asks for it, not while loading.
        groups_ = m.at("groups");
    }
    const Asset& operator[](const std::string& name) const {
        auto it = byName_.find(name);
        // A plain map lookup with [] would add an empty asset for a misspelt name. Throwing names
        // the missing asset instead.
        if (it == byName_.end()) throw std::runtime_error("no asset named " + name);
        return it->second;
    }
    const std::vector<std::string>& Names() const { return order_; }
    std::vector<std::string> Group(const std::string& g) const {
        return groups_.at(g).get<std::vector<std::string>>();
    }

  private:
    // Holds the same names as `order_`: the map finds an asset by name, the list gives AssetSheet
    // a numbered sequence.
    std::map<std::string, Asset> byName_;
    std::vector<std::string> order_;
    nlohmann::json groups_;
};

// Draws an asset with its pivot at (x, y) screen pixels, pxPerUnit scaling world sizes (canvas sizes use k).
void DrawAsset(Sheet& sheet, const Asset& a, float x, float y, float scale, float angle = 0,
               Rgba tint = {255, 255, 255, 255}) {
    // Unlike DrawDog, this rasterises at the size drawn, scale included. A side that rounds to 0
    // is asked for as 1 pixel, while `dst` keeps the exact fraction.
    const float w = a.w * scale, h = a.h * scale;
    Texture t = FromSvg(sheet.R(), a.svg, std::max(1, static_cast<int>(std::lround(w))),
                        std::max(1, static_cast<int>(std::lround(h))));
    SDL_SetTextureColorMod(t.get(), tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(t.get(), tint.a);
    const SDL_FRect dst{x - a.pivotX * w, y - a.pivotY * h, w, h};
    const SDL_FPoint centre{a.pivotX * w, a.pivotY * h};
    SDL_RenderCopyExF(sheet.R(), t.get(), nullptr, &dst, angle, &centre, SDL_FLIP_NONE);
}

// A sliced world sprite the way the game draws the bed: corners fixed, edges and centre repeated per unit.
void DrawSliced(Sheet& sheet, const Asset& a, float cx, float cy, float wUnits, float hUnits, float ppu,
                Rgba tint = {255, 255, 255, 255}) {
    // Rasterise at 200 px per unit so the 0.29-unit border is a whole number of pixels: no seams.
    const float texPpu = 200;
    const int texW = static_cast<int>(std::lround(a.w * texPpu)),
              texH = static_cast<int>(std::lround(a.h * texPpu));
    Texture t = FromSvg(sheet.R(), a.svg, texW, texH);
    SDL_SetTextureColorMod(t.get(), tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(t.get(), tint.a);
    // The first slice value serves as the border on all four sides. At 200 pixels per unit a
    // border of 0.29 becomes 58 texture pixels, and the repeated middle piece is one unit, 200
    // pixels, starting right after it.
    const float sb = a.slice[0] * texPpu, smid = texPpu;  // border and one unit, in the texture
    const float b = a.slice[0] * ppu, unit = ppu;         // the same on screen
    const float x0 = cx - wUnits * ppu / 2, y0 = cy - hUnits * ppu / 2;
    // What is left between the borders. A bed 5.58 units wide at ppu 120 gives 669.6 - 2 * 34.8 =
    // 600 pixels, exactly five units, which is why callers add 0.58 to the number of cells.
    const float innerW = wUnits * ppu - 2 * b, innerH = hUnits * ppu - 2 * b;
    const auto copy = [&](float sx, float sy, float sw, float sh, float dx, float dy, float dw, float dh) {
        // Source rectangles must be whole texture pixels, target rectangles may be fractions. The
        // coordinates are therefore rounded on the texture side only.
        const SDL_Rect src{static_cast<int>(std::lround(sx)), static_cast<int>(std::lround(sy)),
                           static_cast<int>(std::lround(sw)), static_cast<int>(std::lround(sh))};
        const SDL_FRect dst{dx, dy, dw, dh};
        SDL_RenderCopyF(sheet.R(), t.get(), &src, &dst);
    };
    // repeats [from, from + length) in steps of one unit, the last step cut short
    const auto spans = [&](float length, const std::function<void(float, float)>& draw) {
        // With unit 120, a length of 300 gives steps at 0, 120 and 240, the last 60 long. Stopping
        // half a pixel early keeps a float remainder, such as 600.0001, from adding a sliver as a
        // sixth step.
        for (float at = 0; at < length - 0.5f; at += unit) draw(at, std::min(unit, length - at));
    };
    copy(0, 0, sb, sb, x0, y0, b, b);
    copy(texW - sb, 0, sb, sb, x0 + b + innerW, y0, b, b);
    copy(0, texH - sb, sb, sb, x0, y0 + b + innerH, b, b);
    copy(texW - sb, texH - sb, sb, sb, x0 + b + innerW, y0 + b + innerH, b, b);
    spans(innerW, [&](float at, float len) {
        // The source is shortened in the same proportion as the target, so a cut step shows part
        // of the pattern instead of a squeezed whole: 60 of 120 screen pixels take 100 of the 200
        // texture pixels.
        copy(sb, 0, smid * len / unit, sb, x0 + b + at, y0, len, b);
        copy(sb, texH - sb, smid * len / unit, sb, x0 + b + at, y0 + b + innerH, len, b);
    });
    spans(innerH, [&](float at, float len) {
        copy(0, sb, sb, smid * len / unit, x0, y0 + b + at, b, len);
        copy(texW - sb, sb, sb, smid * len / unit, x0 + b + innerW, y0 + b + at, b, len);
    });
    // The centre repeats in both directions, and a step in the last column and row may be cut
    // short both ways.
    spans(innerW, [&](float ax, float lx) {
        spans(innerH, [&](float ay, float ly) {
            copy(sb, sb, smid * lx / unit, smid * ly / unit, x0 + b + ax, y0 + b + ay, lx, ly);
        });
    });
}

// Every asset of the manifest, fitted into a box each, in manifest order.
void AssetSheet(const Assets& assets, const fs::path& out) {
    const int box = 200, perRow = 10;
    const int n = static_cast<int>(assets.Names().size());
    Sheet sheet(perRow * box, ((n + perRow - 1) / perRow) * box, {246, 232, 212, 255});
    for (int i = 0; i < n; ++i) {
        const Asset& a = assets[assets.Names()[i]];
        // Leaves 12 pixels free on each side of the box; the smaller ratio makes the longer side
        // fit.
        const float fit = std::min((box - 24) / a.w, (box - 24) / a.h);
        // Caps the enlargement so small art keeps its relative size. A 1 x 1 world sprite is drawn
        // at 128 pixels, not 176, and a canvas asset never above its own size; one of 400 x 100
        // shrinks by 0.44 to 176 x 44.
        const float scale = a.world ? std::min(fit, 128.0f) : std::min(fit, 1.0f);
        const float bx = (i % perRow) * box, by = (i / perRow) * box;
        sheet.Rect(bx + 2, by + 2, box - 4, box - 4, {232, 214, 190, 255}, false);
        const float w = a.w * scale, h = a.h * scale;
        // DrawAsset places the pivot, so the pivot's position is worked out from the centred
        // rectangle. An asset with its pivot in a corner still sits in the middle of its box.
        DrawAsset(sheet, a, bx + box / 2.0f - w / 2 + a.pivotX * w, by + box / 2.0f - h / 2 + a.pivotY * h,
                  scale);
    }
    sheet.Save(out);
}

// A tile index from the closed sides of a free cell, as the board picks it.
int TileIndex(bool left, bool right, bool top, bool bottom) {
    // Each entry reads left, right, top, bottom, with c for closed and o for open. The index picks
    // a tile from the group gridBackgroundSprite, so the two orders must match. A cell closed at
    // the left and top only is "coco", index 2.
    static const char* table[16] = {"cccc", "occc", "coco", "cooo", "ccoc", "ccoo", "occo", "ooco",
                                    "cocc", "oocc", "ococ", "ocoo", "ccco", "cooc", "oooc", "oooo"};
    for (int i = 0; i < 16; ++i) {
        const char* t = table[i];
        if ((t[0] == 'c') == left && (t[1] == 'c') == right && (t[2] == 'c') == top &&
            (t[3] == 'c') == bottom)
            return i;
    }
    // The table holds all sixteen combinations, so the loop has already returned; 15 is also the
    // entry for a cell open on every side.
    return 15;
}

// A game screen put together from the art: background, rug, bed, tiles, decorations, flair, dogs in the bed,
// a hint, a held dog over its landing shadow, the tray and the buttons. 1080 x 1920, five rows.
void GameMock(const Assets& assets, const fs::path& out) {
    Sheet sheet(1080, 1920, {0, 0, 0, 255});
    const float ppu = 1080.0f / 9.0f;  // five rows: a view nine units wide
    const auto sx = [&](float x) { return 540 + x * ppu; };
    // World y = -2 lies on the middle of the screen, which leaves room for the tray below. The
    // bed's centre, y = 0, therefore lands at 960 - 240 = 720.
    const auto sy = [&](float y) { return 960 - (y + 2) * ppu; };
    const float scroll = 1.3f;
    for (float x = -8; x < 12; x += 4)
        for (float y = -12; y < 12; y += 4)
            DrawAsset(sheet, assets["wallpaper"], sx(x - scroll), sy(y - scroll), ppu);
    DrawAsset(sheet, assets["rug_braided"], sx(0), sy(-0.6f), ppu * 8.5f / 9.5f);
    const int cols = 5, rows = 5;
    // Cells are numbered row * cols + column from the top left, so these are the corner cell and
    // row 3, column 3.
    const std::set<int> blocked{0, 18};
    DrawSliced(sheet, assets["bed_shadow"], sx(0.1f), sy(-0.35f), cols + 0.58f, rows + 0.58f, ppu,
               {255, 255, 255, 140});
    // The same bed, darkened and 0.2 of a unit (24 pixels) lower, drawn first so that only its
    // lower rim shows under the bright one.
    DrawSliced(sheet, assets["bed_coral"], sx(0), sy(-0.2f), cols + 0.58f, rows + 0.58f, ppu,
               {163, 115, 115, 255});
    DrawSliced(sheet, assets["bed_coral"], sx(0), sy(0), cols + 0.58f, rows + 0.58f, ppu);
    // Centre of a cell in world units, with row 0 at the top: (0, 0) gives (-2, 2) and (3, 3)
    // gives (1, -1).
    const auto centre = [&](int r, int c) { return std::pair{-2.5f + c + 0.5f, 2.5f - r - 0.5f}; };
    const auto tiles = assets.Group("gridBackgroundSprite");
    const auto decor = assets.Group("spaceHolders");
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const int i = r * cols + c;
            const auto [x, y] = centre(r, c);
            if (blocked.count(i)) {
                DrawAsset(sheet, assets[decor[(i / 7) % decor.size()]], sx(x), sy(y), ppu);
                continue;
            }
            // The edge test comes first on each side, so a neighbour's number is used only inside
            // the board. Without it, cell 5 at the start of row 1 would take cell 4, the end of
            // row 0, for its left neighbour. Cell 1 has blocked cell 0 at its left and the edge
            // above, so it gets tile 2.
            const int t =
                TileIndex(c == 0 || blocked.count(i - 1), c == cols - 1 || blocked.count(i + 1),
                          r == 0 || blocked.count(i - cols), r == rows - 1 || blocked.count(i + cols));
            DrawAsset(sheet, assets[tiles[t]], sx(x), sy(y), ppu, 0, {255, 255, 255, 191});
        }
    DrawAsset(sheet, assets["flair_medium_bunting"], sx(0), sy(0), ppu);
    struct Placed {
        // `turns` counts clockwise quarter turns; x and y are where the dog's origin cell lies, in
        // world units.
        int kind, turns;
        float x, y;
    };
    // dogs lying in the bed: shadow, dog, edge overlay
    for (const Placed& p : {Placed{4, 0, -2, -2}, Placed{5, 0, -2, 0}, Placed{13, 0, 1, 1}}) {
        const DogArt art(KindCells(p.kind), p.kind);
        // World y grows upwards, so the shadow's drop is subtracted here, where the contact sheets
        // add it in pixels.
        DrawDog(sheet, art.Sprite(DogSprite::Shadow), sx(p.x + 0.08f), sy(p.y - 0.08f), ppu, p.turns, 1,
                {0, 0, 0, 166});
        DrawDog(sheet, art.Sprite(DogSprite::Body), sx(p.x), sy(p.y), ppu, p.turns);
        DrawDog(sheet, art.Sprite(DogSprite::Edge), sx(p.x), sy(p.y), ppu, p.turns);
    }
    {  // a hint where a 1 x 2 dog belongs, with the star
        const DogArt art(KindCells(1), 1);
        DrawDog(sheet, art.Sprite(DogSprite::Hint), sx(-2), sy(-1), ppu, 0, 1, {255, 255, 255, 191});
        DrawAsset(sheet, assets["sparkle"], sx(-1.3f), sy(-0.7f), ppu * 0.6f);
    }
    // tray dogs at 0.85
    for (const Placed& p :
         {Placed{19, 0, -2.6f, -4.6f}, Placed{9, 0, 0.2f, -5.2f}, Placed{6, 2, 2.6f, -4.6f}}) {
        const DogArt art(KindCells(p.kind), p.kind);
        // The shadow's offset shrinks with the dog: 0.08 * 0.85 = 0.068.
        DrawDog(sheet, art.Sprite(DogSprite::Shadow), sx(p.x + 0.068f), sy(p.y - 0.068f), ppu, p.turns, 0.85f,
                {0, 0, 0, 166});
        DrawDog(sheet, art.Sprite(DogSprite::Body), sx(p.x), sy(p.y), ppu, p.turns, 0.85f);
    }
    {  // a held 1 x 3 dog, turned once, over the shadow of where it would land
        const DogArt art(KindCells(2), 2);
        DrawDog(sheet, art.Sprite(DogSprite::Shadow), sx(2), sy(0), ppu, 1, 1, {0, 0, 0, 178});
        // The held dog is 0.35 of a unit right and 0.45 below its landing place. Highlight and
        // body must get the same position, turn and scale to stay aligned.
        DrawDog(sheet, art.Sprite(DogSprite::Highlight), sx(2.35f), sy(-0.45f), ppu, 1, 0.9f);
        DrawDog(sheet, art.Sprite(DogSprite::Body), sx(2.35f), sy(-0.45f), ppu, 1, 0.9f);
        DrawAsset(sheet, assets["hand"], sx(-1.6f), sy(-1.3f), ppu);
    }
    {  // a heart rising from a dog, and a puff where one landed
        DrawAsset(sheet, assets["heart"], sx(1.0f), sy(2.3f), ppu * 1.1f);
        DrawAsset(sheet, assets["puff"], sx(-0.4f), sy(-2.1f), ppu * 0.8f, 0, {255, 255, 255, 200});
    }
    // The buttons are placed in screen pixels at scale 1, without sx and sy, and drawn last so
    // they lie over the scene.
    DrawAsset(sheet, assets["button_options"], 110, 120, 1);
    DrawAsset(sheet, assets["button_reset"], 280, 120, 1);
    DrawAsset(sheet, assets["button_hint"], 970, 120, 1);
    DrawAsset(sheet, assets["hint_badge"], 1025, 70, 1);
    sheet.Save(out);
}

// The start screen, the mode choice and a level page, side by side at half size.
void MenuMock(const Assets& assets, const fs::path& out) {
    // Three screens of 540 x 960, each half of 1080 x 1920 in both directions.
    Sheet sheet(1620, 960, {0, 0, 0, 255});
    const float k = 0.5f;
    for (int screen = 0; screen < 3; ++screen) {
        const float ox = screen * 540.0f;
        // 216 pixels are four units at 54 pixels per unit, the same step as in GameMock. The last
        // column is placed on the screen's right edge; what spills over is covered by the next
        // screen's wallpaper, as the screens are drawn from left to right.
        for (float x = 0; x < 540; x += 216)
            for (float y = 0; y < 960; y += 216)
                DrawAsset(sheet, assets["wallpaper"], ox + x + 108, y + 108, 54);
        if (screen == 0) {
            DrawAsset(sheet, assets["logo"], ox + 270, 260, k * 0.95f);
            DrawAsset(sheet, assets["button_wide_green"], ox + 270, 600, k);
            DrawAsset(sheet, assets["button_sound_on"], ox + 200, 760, k);
            DrawAsset(sheet, assets["button_options"], ox + 340, 760, k);
        } else if (screen == 1) {
            DrawAsset(sheet, assets["ribbon"], ox + 270, 140, k);
            DrawAsset(sheet, assets["button_wide_green"], ox + 270, 330, k);
            DrawAsset(sheet, assets["button_wide_orange"], ox + 270, 460, k);
            DrawAsset(sheet, assets["button_wide_purple"], ox + 270, 590, k);
            DrawAsset(sheet, assets["button_back"], ox + 80, 880, k);
        } else {
            DrawAsset(sheet, assets["panel_card"], ox + 270, 470, k * 3.2f);
            DrawAsset(sheet, assets["ribbon"], ox + 270, 250, k);
            for (int i = 0; i < 12; ++i) {
                const char* face = i < 7 ? "level_won" : i == 7 ? "level_next" : "level_locked";
                // Twelve buttons in three columns and four rows. Button 7, the next level, is in
                // column 1 of row 2, at x = ox + 270 and y = 580.
                DrawAsset(sheet, assets[face], ox + 150 + (i % 3) * 120, 360 + (i / 3) * 110, k);
            }
            DrawAsset(sheet, assets["button_back"], ox + 80, 880, k);
            DrawAsset(sheet, assets["button_next"], ox + 460, 880, k);
        }
    }
    sheet.Save(out);
}
}  // namespace

int main(int argc, char** argv) {
    // Has to come before SDL_Init, which picks the video driver. With the dummy driver the program
    // runs on a machine without a display.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    IMG_Init(IMG_INIT_PNG);
    const fs::path out = argc > 1 ? fs::path(argv[1]) : fs::path("build/artsheet");
    int status = 0;
    try {
        fs::create_directories(out);
        std::vector<int> all;
        for (int k = 0; k < dogbed::kPieceKindCount; ++k) all.push_back(k);
        // Each sheet is saved before the next begins, so an exception later on leaves the finished
        // ones in the folder.
        DogsLarge(out / "dogs.png", all, 96, 5);
        DogsLarge(out / "dogs_colour_blind.png", all, 96, 5, true);
        // A closer look at a few kinds, chosen with DOGBED_ARTSHEET_DETAIL="1,5,13".
        if (const char* detail = std::getenv("DOGBED_ARTSHEET_DETAIL")) {
            std::vector<int> some;
            std::stringstream list(detail);
            // std::stoi throws on an item that is not a number, and on an empty one as in "1,,5".
            // That ends the run before the sheets that follow.
            for (std::string item; std::getline(list, item, ',');) some.push_back(std::stoi(item));
            DogsLarge(out / "dogs_detail.png", some, 110, 2);
        }
        DogsTurns(out / "dogs_turns.png");
        DogSprites(out / "dog_sprites.png");
        // The path is fixed when the program is built, so the art is read from that source tree,
        // whatever the working folder. Only the default output folder depends on it.
        const Assets assets(fs::path(DOGBED_SOURCE_DIR) / "assets" / "art");
        AssetSheet(assets, out / "assets.png");
        GameMock(assets, out / "game_mock.png");
        MenuMock(assets, out / "menu_mock.png");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "artsheet: %s\n", e.what());
        status = 1;
    }
    // Sheets and textures live inside the calls within the try block, so they are destroyed before
    // SDL shuts down, after an exception too.
    IMG_Quit();
    SDL_Quit();
    return status;
}
