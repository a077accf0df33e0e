#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/math/Vec.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Routine.hpp"
#include "game/core/PlayerRecord.hpp"
#include "game/root/RootWorld.hpp"
#include "game/save/SaveLinks.hpp"

namespace pk {

class AnimationCurve;
class AudioClip;
class PlayerAvatar;
class PlayerController;
class RootController;
class TutorialHand;
class SpriteRenderer;
class Tree;
struct TreeData;
struct LevelObjective;

// What the run asks of the level and of the run's screens. The scene builder connects each to
// its owner; one left unconnected is skipped.
struct RunHooks {
    std::function<void()> generateLevel;      // the level's slices, maps and creatures
    std::function<void(bool)> levelStartFog;  // the level start panel's fog drawn or not
    std::function<void()> levelStartHide;     // the panel closes, the in-run display opens
    std::function<void(const TreeData&)> showTreeInfo;  // the panel shows a species
    std::function<void()> gameplayUIHide;               // the in-run display closes
    std::function<void(Tree*)> levelEndInit;            // the level end takes over with the tree
};

// Drives the life of a run over the player record it is: the seedling, the seed throw, the main
// root, the tree that grows when the root is spent, and the transitions between screens. The
// run's main root and steering input are what every root asks for (RootRun).
class PlayerManager : public PlayerRecord, public RootRun, public PlayerSaveLink {
  public:
    PlayerController* controller = nullptr;
    Ref<RootController> currentRoot;
    const Template* treeTemplate = nullptr;
    RoutineHandle seedRoutine;
    const AnimationCurve* seedThrowCurve = nullptr;
    float seedThrowHeight = 0.f;
    RoutineHandle treeRoutine;
    const AnimationCurve* rootUpCurve = nullptr;
    const AnimationCurve* trunkCurve = nullptr;

    Ref<Tree> treeObject;
    const AudioClip* throwSFX = nullptr;
    const AudioClip* plantSFX = nullptr;
    const AudioClip* riseSFX = nullptr;
    RoutineHandle swapRoutine;
    SpriteRenderer* depthFog = nullptr;
    SpriteRenderer* healthFog = nullptr;
    SpriteRenderer* transitionScreen = nullptr;
    SpriteRenderer* transitionRenderer = nullptr;
    const AnimationCurve* transitionCurve = nullptr;
    GameObject* loadingAnim = nullptr;
    RoutineHandle transitionRoutine;

    // How far the player has come towards an objective (a building's mission), from the
    // all-time records, the latest run's counters and the world map; 0 for no objective.
    float GetObjectiveCurrentValue(const LevelObjective* objective) const;
    // That progress over the target, at most 1; 0 for no objective.
    float GetObjectiveCompletion(const LevelObjective* objective) const;

    // --- the run's life (PlayerManager_Run.cpp) ---
    RunHooks hooks;
    TutorialHand* tutorialHand = nullptr;

    // The avatar as the character it is (none when the avatar is something else or absent).
    PlayerAvatar* Avatar() const;
    // Who steers: in ROOT the input object shows, in NONE it hides; the avatar idles.
    void SetControl(PlayerControlState state);
    // Prepares a level: the run's counters reset, the play field shown, the level generated.
    void NewSeedling();
    // Plants: the throw, the camera after the seed, the main root, the player in control.
    void NewSeed();
    // The main root is spent: the camera rises, the tree grows, the level end takes over.
    void StopGrowth() override;
    // The held species changes, with the avatar's swap frames.
    void SwapSeed(const TreeData* data);
    // A change of screen behind the closing shape: `onDark` runs when the screen is dark, then
    // the shape opens again after `pauseDuration` seconds (the loading animation shows while
    // it lasts) and `onComplete` runs.
    void Transition(std::function<void()> onDark, std::function<void()> onComplete,
                    float pauseDuration);
    // What the run left above ground goes: the grown tree; the play field is hidden.
    void DestroyRunObjects();
    // Where the two overlays are heading this frame (their alphas follow).
    float DepthFogTarget() const;
    float HealthFogTarget() const;

    RootController* MainRoot() const override { return currentRoot.get(); }
    PlayerController* Steering() const override { return controller; }

    // The save file's view of the record.
    PlayerProgress SaveProgress() const override;
    void LoadCounters(const PlayerCounters& counters) override;
    void LoadItems(std::vector<std::string> museumItems, std::vector<std::string> trees) override;
    void LoadBuildings(OrderedTable buildings) override;
    void LoadUpgrades(OrderedTable upgrades) override;

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    Routine SeedlingRoutine();
    Routine RunRoutine();
    Routine TreeRoutine();
    Routine SwapRoutine(const TreeData* data);
    Routine TransitionRoutine(std::function<void()> onDark, std::function<void()> onComplete,
                              float pauseDuration);
    void ScaleShape(float t);
};

}  // namespace pk
