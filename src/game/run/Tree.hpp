#pragma once

#include <cstdint>

#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"

namespace pk {

class RootController;
class SpriteAnimator;
struct TreeData;

// The tree grown above ground at the end of a run: it shows its species' frames for the level
// it reached (the sapling first; the level end grows it further).
class Tree : public Component {
  public:
    SpriteAnimator* rend = nullptr;
    const TreeData* data = nullptr;
    Ref<RootController> root;
    std::int32_t level = 0;

    // Not used by the run yet: the felling of a grown tree.
    RoutineHandle chopRoutine;
    bool chopped = false;
    float bounce = 30.f;
    bool dying = false;

    // Starts the species' sapling frames and records the species, the root that grew it and
    // the level shown.
    void Init(const TreeData* d, RootController* r, std::int32_t lvl);
};

}  // namespace pk
