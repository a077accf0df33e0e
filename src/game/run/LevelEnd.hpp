#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/Routine.hpp"

namespace pk {

class AnimationCurve;
class AudioClip;
class GameObject;
class PlayerManager;
class SpriteRenderer;
class TextRenderer;
class Tree;
struct LevelData;

// The ceremony after a run: the tree pops up, the final score shows, one star lights for each
// threshold passed while the tree grows a step per star, the result goes into the level slot and
// the all-time records, the stars fly into the seed-star counter and the camera rises into the
// sky, where the payout takes over.
class LevelEnd : public Component {
  public:
    TextRenderer* totalScoreText = nullptr;
    std::vector<SpriteRenderer*> stars;  // one per threshold, left to right
    TextRenderer* successText = nullptr;
    TextRenderer* successShadow = nullptr;
    // Entry n: the praise lines for tree level n, comma-separated alternatives.
    std::vector<std::string> successTexts;
    RoutineHandle levelEndRoutine;
    Ref<Tree> currentTree;
    const AnimationCurve* treeCurve = nullptr;
    // Entry n sounds on growth step n.
    std::vector<const AudioClip*> treeLevelSFXs;
    Ref<GameObject> objectPackUI;
    Ref<GameObject> seedStarBkg;
    Ref<GameObject> starTarget;
    Ref<GameObject> endRunObjects;
    SpriteRenderer* seedStarFiller = nullptr;

    // Opens the panel on the tree grown at the end of a run and starts the ceremony.
    void Init(Tree* treeObject);
    Routine LevelEndRoutine();
    // One growth step after passing `level` thresholds.
    Routine TreeAnimation(std::int32_t level);
    // One of the alternatives of entry `success` (spaces kept), or "" past the list.
    std::string GetSuccessText(std::int32_t success) const;
    void OpenObjectiveUI();
    void Hide();
    void ClosePack();

    // Writes a run into the level slot (may be none) and the all-time records.
    static void RecordRun(PlayerManager& player, LevelData* slot, std::int32_t level, float score,
                          const std::string& treeId);
    // Splits a praise entry at every comma.
    static std::vector<std::string> SplitAlternatives(const std::string& entry);

  private:
    GameObject* TreeSprite() const;
};

}  // namespace pk
