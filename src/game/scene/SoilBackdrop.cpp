#include "game/scene/SoilBackdrop.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/render/Camera.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"

namespace pk {

namespace {
constexpr float kInf = std::numeric_limits<float>::infinity();
// Tile counts are whole numbers up to float noise; this keeps an edge that sits on a tile line
// from taking one more row.
constexpr float kEps = 1e-3f;
}  // namespace

float SoilBackdrop::BandTop(int i) const {
    float y = top;
    for (int k = 0; k < i && k < static_cast<int>(bands.size()); ++k) y -= bands[k].height;
    return y;
}

int SoilBackdrop::BandAt(float y) const {
    if (bands.empty() || y > top) return -1;
    float t = top;
    for (std::size_t i = 0; i + 1 < bands.size(); ++i) {
        t -= bands[i].height;
        if (y > t) return static_cast<int>(i);
    }
    return static_cast<int>(bands.size()) - 1;
}

void SoilBackdrop::Build() {
    for (Pieces& p : pieces_)
        for (SpriteRenderer* r : {p.bkg, p.leftWall, p.rightWall})
            if (r) r->gameObject()->SetActive(false);
    pieces_.clear();
    tops_.clear();
    float y = top;
    for (std::size_t i = 0; i < bands.size(); ++i) {
        tops_.push_back(y);
        y -= bands[i].height;
        const SoilBand& band = bands[i];
        const std::string name = band.bkg ? band.bkg->name : "soil";
        auto piece = [&](const std::string& n, const Sprite* s, int order) -> SpriteRenderer* {
            if (!s) return nullptr;
            auto* r = scene().CreateObject(n, gameObject())->AddComponent<SpriteRenderer>();
            r->sprite = s;
            r->tiled = true;
            r->sortingOrder = order;
            r->layer = layer;
            return r;
        };
        Pieces p;
        p.bkg = piece(name, band.bkg, sortingOrder);
        p.leftWall = piece(name + "_wall_left", band.border, sortingOrder + 1);
        if ((p.rightWall = piece(name + "_wall_right", band.border, sortingOrder + 1)))
            p.rightWall->flipX = true;
        pieces_.push_back(p);
    }
    tops_.push_back(-kInf);
}

void SoilBackdrop::Fit() {
    if (pieces_.size() != bands.size()) Build();
    Camera* cam = view ? view.get() : Camera::main();
    if (!cam) return;
    const Vec2 viewSize = cam->viewSize();
    const Vec3 at = cam->transform().position();
    const float viewBottom = at.y - viewSize.y * 0.5f, viewTop = at.y + viewSize.y * 0.5f;
    const float viewLeft = at.x - viewSize.x * 0.5f, viewRight = at.x + viewSize.x * 0.5f;

    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        const Pieces& p = pieces_[i];
        const SoilBand& band = bands[i];
        const float bandTop = tops_[i];
        // The last band has no bottom; every other one is as tall as its authored height.
        const float bandBottom = i + 1 == bands.size() ? -kInf : tops_[i + 1];
        const float lo = std::max(bandBottom, viewBottom), hi = std::min(bandTop, viewTop);
        const bool shown = band.bkg && lo < hi;
        for (SpriteRenderer* r : {p.bkg, p.leftWall, p.rightWall})
            if (r) r->SetEnabled(shown);
        if (!shown) continue;

        // Whole tiles counted down from the band's top, reaching past the view's edges.
        const Vec2 tile = band.bkg->worldSize();
        const float rowsDown = std::floor((bandTop - hi) / tile.y + kEps);
        const float rowsEnd = std::ceil((bandTop - lo) / tile.y - kEps);
        float rectTop = rowsDown <= 0.f ? bandTop : bandTop - rowsDown * tile.y;
        float rectBottom = bandTop - rowsEnd * tile.y;
        // The band's own bottom edge is the next band's top, the very same number, so the two
        // meet on one pixel row whatever the camera's position.
        if (rectBottom <= bandBottom + kEps * tile.y) rectBottom = bandBottom;
        if (rectTop <= rectBottom) continue;

        // Columns counted from the left wall. The earth goes on beyond the walls, for a view
        // wider than the column (a landscape screen).
        const float colsFrom = std::floor((viewLeft - left) / tile.x + kEps);
        const float colsTo = std::ceil((viewRight - left) / tile.x - kEps);
        const float rectLeft = left + colsFrom * tile.x;
        const float rectRight = left + colsTo * tile.x;

        auto place = [](SpriteRenderer* r, float x0, float y0, float w, float h) {
            if (!r) return;
            // A mirrored sprite hangs from its pivot mirrored alike.
            Vec2 pivot = r->sprite->pivot;
            if (r->flipX) pivot.x = 1.f - pivot.x;
            if (r->flipY) pivot.y = 1.f - pivot.y;
            r->size = {w, h};
            Vec3 pos = r->transform().position();
            r->transform().SetPosition({x0 + pivot.x * w, y0 + pivot.y * h, pos.z});
        };
        const float h = rectTop - rectBottom;
        place(p.bkg, rectLeft, rectBottom, rectRight - rectLeft, h);
        if (p.leftWall) {
            const float w = p.leftWall->sprite->worldSize().x;
            place(p.leftWall, left, rectBottom, w, h);
            place(p.rightWall, right - w, rectBottom, w, h);
        }
    }
}

void SoilBackdrop::LateUpdate() {
    Fit();
}

}  // namespace pk
