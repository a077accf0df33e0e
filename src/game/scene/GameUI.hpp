#pragma once

#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"

namespace pk {

class GameObject;

// The root of every screen. Screens hang under `root`, which moves with the screen camera, so
// their positions are in units from the screen's centre.
class GameUI : public Component {
  public:
    Ref<GameObject> root;
};

}  // namespace pk
