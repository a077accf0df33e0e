#include "game/core/AbsoluteSize.hpp"

#include "engine/render/Screen.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "game/core/CameraManager.hpp"
#include "game/core/GM.hpp"
#include "game/core/QuorMath.hpp"

namespace pk {

void AbsoluteSize::Update() {
    CameraManager* cm = GM::Cam();
    if (!cm || !spriteRenderer) return;
    float w = static_cast<float>(Screen::width());
    float width = QuorMath::RoundToPixel(cm->ScreenToWorldPoint({w, w, 0.f}).x -
                                         cm->ScreenToWorldPoint({0.f, 0.f, 0.f}).x);
    spriteRenderer->size = {width - spacing, spriteRenderer->size.y};
}

}  // namespace pk
