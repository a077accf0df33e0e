#include "game/run/TransitionMask.hpp"

#include <algorithm>

#include "engine/render/SpriteRenderer.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Transform.hpp"

namespace pk {

namespace {
// Far enough past the shape to cover any screen, portrait or landscape, from any shape size.
constexpr float kBandReach = 20.f;
}  // namespace

void TransitionMask::Init(SpriteRenderer* shapeRenderer, SpriteRenderer* darkScreen) {
    shape = shapeRenderer;
    dark = darkScreen;
    if (!shape || !shape->sprite) return;
    leaf_ = shape->sprite;
    // The shape's negative: opaque where the shape is clear, clear where it is drawn.
    const Sprite& s = *leaf_;
    auto img = std::make_shared<Image>(s.width, s.height);
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            std::uint8_t* to = img->At(x, y);
            const std::uint8_t* from = s.sheet ? s.sheet->At(s.x + x, s.y + y) : nullptr;
            to[0] = to[1] = to[2] = 255;
            to[3] = static_cast<std::uint8_t>(255 - (from ? from[3] : 0));
        }
    negative_ = std::make_unique<Sprite>(s);
    negative_->name = s.name + "_negative";
    negative_->sheet = img;
    negative_->x = negative_->y = 0;
    // The bands are a plain white square tinted with the dark's colour, as the shape and its
    // negative are, so the three meet in one colour.
    auto white = std::make_shared<Image>(4, 4);
    for (std::uint8_t& p : white->pixels) p = 255;
    square_ = std::make_unique<Sprite>();
    square_->name = "transition_band";
    square_->sheet = white;
    square_->width = square_->height = 4;
    for (int i = 0; i < 4; ++i) {
        GameObject* o = scene().CreateObject("DarkBand", gameObject());
        auto* r = o->AddComponent<SpriteRenderer>();
        r->sprite = square_.get();
        r->sortingOrder = shape->sortingOrder;
        r->layer = shape->layer;
        bands_[i] = r;
    }
    if (dark) dark->SetEnabled(false);  // its look is carried by the shape and the bands
    Apply();
}

void TransitionMask::SetInside(bool inside) {
    inside_ = inside;
    Apply();
}

bool TransitionMask::Drawn() const {
    return shape && shape->enabled();
}

void TransitionMask::LateUpdate() {
    Apply();
}

void TransitionMask::Apply() {
    if (!shape || !leaf_) return;
    const Transform& t = shape->transform();
    const float scale = std::max(t.localScale.x, t.localScale.y);
    const bool open = !inside_ && scale >= openScale;
    const bool none = inside_ && scale <= 0.f;
    const bool drawn = !open && !none;
    const Color c = dark ? dark->color : Color{0.f, 0.f, 0.f, 1.f};
    shape->SetEnabled(drawn);
    shape->sprite = inside_ ? leaf_ : negative_.get();
    shape->color = c;
    // The bands frame the shape's box, which sits around the shape's pivot.
    const Vec2 size = shape->DrawnSize() * scale;
    const Vec2 pivot{leaf_->pivot.x, leaf_->pivot.y};
    const Vec3 at = t.localPosition;
    // A pixel inside the box's edge, so no seam opens between a band and the negative (the
    // shape's art keeps a clear margin, so this covers nothing of the shape itself).
    const float left = at.x - pivot.x * size.x + 0.01f, right = left + size.x - 0.02f;
    const float bottom = at.y - pivot.y * size.y + 0.01f, top = bottom + size.y - 0.02f;
    const struct {
        float x0, y0, x1, y1;
    } boxes[4] = {
        {left - kBandReach, bottom - kBandReach, left, top + kBandReach},    // left
        {right, bottom - kBandReach, right + kBandReach, top + kBandReach},  // right
        {left, top, right, top + kBandReach},                                // above
        {left, bottom - kBandReach, right, bottom},                          // below
    };
    for (int i = 0; i < 4; ++i) {
        SpriteRenderer* b = bands_[i];
        if (!b) continue;
        b->SetEnabled(drawn && !inside_);
        b->color = c;
        b->size = {boxes[i].x1 - boxes[i].x0, boxes[i].y1 - boxes[i].y0};
        const Vec2 p = b->sprite ? b->sprite->pivot : Vec2{0.5f, 0.5f};
        b->transform().localPosition = {boxes[i].x0 + p.x * b->size.x,
                                        boxes[i].y0 + p.y * b->size.y, at.z};
    }
}

}  // namespace pk
