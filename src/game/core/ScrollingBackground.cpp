/*
 * Scrolls a picture by moving the left tile and placing the right one a picture's width after it.
 */
#include "game/core/ScrollingBackground.hpp"

#include "engine/assets/Sprite.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Time.hpp"

namespace pk {

void ScrollingBackground::Start() {
    // At 100 pixels per unit, 512 pixels give 5.12 units.
    if (sprite) spriteLength = static_cast<float>(sprite->width) * 0.01f;
    if (leftSprite) leftSprite->sprite = sprite;
    if (rightSprite) rightSprite->sprite = sprite;
}

void ScrollingBackground::Update() {
    if (!leftSprite || !rightSprite) return;
    Transform& left = leftSprite->transform();
    // Adding the length rather than resetting to zero keeps the overshoot: with length 5.12, -5.13
    // becomes about -0.01.
    if (left.localPosition.x < -spriteLength) left.localPosition.x += spriteLength;
    left.localPosition.x -= speed * Time::deltaTime();
    rightSprite->transform().localPosition = left.localPosition + Vec3(spriteLength, 0.f, 0.f);
}

}  // namespace pk
