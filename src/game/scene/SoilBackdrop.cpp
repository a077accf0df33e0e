#include "game/scene/SoilBackdrop.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/render/Camera.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"
#include "game/core/ContentLevel.hpp"
#include "game/core/GM.hpp"
#include "game/level/LevelManager.hpp"
#include "game/level/LevelSlice.hpp"
#include "game/level/ObstacleManager.hpp"
#include "game/level/SoilParts.hpp"

namespace pk {

namespace {
constexpr float kInf = std::numeric_limits<float>::infinity();
// Row counts are whole numbers up to float noise; this keeps an edge that sits on a row line
// from taking one more row.
constexpr float kEps = 1e-3f;
// A view wider than this many columns (of 2.7 units each) shows only the middle ones.
constexpr int kMaxColumns = 16;
}  // namespace

float SoilBackdrop::BandTop(int i) const {
    const std::vector<SoilBand>& shown = Shown();
    float y = ShownTop();
    for (int k = 0; k < i && k < static_cast<int>(shown.size()); ++k) y -= shown[k].height;
    return y;
}

int SoilBackdrop::BandAt(float y) const {
    const std::vector<SoilBand>& shown = Shown();
    float t = ShownTop();
    if (shown.empty() || y > t) return -1;
    for (std::size_t i = 0; i + 1 < shown.size(); ++i) {
        t -= shown[i].height;
        if (y > t) return static_cast<int>(i);
    }
    return static_cast<int>(shown.size()) - 1;
}

const Sprite* SoilBackdrop::TileAt(int band, int row, int col) const {
    if (band < 0 || band >= static_cast<int>(parts_.size())) return nullptr;
    return SoilPartAt(parts_[band].bkg, parts_[band].firstRow + row + col);
}

const Sprite* SoilBackdrop::WallAt(int band, int row) const {
    if (band < 0 || band >= static_cast<int>(parts_.size())) return nullptr;
    return SoilPartAt(parts_[band].border, parts_[band].firstRow + row);
}

bool SoilBackdrop::FollowLevel() {
    // Gathered into scratch lists kept from frame to frame, so a frame allocates nothing.
    std::vector<const void*>& slices = scratchSlices_;
    std::vector<SoilBand>& levelBands = scratchBands_;
    slices.clear();
    levelBands.clear();
    float levelTop = 0.f;
    const LevelManager* level = followLevel ? GM::Find<LevelManager>() : nullptr;
    if (level) {
        for (const Ref<LevelSlice>& ref : level->levelSlices) {
            const LevelSlice* slice = ref.get();
            // A slice gone (the run's objects cleared) or not dressed: no level to follow.
            if (!slice || !slice->soilData || !slice->soilData->bkg.get() ||
                !slice->obstacleManager) {
                slices.clear();
                levelBands.clear();
                break;
            }
            const ObstacleManager::Bounds& b = slice->obstacleManager->levelBounds;
            if (slices.empty()) levelTop = slice->transform().position().y + b.top;
            // The soil too: a new level's slices may stand where the last one's did.
            slices.push_back(slice);
            slices.push_back(slice->soilData);
            levelBands.push_back(
                {slice->soilData->bkg.get(), slice->soilData->border.get(), b.top - b.bottom});
        }
    }
    if (built_ && slices == levelSlices_) return false;
    levelSlices_.swap(slices);
    levelBands_.swap(levelBands);
    levelTop_ = levelTop;
    following_ = !levelBands_.empty();
    return true;
}

void SoilBackdrop::Build() {
    built_ = true;
    parts_.clear();
    tops_.clear();
    const std::vector<SoilBand>& shown = Shown();
    float y = ShownTop();
    int row = 0;
    for (const SoilBand& band : shown) {
        tops_.push_back(y);
        y -= band.height;
        Parts p;
        p.bkg = SoilParts(band.bkg);
        p.border = SoilParts(band.border);
        p.firstRow = row;
        if (band.bkg && band.bkg->worldSize().y > 0.f)
            row += static_cast<int>(std::lround(band.height / band.bkg->worldSize().y));
        parts_.push_back(std::move(p));
    }
    tops_.push_back(-kInf);
}

SpriteRenderer* SoilBackdrop::Piece(std::vector<SpriteRenderer*>& pool, std::size_t& used,
                                    int order) {
    if (used == pool.size()) {
        auto* r = scene()
                      .CreateObject(&pool == &tiles_ ? "SoilTile" : "SoilWall", gameObject())
                      ->AddComponent<SpriteRenderer>();
        r->layer = layer;
        pool.push_back(r);
    }
    SpriteRenderer* r = pool[used++];
    r->sortingOrder = order;
    r->SetEnabled(true);
    return r;
}

void SoilBackdrop::Fit() {
    if (FollowLevel() || parts_.size() != Shown().size()) Build();
    const std::vector<SoilBand>& shown = Shown();
    std::size_t tilesUsed = 0, wallsUsed = 0;
    Camera* cam = view ? view.get() : Camera::main();
    if (cam) {
        const Vec2 viewSize = cam->viewSize();
        const Vec3 at = cam->transform().position();
        const float viewBottom = at.y - viewSize.y * 0.5f, viewTop = at.y + viewSize.y * 0.5f;
        const float viewLeft = at.x - viewSize.x * 0.5f, viewRight = at.x + viewSize.x * 0.5f;

        // Puts a picture with its bottom left corner at (x0, y0), at its own size.
        auto place = [](SpriteRenderer* r, const Sprite* s, bool flip, float x0, float y0) {
            r->sprite = s;
            r->flipX = flip;
            const Vec2 size = s->worldSize();
            r->size = size;
            // A mirrored sprite hangs from its pivot mirrored alike.
            const float px = flip ? 1.f - s->pivot.x : s->pivot.x;
            const Vec3 pos = r->transform().position();
            r->transform().SetPosition({x0 + px * size.x, y0 + s->pivot.y * size.y, pos.z});
        };

        for (std::size_t i = 0; i < shown.size(); ++i) {
            const SoilBand& band = shown[i];
            const float bandTop = tops_[i];
            // The last band has no bottom; every other one is as tall as its authored height.
            const float bandBottom = i + 1 == shown.size() ? -kInf : tops_[i + 1];
            const float lo = std::max(bandBottom, viewBottom), hi = std::min(bandTop, viewTop);
            if (!band.bkg || lo >= hi) continue;

            // Whole rows counted down from the band's top, reaching past the view's edges.
            const Vec2 tile = band.bkg->worldSize();
            if (tile.x <= 0.f || tile.y <= 0.f) continue;
            const int rowFrom = static_cast<int>(std::floor((bandTop - hi) / tile.y + kEps));
            const int rowTo = static_cast<int>(std::ceil((bandTop - lo) / tile.y - kEps));
            // Columns counted from the left wall. The earth goes on beyond the walls, for a
            // view wider than the column (a landscape screen).
            int colFrom = static_cast<int>(std::floor((viewLeft - left) / tile.x + kEps));
            int colTo = static_cast<int>(std::ceil((viewRight - left) / tile.x - kEps));
            if (colTo - colFrom > kMaxColumns) {
                colFrom = (colFrom + colTo - kMaxColumns) / 2;
                colTo = colFrom + kMaxColumns;
            }
            for (int r = std::max(rowFrom, 0); r < rowTo; ++r) {
                // Row edges counted from the band's top; the band's last row ends on the very
                // number the next band starts at, so the two meet on one pixel row.
                float y0 = bandTop - static_cast<float>(r + 1) * tile.y;
                if (r + 1 == rowTo && std::fabs(y0 - bandBottom) < kEps * tile.y) y0 = bandBottom;
                for (int c = colFrom; c < colTo; ++c)
                    if (const Sprite* s = TileAt(static_cast<int>(i), r, c))
                        place(Piece(tiles_, tilesUsed, sortingOrder), s, false,
                              left + static_cast<float>(c) * tile.x, y0);
                if (const Sprite* w = WallAt(static_cast<int>(i), r)) {
                    place(Piece(walls_, wallsUsed, sortingOrder + 1), w, false, left, y0);
                    place(Piece(walls_, wallsUsed, sortingOrder + 1), w, true,
                          right - w->worldSize().x, y0);
                }
            }
        }
    }
    for (std::size_t k = tilesUsed; k < tiles_.size(); ++k) tiles_[k]->SetEnabled(false);
    for (std::size_t k = wallsUsed; k < walls_.size(); ++k) walls_[k]->SetEnabled(false);
}

void SoilBackdrop::LateUpdate() {
    Fit();
}

}  // namespace pk
