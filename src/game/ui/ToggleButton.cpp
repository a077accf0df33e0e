/*
 * Flips a stored state on click and tells the listeners, while the pointer handlers and the
 * per-frame Update share one outline. Update leaves the outline alone during a hover, so the hover
 * light lasts until the pointer exits.
 */
#include "game/ui/ToggleButton.hpp"

namespace pk {

void ToggleButton::ShowOutline(bool on) {
    if (SpriteRenderer* o = outline.get()) o->SetEnabled(on);
}

void ToggleButton::OnPointerClick(const PointerEventData& e) {
    isOn = !isOn;
    // Raised after the flip, so listeners reading isOn see the same value as the argument.
    onValueChanged(isOn);
    QuorInteractable::OnPointerClick(e);
}

void ToggleButton::Update() {
    if (SpriteRenderer* check = additionnalCheck.get()) check->SetEnabled(isOn);
    if (!hovered) ShowOutline(isOn);
}

void ToggleButton::OnPointerDown(const PointerEventData& e) {
    QuorInteractable::OnPointerDown(e);
    if (interactable) ShowOutline(true);
}

void ToggleButton::OnPointerUp(const PointerEventData& e) {
    QuorInteractable::OnPointerUp(e);
    if (interactable) ShowOutline(IsUnderPointer(e));
}

void ToggleButton::OnPointerEnter(const PointerEventData& e) {
    if (interactable) {
        hovered = true;
        ShowOutline(true);
    }
    QuorInteractable::OnPointerEnter(e);
}

void ToggleButton::OnPointerExit(const PointerEventData& e) {
    // Cleared even when not interactable, so a switch disabled during a hover does not stay lit.
    hovered = false;
    ShowOutline(isOn);
    QuorInteractable::OnPointerExit(e);
}

}  // namespace pk
