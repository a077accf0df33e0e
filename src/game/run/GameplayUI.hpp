#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/Routine.hpp"

namespace pk {

class GameObject;
class SpriteRenderer;
class TextRenderer;
struct Sprite;
struct TreeData;

// The in-run star display: one star per threshold the score has passed, and the score of the
// next one ("MAX" past the last). Passing a threshold bops both and, with "starWater", gives the
// main root back half its health.
class GameplayUI : public Component {
  public:
    Ref<GameObject> starContainer;
    Ref<GameObject> levelThresholdContainer;
    TextRenderer* levelThresholdText = nullptr;
    std::vector<SpriteRenderer*> stars;
    const Sprite* on = nullptr;
    const Sprite* off = nullptr;
    std::int32_t previousLevel = 0;
    RoutineHandle routine;

    // Shows the display for a new run.
    void Init();

    // The text after passing to tree level `level` of `data`: the next threshold, or "MAX".
    static std::string ThresholdText(const TreeData& data, std::int32_t level);

  protected:
    void Update() override;

  private:
    Routine LevelUpRoutine(std::int32_t level);
};

}  // namespace pk
