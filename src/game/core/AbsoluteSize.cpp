/*
 * Measures the picture's width in world units on each update and writes it to the sprite, keeping
 * the height.
 */
#include "game/core/AbsoluteSize.hpp"

#include "engine/render/SpriteRenderer.hpp"
#include "game/core/CameraManager.hpp"
#include "game/core/GM.hpp"
#include "game/core/QuorMath.hpp"

namespace pk {

void AbsoluteSize::Update() {
    CameraManager* cm = GM::Cam();
    if (!cm || !spriteRenderer) return;
    // The picture's width, bars beside it excluded.
    const Vec2 l = cm->PictureToScreen({0.f, 0.f}), r = cm->PictureToScreen({1.f, 1.f});
    // Subtracting two world points cancels the camera's position. The spacing comes off after the
    // rounding.
    float width = QuorMath::RoundToPixel(cm->ScreenToWorldPoint({r.x, r.y, 0.f}).x -
                                         cm->ScreenToWorldPoint({l.x, l.y, 0.f}).x);
    spriteRenderer->size = {width - spacing, spriteRenderer->size.y};
}

}  // namespace pk
