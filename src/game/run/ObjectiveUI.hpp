#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Vec.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/Routine.hpp"
#include "game/core/ContentObjective.hpp"
#include "game/ui/QuorInteractable.hpp"

namespace pk {

class AnimationCurve;
class GameObject;
class ObjectiveBonusUI;
class PlayerManager;
class SpriteRenderer;
class TextRenderer;

struct Template;

// One money bonus of a run, as the payout lists it.
struct BonusLine {
    std::string title;
    std::string description;
    std::int32_t reward = 0;

    bool operator==(const BonusLine&) const = default;
};

// The payout after the level end: the run's score, then one line per money bonus (the score's,
// and one per money skill owned); once the player presses OK the lines count into the money,
// the next level becomes current, the game is saved and the world map opens.
class ObjectiveUI : public Component {
  public:
    TextRenderer* totalScore = nullptr;
    TextRenderer* moneyCounter = nullptr;
    SpriteRenderer* bkg = nullptr;  // its material's "_HoloStrength" glows in
    SpriteRenderer* titleBkg = nullptr;
    Ref<GameObject> okButton;
    RoutineHandle routine;
    bool okButtonSignal = false;
    const Template* objectiveBonusUITemplate = nullptr;
    const AnimationCurve* countCurve = nullptr;
    std::vector<Ref<ObjectiveBonusUI>> objectiveBonusUIs;
    Vec3 objectivePos;
    // Where the lines go: the first one, and the step to the next. In a landscape view, where
    // the screen is too short for eight lines under each other, they stand in two columns of four.
    Vec3 firstLinePos{0.f, 0.88f, 10.f};
    Vec3 lineStep{0.f, -0.44f, 0.f};
    Vec3 landscapeFirstLinePos{-1.15f, 0.45f, 10.f};
    float landscapeColumnStep = 2.3f;

    // Starts the payout (the objectives are not read: the level end passes none).
    void Init(std::vector<LevelObjective> levelObjectives);
    Routine ProcessObjectivesRoutine(std::vector<LevelObjective> levelObjectives);
    Routine DisplayNewObjective(std::string text, std::string desc, std::int32_t reward);
    Routine WaitForOkSignal();
    // The dark moment of the final transition: the payout closes and the world map opens.
    void GoToWorld();

    // The bonus lines of a run with this score on a slot grown to `completion`, in order.
    static std::vector<BonusLine> BonusLines(const PlayerManager& player, float score,
                                             std::int32_t completion);

  private:
    Vec3 NextLinePosition();
};

// The payout's OK: lets the waiting payout go on.
class ObjectiveNextButton : public QuorInteractable {
  public:
    void OnPointerClick(const PointerEventData& e) override;
};

}  // namespace pk
