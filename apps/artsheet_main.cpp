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
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "pieces/PieceKinds.h"
#include "scenes/DogArt.h"

namespace fs = std::filesystem;
using dogbed::DogArt;
using dogbed::DogCell;
using dogbed::DogSprite;
using dogbed::DogSvg;

namespace {

struct Rgba {
    Uint8 r, g, b, a;
};

// A software canvas that SDL's renderer draws into, saved as PNG at the end.
class Sheet {
  public:
    Sheet(int w, int h, Rgba background) : w_(w), h_(h) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (!surface_) throw std::runtime_error(SDL_GetError());
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        if (!renderer_) throw std::runtime_error(SDL_GetError());
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, background.r, background.g, background.b, background.a);
        SDL_RenderClear(renderer_);
    }
    ~Sheet() {
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }
    Sheet(const Sheet&) = delete;
    Sheet& operator=(const Sheet&) = delete;

    SDL_Renderer* R() const { return renderer_; }
    int W() const { return w_; }
    int H() const { return h_; }

    void Rect(float x, float y, float w, float h, Rgba c, bool filled) {
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        const SDL_FRect rect{x, y, w, h};
        if (filled)
            SDL_RenderFillRectF(renderer_, &rect);
        else
            SDL_RenderDrawRectF(renderer_, &rect);
    }

    void Save(const fs::path& file) {
        SDL_RenderPresent(renderer_);
        if (IMG_SavePNG(surface_, file.string().c_str()) != 0) throw std::runtime_error(IMG_GetError());
        std::printf("wrote %s (%dx%d)\n", file.string().c_str(), w_, h_);
    }

  private:
    int w_, h_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

using Texture = std::unique_ptr<SDL_Texture, void (*)(SDL_Texture*)>;

// Rasterises SVG text at the given size, exactly the way the game will.
Texture FromSvg(SDL_Renderer* r, const std::string& svg, int w, int h) {
    SDL_RWops* src = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    SDL_Surface* s = IMG_LoadSizedSVG_RW(src, w, h);
    SDL_RWclose(src);
    if (!s) throw std::runtime_error(std::string("SVG did not rasterise: ") + IMG_GetError());
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    SDL_FreeSurface(s);
    if (!t) throw std::runtime_error(SDL_GetError());
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return Texture(t, SDL_DestroyTexture);
}

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<DogCell> KindCells(int kind) {
    std::vector<DogCell> cells;
    for (const glm::ivec2& c : dogbed::PieceKindCells(kind)) cells.push_back({c.x, c.y});
    return cells;
}

DogCell Turned(DogCell c, int turns) {
    for (int i = 0; i < turns; ++i) c = {c.y, -c.x};
    return c;
}

// Draws one sprite of a dog so that its reference point lands on (ox, oy), turned clockwise by quarter turns,
// the way the game's renderer will place it.
void DrawDog(Sheet& sheet, const DogSvg& d, float ox, float oy, float ppu, int turns, float scale = 1,
             Rgba tint = {255, 255, 255, 255}) {
    const float w = d.widthUnits * ppu * scale, h = d.heightUnits * ppu * scale;
    Texture t = FromSvg(sheet.R(), d.svg, static_cast<int>(std::lround(d.widthUnits * ppu)),
                        static_cast<int>(std::lround(d.heightUnits * ppu)));
    SDL_SetTextureColorMod(t.get(), tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(t.get(), tint.a);
    const SDL_FRect dst{ox - d.pivotX * w, oy - d.pivotY * h, w, h};
    const SDL_FPoint centre{d.pivotX * w, d.pivotY * h};
    SDL_RenderCopyExF(sheet.R(), t.get(), nullptr, &dst, 90.0 * turns, &centre, SDL_FLIP_NONE);
}

void DrawCells(Sheet& sheet, const std::vector<DogCell>& cells, float ox, float oy, float ppu, int turns,
               Rgba colour) {
    for (DogCell c : cells) {
        const DogCell t = Turned(c, turns);
        sheet.Rect(ox + (t.x - 0.5f) * ppu, oy - (t.y + 0.5f) * ppu, ppu, ppu, colour, false);
    }
}

// Every kind in its template turn, large, over its cell grid: for judging the drawings.
void DogsLarge(const fs::path& out, const std::vector<int>& kinds, float ppu, int perRow) {
    const int slot = static_cast<int>(ppu * 4.6f);
    const int rows = (static_cast<int>(kinds.size()) + perRow - 1) / perRow;
    Sheet sheet(perRow * slot, rows * slot, {250, 236, 214, 255});
    for (size_t i = 0; i < kinds.size(); ++i) {
        const int k = kinds[i];
        const auto cells = KindCells(k);
        const DogArt art(cells, k);
        int minX = 99, maxX = -99, minY = 99, maxY = -99;
        for (DogCell c : cells) {
            minX = std::min(minX, c.x), maxX = std::max(maxX, c.x);
            minY = std::min(minY, c.y), maxY = std::max(maxY, c.y);
        }
        const float cx = (i % perRow) * slot + slot / 2.0f, cy = (i / perRow) * slot + slot / 2.0f;
        const float ox = cx - (minX + maxX) * 0.5f * ppu, oy = cy + (minY + maxY) * 0.5f * ppu;
        DrawCells(sheet, cells, ox, oy, ppu, 0, {200, 170, 140, 255});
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
        const DogSvg body = art.Sprite(DogSprite::Body);
        for (int turn = 0; turn < 4; ++turn) {
            const int col = (k % kindsPerRow) * 4 + turn;
            const float ox = col * slot + slot / 2.0f, oy = (k / kindsPerRow) * slot + slot / 2.0f;
            sheet.Rect(col * slot + 1.0f, (k / kindsPerRow) * slot + 1.0f, slot - 2.0f, slot - 2.0f,
                       {235, 215, 190, 255}, false);
            DrawDog(sheet, body, ox, oy, ppu, turn);
            DrawCells(sheet, cells, ox, oy, ppu, turn, {120, 60, 200, 200});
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
        const auto origin = [&](int col) {
            const float cx = col * slot + slot / 2.0f, cy = row * slot + slot / 2.0f;
            return std::pair{cx - (minX + maxX) * 0.5f * ppu, cy + (minY + maxY) * 0.5f * ppu};
        };
        const DogSprite order[] = {DogSprite::Body, DogSprite::Hint, DogSprite::Highlight, DogSprite::Shadow,
                                   DogSprite::Edge};
        for (int col = 0; col < 5; ++col) {
            const auto [ox, oy] = origin(col);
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

}  // namespace

int main(int argc, char** argv) {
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
        DogsLarge(out / "dogs.png", all, 96, 5);
        // A closer look at a few kinds, chosen with DOGBED_ARTSHEET_DETAIL="1,5,13".
        if (const char* detail = std::getenv("DOGBED_ARTSHEET_DETAIL")) {
            std::vector<int> some;
            std::stringstream list(detail);
            for (std::string item; std::getline(list, item, ',');) some.push_back(std::stoi(item));
            DogsLarge(out / "dogs_detail.png", some, 110, 2);
        }
        DogsTurns(out / "dogs_turns.png");
        DogSprites(out / "dog_sprites.png");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "artsheet: %s\n", e.what());
        status = 1;
    }
    IMG_Quit();
    SDL_Quit();
    return status;
}
