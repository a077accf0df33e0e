#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/math/Color.hpp"
#include "engine/math/Vec.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/Routine.hpp"
#include "game/core/ContentRoot.hpp"
#include "game/core/SkillIds.hpp"

namespace pk {

class AudioClip;
class LineRenderer;

// One class grows every root-like body in the soil: the main root the player steers, the sub-roots
// and hair roots (radicelles) that sprout from it, the steerable alternative sub-roots, and the
// bodies of worms and grubs. Its authored traits (RootTraits: who drives it, and the body that
// grows) decide which behaviours apply.
//
// Each processed frame a growing root advances its tip by one step, turns toward the player's
// direction (or at random), reacts to the soil under the tip, and appends the new point to its
// body, whose colour bands double as its health gauge. Roots grow only while the player holds.
class RootController : public Component, public RootTraits {
  public:
    // --- authored: the RootTraits this root was made with (its own copy) ---
    // Sounds, effects and the templates of its sprouts, from the same template.
    const AudioClip* digSound = nullptr;
    const AudioClip* caveExitSound = nullptr;
    const AudioClip* caveEnterSound = nullptr;
    const Template* digFx = nullptr;
    const Template* soilEntryFX = nullptr;
    // What a split spawns (none: no such sprout).
    const RootTemplateData* subrootTemplate = nullptr;
    const RootTemplateData* alternativeRootTemplate = nullptr;
    const RootTemplateData* radicelleTemplate = nullptr;

    // --- run-time state ---
    LineRenderer* lineR = nullptr;
    float currentTurn = 0.f;
    // 1 normally, 0 while the tip is in air (the root then falls).
    float turnAngleModifier = 1.f;
    float autoSplit = 0.f;
    float radicelleSplit = 0.f;
    Vec3 tipPosition;
    bool leftHanded = false;
    float moveCounter = 0.f;
    float thirst = 0.f;
    float health = 0.f;
    float speedBoost = 0.f;
    float speedMalus = 0.f;
    Vec2 velocity;
    bool dead = false;
    float lifetime = 0.f;
    float length = 0.f;
    std::int32_t frameSkipper = 0;
    float hurtCounter = 0.f;
    float hurtValue = 0.f;
    Color rootEffectColor;
    Ref<RootController> parent;
    std::vector<Ref<RootController>> subRoots;
    std::vector<Ref<RootController>> aliveRoots;
    float soundCounter = 0.f;
    float startWidthMultipler = 1.f;
    float healthFactor = 0.f;
    float healthFactorMax = 0.f;
    std::vector<Vec3> positions;
    std::vector<Vec3> Positions;
    float drift = 0.f;
    Vec2 oldVelocity;
    float rockDeceleration = 0.f;
    float soundMaterialModifier = 0.f;
    std::int32_t previousObstacleValue = 0;
    bool isAnimalDying = false;
    float collectedCircle = 0.f;

    // --- read-only properties ---
    float realStepLength() const { return StepLength; }
    float vigor() const { return (health + 2.f) / maxHealth; }
    // This root's length plus that of its direct sprouts (radicelles included, not their sprouts),
    // counting the sprouts that are already gone.
    float lengthTotal() const;
    // True when every sprout still in existence has stopped; true for none.
    bool AllSubRootsAreDead() const;
    bool isHurt() const { return hurtCounter > 0.f; }

    // --- operations ---
    // The main root of a run: takes the species' sub-root template and the main modifiers, then
    // starts growing straight down.
    void InitMain();
    void Init(Vec2 dir);
    void Hurt(float time, float dmg, float slow, Color c);
    // Ends the root for good: it is never revived.
    void StopGrowth();
    // A creature body starts shrinking away, five points per step.
    void DieWorm() { isAnimalDying = true; }

    // Body colours (creature bodies keep theirs).
    void SetGradient(Color startColor, Color endColor, float time);
    void SetGradient(Color startColor, Color middleColor, Color endColor, float timeStart,
                     float timeMid);

    // Appends a new tip point to the body (the last step of each segment update).
    void AddPoint(Vec3 p);

    // One frame of growth; the scene calls it through Update. Public so a test or a benchmark can
    // drive a root without the rest of the frame.
    void Tick();

    // Sprouting (RootController_Branching.cpp). One attempt to sprout a sub-root: certain when
    // forced, otherwise an even chance; `degrees` 0 takes the sprout's own angle to a random side.
    // Within the cap of living sprouts, and now and then an alternative instead.
    void Split(bool force, float degrees);
    // A steerable sprout that follows the player's direction at an angle of its own.
    void SplitAlternative();
    // A hair root off this root's tip (the main root's radicelle timer).
    void SplitRadicelle();

    // Collecting by closed loops (RootController_Enclosure.cpp). The loop test of a root that
    // collects what it encloses: the tip back near a point 30 to 499 points behind it.
    void CheckIfCircleHasBeenCompleted();
    // Collects everything inside the loop that starts at drawn point `circleEnd`.
    void CollectInsideCircle(std::int32_t circleEnd);
    // The loop starting at drawn point `circleEnd` as a polygon in scene coordinates: every fifth
    // drawn point from the newest back, while the index is above `circleEnd`.
    std::vector<Vec3> CirclePolygon(std::int32_t circleEnd) const;

    // Drawing orders of the body.
    static constexpr int kOrderCreature = 6;
    static constexpr int kOrderDead = 101;
    static constexpr int kOrderAI = 102;
    static constexpr int kOrderSteered = 103;
    static constexpr int kOrderMain = 105;

  protected:
    void Start() override;
    void Update() override { Tick(); }
    // A sprout that goes (a radicelle after its fade) leaves its length with its parent.
    void OnDestroy() override;

  private:
    bool IsMain() const;
    RootController* MainRoot() const;
    bool PlayerHolding() const;
    int GetSkill(SkillId key) const;

    // Growth (RootController_Growth.cpp).
    void UpdateHeld(float dt);
    void UpdateRootSegments(float dt);
    void SteerHeld();
    Vec2 GetVelocityDelta(float dt);
    Vec3 NewSegmentPosition(float dt);
    Vec2 ApplyConstraints(Vec2 v) const;
    // Soil contact (RootController_Soil.cpp).
    void GroundLine(Vec3& p) const;
    void SweepTest(Vec3& p, Vec3 oldTip);
    void SpawnDust(bool stoneTint);
    void SoilReactions(std::int32_t v, Vec3 oldTip);
    void SproutTimers(float dt);
    void DigSound();

    // Body (RootController_Body.cpp).
    void UpdateGradientTimes();
    void UpdateWidth(float dt);
    void UpdateGradient();
    void FillFromTemplate();
    void SetKeys(std::initializer_list<std::pair<Color, float>> keys);
    Routine DieGradient();
    Routine DieRadicelleGradient();

    // Places a new sprout's first drawn point at this root's tip and lists it as sprouted.
    void AttachSprout(RootController& sprout, bool countsAsAlive);

    RoutineHandle dieRoutine_;
    // The length grown by direct sprouts that no longer exist; still part of lengthTotal.
    float goneSubRootsLength_ = 0.f;
};

}  // namespace pk
