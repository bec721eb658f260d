// Comparing two frames' drawing lists, and merging the changed areas.
#include "engine/DrawList.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_map>

namespace dogbed {
namespace {

// More separate areas than this cost more in passes over the list than they save in pixels.
constexpr size_t kMaxAreas = 8;
// Changes over more of the screen than this are drawn as one full frame.
constexpr double kFullFrameShare = 0.6;

uint64_t Mix(uint64_t h, const void* data, size_t size) {
    // FNV-1a: quick, and good enough to tell commands apart.
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    return h;
}

int64_t Area(const PixelRect& r) {
    return r.area();
}

// Whether drawing a and b as one area costs about as much as drawing them apart.
bool WorthMerging(const PixelRect& a, const PixelRect& b) {
    if (Intersects(a, b)) return true;
    return Area(Union(a, b)) * 4 <= (Area(a) + Area(b)) * 5;
}

}  // namespace

bool Intersects(const PixelRect& a, const PixelRect& b) {
    return !Intersection(a, b).empty();
}

PixelRect Intersection(const PixelRect& a, const PixelRect& b) {
    if (a.empty() || b.empty()) return {};
    int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    if (x1 <= x0 || y1 <= y0) return {};
    return PixelRect{x0, y0, x1 - x0, y1 - y0};
}

PixelRect Union(const PixelRect& a, const PixelRect& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return PixelRect{x0, y0, x1 - x0, y1 - y0};
}

void DrawList::Add(DrawCommand c) {
    uint64_t h = 14695981039346656037ull;
    h = Mix(h, &c.kind, sizeof c.kind);
    h = Mix(h, &c.texture, sizeof c.texture);
    h = Mix(h, &c.color, sizeof c.color);
    if (c.kind == DrawCommand::Kind::Quad) {
        h = Mix(h, c.corners, sizeof c.corners);
    } else {
        h = Mix(h, &c.target, sizeof c.target);
        if (c.kind == DrawCommand::Kind::Copy) {
            h = Mix(h, &c.source, sizeof c.source);
            h = Mix(h, &c.flip, sizeof c.flip);
            h = Mix(h, &c.opaque, sizeof c.opaque);
        }
    }
    c.hash = h;
    commands_.push_back(c);
}

std::vector<PixelRect> DrawList::Changes(const DrawList& before, const DrawList& now, PixelRect screen,
                                         bool aboveBackdrops) {
    const size_t firstBefore =
        aboveBackdrops ? std::min(before.backdrop_.commands, before.commands_.size()) : 0;
    const size_t firstNow = aboveBackdrops ? std::min(now.backdrop_.commands, now.commands_.size()) : 0;
    std::vector<PixelRect> changed;
    auto mark = [&](const PixelRect& r) {
        PixelRect clipped = Intersection(r, screen);
        if (!clipped.empty()) changed.push_back(clipped);
    };
    // Each command of the frame before, found by its hash, in order.
    std::unordered_map<uint64_t, std::vector<size_t>> earlier;
    earlier.reserve(before.commands_.size());
    for (size_t i = firstBefore; i < before.commands_.size(); ++i)
        earlier[before.commands_[i].hash].push_back(i);
    std::unordered_map<uint64_t, size_t> taken;
    std::vector<bool> matched(before.commands_.size(), false);
    size_t last = 0;
    bool any = false;
    for (size_t k = firstNow; k < now.commands_.size(); ++k) {
        const DrawCommand& c = now.commands_[k];
        auto it = earlier.find(c.hash);
        size_t& next = taken[c.hash];
        if (it == earlier.end() || next >= it->second.size()) {
            mark(c.bounds);
            continue;
        }
        size_t j = it->second[next++];
        matched[j] = true;
        // The same drawing, but now over something it was under: its area changes.
        if (any && j < last) {
            mark(c.bounds);
        } else {
            last = j;
            any = true;
        }
    }
    for (size_t j = firstBefore; j < before.commands_.size(); ++j) {
        if (!matched[j]) mark(before.commands_[j].bounds);
    }
    changed = MergeRects(std::move(changed));
    int64_t total = 0;
    for (const PixelRect& r : changed) total += Area(r);
    if (static_cast<double>(total) > kFullFrameShare * static_cast<double>(Area(screen))) return {screen};
    return changed;
}

std::vector<PixelRect> MergeRects(std::vector<PixelRect> rects) {
    rects.erase(std::remove_if(rects.begin(), rects.end(), [](const PixelRect& r) { return r.empty(); }),
                rects.end());
    bool merged = true;
    while (merged) {
        merged = false;
        for (size_t i = 0; i < rects.size() && !merged; ++i) {
            for (size_t j = i + 1; j < rects.size(); ++j) {
                if (!WorthMerging(rects[i], rects[j])) continue;
                rects[i] = Union(rects[i], rects[j]);
                rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
                merged = true;
                break;
            }
        }
    }
    // Still too many: join the pair that grows least, until few enough (joined areas may overlap others
    // again, so those are merged too).
    while (rects.size() > kMaxAreas) {
        size_t bi = 0, bj = 1;
        int64_t best = INT64_MAX;
        for (size_t i = 0; i < rects.size(); ++i) {
            for (size_t j = i + 1; j < rects.size(); ++j) {
                int64_t growth = Area(Union(rects[i], rects[j])) - Area(rects[i]) - Area(rects[j]);
                if (growth < best) {
                    best = growth;
                    bi = i;
                    bj = j;
                }
            }
        }
        rects[bi] = Union(rects[bi], rects[bj]);
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bj));
        return MergeRects(std::move(rects));
    }
    return rects;
}

}  // namespace dogbed
