#pragma once

#include "engine/physics/Collider.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"

namespace pk {

// Base of every interface control: knows the screen area of its object, which is the collider
// the event dispatcher hit-tests. It is looked up once, when the object wakes (a derived class
// that overrides Awake calls this one first).
class UIElement : public Component {
  public:
    Collider* area() const { return area_.get(); }
    // The control's rectangle in scene units; an empty box at the object's position when it has
    // no area.
    Rect rect() const;

  protected:
    void Awake() override;

  private:
    Ref<Collider> area_;
};

}  // namespace pk
