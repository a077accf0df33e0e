#pragma once

#include <vector>

#include "engine/math/Vec.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Ref.hpp"
#include "game/ui/QuorInteractable.hpp"

namespace pk {

// Scrolls the world map sideways by dragging. A drag moves the point aimed at; every frame the
// layers ease towards it, each by its own factor (the far ones less), snapped to whole pixels.
class WorldMapScroller : public QuorInteractable {
  public:
    Ref<GameObject> container;  // the layer whose local x limits dragging
    std::vector<Ref<GameObject>> paralax;
    std::vector<float> paralaxMultiples;
    float bound = 0.f;  // the scroll limit on either side
    float mult = 1.f;   // drag distance to scroll distance
    Vec3 target;
    float speed = 6.f;  // easing rate of the layers, per second

    // dx: the pointer's sideways movement since the last drag event, in scroll units.
    void DragBy(float dx);
    void OnDrag(const PointerEventData& e) override;

    // One frame of a layer's easing along one axis, in whole pixels.
    static float Ease(float from, float to, float t);

  protected:
    void Update() override;
};

}  // namespace pk
