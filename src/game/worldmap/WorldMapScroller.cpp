#include "game/worldmap/WorldMapScroller.hpp"

#include <algorithm>

#include "engine/math/Mathf.hpp"
#include "engine/scene/Time.hpp"
#include "engine/scene/Transform.hpp"
#include "game/core/CameraManager.hpp"
#include "game/core/GM.hpp"
#include "game/core/QuorMath.hpp"

namespace pk {

float WorldMapScroller::Ease(float from, float to, float t) {
    const float at = QuorMath::RoundToPixel(from);
    const float aim = QuorMath::RoundToPixel(to);
    const float eased = QuorMath::RoundToPixel(Mathf::Lerp(from, to, t));
    // Near the aim the eased step is under half a pixel and would round back to where the layer
    // is: it then moves the last pixels one at a time, so it always arrives.
    if (eased != at || at == aim) return eased;
    const float pixel = 1.f / QuorMath::PixelsPerUnit;
    return QuorMath::RoundToPixel(aim > at ? at + pixel : at - pixel);
}

void WorldMapScroller::DragBy(float dx) {
    const float x = container ? container->transform().localPosition.x : 0.f;
    // A drag towards a side the map already reaches is ignored.
    if ((dx > 0.f && x < bound) || (dx < 0.f && x > -bound)) target.x += dx * mult;
}

void WorldMapScroller::OnDrag(const PointerEventData& e) {
    QuorInteractable::OnDrag(e);
    // Screen pixels to map units, so the map follows the finger whatever the window's size.
    float units = e.delta.x / QuorMath::PixelsPerUnit;
    if (CameraManager* cam = GM::Cam()) {
        const Vec3 a = cam->ScreenToWorldPoint({0.f, 0.f, 0.f});
        const Vec3 b = cam->ScreenToWorldPoint({e.delta.x, 0.f, 0.f});
        units = b.x - a.x;
    }
    DragBy(units);
}

void WorldMapScroller::Update() {
    target.x = Mathf::Clamp(target.x, -bound, bound);
    const float t = std::min(speed * Time::deltaTime(), 1.f);
    for (std::size_t i = 0; i < paralax.size(); ++i) {
        GameObject* layer = paralax[i].get();
        if (!layer) continue;
        const float m = i < paralaxMultiples.size() ? paralaxMultiples[i] : 1.f;
        Transform& tr = layer->transform();
        const Vec3 p = tr.localPosition;
        tr.localPosition = {Ease(p.x, target.x * m, t), Ease(p.y, target.y * m, t), p.z};
    }
}

}  // namespace pk
