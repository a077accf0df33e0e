/*
 * Caches the object's collider on waking; rect() asks it for its bounds at each call.
 */
#include "game/ui/UIElement.hpp"

#include "engine/scene/GameObject.hpp"

namespace pk {

void UIElement::Awake() {
    area_ = gameObject()->GetComponent<Collider>();
}

Rect UIElement::rect() const {
    if (Collider* c = area_.get()) return c->bounds();
    Vec2 at = transform().position();
    return Rect{at, at};
}

}  // namespace pk
