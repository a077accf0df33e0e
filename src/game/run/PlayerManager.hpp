#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/math/Vec.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Routine.hpp"
#include "game/run/LevelTable.hpp"
#include "game/run/PlayerControlState.hpp"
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

// The player's progress and the state of the current run: money, stars, records and counters,
// the seeds held, the museum items found, the town's buildings and the skill table. Every
// question "does the player own this skill, and at what level" is asked here.
class PlayerManager : public Component, public PlayerSaveLink {
  public:
    PlayerController* controller = nullptr;
    Ref<RootController> currentRoot;
    // The player's character above ground; its scene position anchors the roots' frame.
    Component* avatar = nullptr;
    PlayerControlState currentState = PlayerControlState::NONE;
    const Template* treeTemplate = nullptr;
    RoutineHandle seedRoutine;
    const AnimationCurve* seedThrowCurve = nullptr;
    float seedThrowHeight = 0.f;
    // The roots' origin is the avatar's position + (0, rootOffset.y).
    Vec2 rootOffset;
    RoutineHandle treeRoutine;
    const AnimationCurve* rootUpCurve = nullptr;
    const AnimationCurve* trunkCurve = nullptr;

    // Points collected in the current run (they feed its score).
    std::int32_t coins = 0;
    float comboMultiplier = 1.f;
    float comboSleep = 0.f;

    // Seed ids held, one entry per seed; may repeat.
    std::vector<std::string> trees;
    std::vector<std::string> museumItems;
    std::vector<std::string> buildingPool;
    // The skill table: owned skill id -> level, in the order the skills were bought.
    LevelTable upgrades;
    // Built buildings -> level; the i-th entry stands in town slot i.
    LevelTable buildings;
    const TreeData* currentTree = nullptr;
    Ref<Tree> treeObject;
    const AudioClip* throwSFX = nullptr;
    const AudioClip* plantSFX = nullptr;
    const AudioClip* riseSFX = nullptr;
    float currentMaxDepth = 0.f;
    RoutineHandle swapRoutine;
    // Most sprouts one root keeps growing at once.
    std::int32_t aliveRootsThreshold = 10;
    SpriteRenderer* depthFog = nullptr;
    SpriteRenderer* healthFog = nullptr;
    SpriteRenderer* transitionScreen = nullptr;
    SpriteRenderer* transitionRenderer = nullptr;
    const AnimationCurve* transitionCurve = nullptr;
    GameObject* loadingAnim = nullptr;
    RoutineHandle transitionRoutine;

    std::int32_t money = 0;
    bool inTutorial = false;
    // Stars counted toward the next seed; lives across runs but is not saved.
    std::int32_t seedStarCount = 0;
    // Distance the main root dug through hard soil this run.
    float drillMoneyCounter = 0.f;
    std::int32_t stars = 0;
    std::int32_t fossilesCollected = 0;
    std::int32_t wormsCollected = 0;
    std::int32_t waterCollected = 0;
    std::int32_t fungusCollected = 0;
    std::int32_t mineralCollected = 0;
    float allTimeMaxDepth = 0.f;
    float allTimeMaxScore = 0.f;
    float allTimeScore = 0.f;

    // The level of skill `id`, 0 when not owned.
    std::int32_t GetUpgrade(const std::string& id) const { return upgrades.Get(id); }
    bool Skill(const std::string& v) const { return GetUpgrade(v) > 0; }
    void AddUpgrade(const std::string& id) { upgrades.Increment(id); }
    std::int32_t GetBuildingLevel(const std::string& name) const { return buildings.Get(name); }
    // Adds to the combo factor and rounds it to the hundredth, halves to the even hundredth, so
    // the displayed combo never drifts from the one used.
    void AddToCombo(float value);
    std::int32_t seedStarThreshold() const { return Skill("nutStar") ? 4 : 5; }
    // The avatar's scene position (the origin when there is no avatar).
    Vec3 Position() const;
    // Where every root of a run has its origin: the avatar's position + (0, rootOffset.y).
    Vec3 RootOrigin() const;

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
    void StopGrowth();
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

    // A fresh town's tables: no skills, and the tree standing in the first slot at level 0.
    void CreateFreshTables();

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
