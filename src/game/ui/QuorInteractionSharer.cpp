#include "game/ui/QuorInteractionSharer.hpp"

namespace pk {

namespace {

using Handler = void (QuorInteractionSharer::*)(const PointerEventData&);

// The callbacks shared, with the handler each one reaches, in the control's order.
struct Shared {
    PointerCallback QuorInteractable::*callback;
    Handler handler;
};
constexpr Shared kShared[] = {
    {&QuorInteractable::onBeginDrag, &QuorInteractionSharer::OnBeginDrag},
    {&QuorInteractable::onDrag, &QuorInteractionSharer::OnDrag},
    {&QuorInteractable::onEndDrag, &QuorInteractionSharer::OnEndDrag},
    {&QuorInteractable::onPointerClick, &QuorInteractionSharer::OnPointerClick},
    {&QuorInteractable::onPointerDown, &QuorInteractionSharer::OnPointerDown},
    {&QuorInteractable::onPointerEnter, &QuorInteractionSharer::OnPointerEnter},
    {&QuorInteractable::onPointerExit, &QuorInteractionSharer::OnPointerExit},
    {&QuorInteractable::onPointerUp, &QuorInteractionSharer::OnPointerUp},
};
constexpr int kDoubleClickTag = 8;

}  // namespace

void QuorInteractionSharer::OnEnable() {
    QuorInteractable* target = interactable.get();
    if (!target) return;
    // The handlers hold a live reference: a sharer destroyed without being disabled first is
    // skipped instead of being called after its end.
    Ref<QuorInteractionSharer> self(this);
    for (int i = 0; i < 8; ++i) {
        Handler h = kShared[i].handler;
        (target->*kShared[i].callback)
            .Add(
                [self, h](const PointerEventData& e) {
                    if (auto* s = self.get()) (s->*h)(e);
                },
                this, i);
    }
    target->onDoubleClick.Add(
        [self] {
            if (auto* s = self.get()) s->OnDoubleClick();
        },
        this, kDoubleClickTag);
}

void QuorInteractionSharer::OnDisable() {
    QuorInteractable* target = interactable.get();
    if (!target) return;
    for (int i = 0; i < 8; ++i) (target->*kShared[i].callback).Remove(this, i);
    target->onDoubleClick.Remove(this, kDoubleClickTag);
}

}  // namespace pk
