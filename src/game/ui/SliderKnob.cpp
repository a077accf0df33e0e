#include "game/ui/SliderKnob.hpp"

#include "engine/math/Mathf.hpp"
#include "game/core/CameraManager.hpp"
#include "game/core/GM.hpp"
#include "game/core/QuorMath.hpp"
#include "game/ui/SliderFloat.hpp"

namespace pk {

namespace {

constexpr Color kFillerIdle{0.5f, 0.5f, 0.5f, 1.f};

// The pointer on the play plane through the screen camera (the dispatcher's own conversion when
// the scene has no camera rig).
Vec3 PointerInWorld(const PointerEventData& e) {
    if (CameraManager* cam = GM::Cam()) return cam->ScreenToWorldPoint(Vec3(e.position));
    return e.worldPosition;
}

}  // namespace

void SliderKnob::Initialize(SliderFloat* s, float xPos) {
    slider = s;
    transform().localPosition.x = xPos;
}

void SliderKnob::OnBeginDrag(const PointerEventData& e) {
    if (SliderFloat* s = slider.get())
        if (s->filler) s->filler->color = Color::White();
    QuorInteractable::OnBeginDrag(e);
}

void SliderKnob::OnDrag(const PointerEventData& e) {
    SliderFloat* s = slider.get();
    if (s) {
        Transform& tr = transform();
        float y = tr.localPosition.y;
        Vec3 world = PointerInWorld(e);
        tr.SetPosition(Vec3(world.x, world.y, -1.f));
        tr.localPosition.x = Mathf::Clamp(tr.localPosition.x, 0.f, s->size);
        tr.localPosition.y = y;
        s->UpdateSize();
        s->SetFillerWidth(tr.localPosition.x);
        // A track with no length has no position along it.
        s->onValueChange(s->size > 0.f ? tr.localPosition.x / s->size : 0.f);
    }
    QuorInteractable::OnDrag(e);
}

void SliderKnob::OnEndDrag(const PointerEventData& e) {
    if (SliderFloat* s = slider.get()) {
        Transform& tr = transform();
        tr.localPosition.x = QuorMath::RoundToPixel(tr.localPosition.x);
        s->SetFillerWidth(tr.localPosition.x);
        if (s->filler) s->filler->color = kFillerIdle;
    }
    QuorInteractable::OnEndDrag(e);
}

}  // namespace pk
