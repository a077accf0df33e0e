#pragma once

#include <string>
#include <vector>

#include "engine/assets/Sprite.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/Routine.hpp"
#include "game/ui/QuorInteractable.hpp"
#include "game/ui/SpriteAnimator.hpp"

namespace pk {

class SpriteRenderer;
struct LevelData;
struct TreeData;

// One spot of the world map's path. It shows its level slot: an empty place, or the tree grown
// there at the stage it reached. Right after a run the spot of the level just finished grows
// its tree stage by stage, and then the game moves on. A click on a spot does nothing: the level
// played is always the current one.
class LevelSelectSpot : public QuorInteractable {
  public:
    bool selectable = true;
    // The slot shown (owned by the zone manager's world); none while the spot is hidden.
    LevelData* slotData = nullptr;
    Ref<SpriteRenderer> slotRend;  // the empty-slot marker
    Ref<SpriteRenderer> treeRend;
    Ref<SpriteAnimator> grassRend;  // the grass at the spot's foot
    Ref<SpriteRenderer> shadowRend;
    std::vector<const Sprite*> slotSprites;  // the marker by difficulty 0, 1, 2
    SpriteFrames grassSprites;
    RoutineHandle growRoutine;

    // Seconds of each step of the growth.
    static constexpr float kGrowStartPause = 0.5f;
    static constexpr float kGrassPause = 0.2f;
    static constexpr float kBopDuration = 0.3f;
    static constexpr float kGrownPause = 1.f;

    // Shows a slot; the slot just finished (`lastPlayedLevel`) grows its tree instead.
    void Display(LevelData* levelSlotData, bool lastPlayedLevel);
    // Starts the growth of the slot's tree (a running one stops first).
    void Grow(LevelData* levelSlotData);
    // Shows nothing.
    void Hide();
    // The slot's difficulty as a coloured word: "Easy", "Medium", "Hard", else "Error".
    std::string DifficultyText() const;
    static std::string DifficultyText(std::int32_t difficulty);

    // The map sprite of a species at tree stage `i` (0 first): the last one past the end.
    static const Sprite* MapTree(const TreeData& tree, std::int32_t i);
    bool growing() const { return growRoutine.Running(); }

  private:
    Routine GrowRoutine(LevelData* levelSlotData);
    void ShowTree(const Sprite* sprite);
};

}  // namespace pk
