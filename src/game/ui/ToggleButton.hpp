#pragma once

#include "engine/render/SpriteRenderer.hpp"
#include "game/ui/Delegate.hpp"
#include "game/ui/QuorInteractable.hpp"

namespace pk {

// An on/off switch. A click always flips it (even when not `interactable`); `interactable`
// only decides whether the outline lights up on press and hover.
class ToggleButton : public QuorInteractable {
  public:
    bool isOn = false;
    Ref<SpriteRenderer> outline;           // shown when on or hovered
    Ref<SpriteRenderer> additionnalCheck;  // optional, shown when on
    Delegate<bool> onValueChanged;
    bool hovered = false;

    void OnPointerClick(const PointerEventData& e) override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerEnter(const PointerEventData& e) override;
    void OnPointerExit(const PointerEventData& e) override;

  protected:
    void Update() override;

  private:
    void ShowOutline(bool on);
};

}  // namespace pk
