// The life of a run: preparing a level, the seed throw, the end of growth and the tree, the seed
// swap, the change of screen, and the two overlays that follow the main root.
#include <algorithm>
#include <utility>

#include "engine/log/Log.hpp"
#include "engine/log/StateDump.hpp"
#include "engine/math/Curve.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/render/TextRenderer.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Time.hpp"
#include "engine/scene/Transform.hpp"
#include "game/core/AudioManager.hpp"
#include "game/core/CameraManager.hpp"
#include "game/core/ContentTree.hpp"
#include "game/core/FollowPlayer.hpp"
#include "game/core/GM.hpp"
#include "game/core/InputManager.hpp"
#include "game/core/SFX.hpp"
#include "game/root/PlayerController.hpp"
#include "game/root/RootController.hpp"
#include "game/root/RootTemplates.hpp"
#include "game/run/PlayerAvatar.hpp"
#include "game/run/PlayerManager.hpp"
#include "game/run/RunState.hpp"
#include "game/run/TransitionMask.hpp"
#include "game/run/Tree.hpp"
#include "game/ui/TutorialHand.hpp"

namespace pk {

namespace {

constexpr const char* kTutorialSteer =
    "Drag to control your root\nTry and catch water droplets and minerals !";
// The steering hint, in the screen's units from its centre: the words under the middle of the
// view and the hand sliding down below them; the landscape view is shorter, so both sit higher.
struct SteerHint {
    float textY;
    Vec3 from, to;
};
SteerHint SteerHintPlace() {
    const CameraManager* cams = GM::Cam();
    if (cams && cams->currentlyHorizontalRatio)
        return {-0.6f, {0.13f, -0.88f, 0.f}, {0.13f, -1.1f, 0.f}};
    return {-0.9f, {0.13f, -1.28f, 0.f}, {0.13f, -1.54f, 0.f}};
}
// The camera rests this far above the avatar when no root is steered.
constexpr float kCameraRest = 1.2f;
constexpr float kTreeLift = 0.1f;
// The level a freshly grown tree shows before the level end grows it on.
constexpr std::int32_t kSaplingLevel = 3;

// An authored curve, or a straight line where none is set.
float Eval(const AnimationCurve* curve, float t) {
    return curve ? curve->Evaluate(t) : t;
}

FollowPlayer* Follower() {
    CameraManager* cams = GM::Cam();
    return cams ? cams->follow : nullptr;
}

void PlaySfx(const AudioClip* clip) {
    if (SFX* sfx = GM::Sfx(); sfx && clip) sfx->Play(clip, 1.f, 1.f);
}

SpriteRenderer* LookOf(const PlayerAvatar* avatar) {
    return avatar && avatar->rend ? avatar->rend->rend.get() : nullptr;
}

// Five plant frames from the second on: the swap's gesture.
SpriteFrames SwapFrames(const TreeData* species, bool reversed) {
    SpriteFrames all = species ? FramesOf(species->plantAnim) : SpriteFrames{};
    SpriteFrames out;
    for (std::size_t i = 1; i < all.size() && out.size() < 5; ++i) out.push_back(all[i]);
    if (reversed) std::reverse(out.begin(), out.end());
    return out;
}

}  // namespace

PlayerAvatar* PlayerManager::Avatar() const {
    return dynamic_cast<PlayerAvatar*>(avatar);
}

void PlayerManager::SetControl(PlayerControlState state) {
    currentState = state;
    if (controller) controller->SetActive(state == PlayerControlState::ROOT);
    if (PlayerAvatar* a = Avatar()) {
        a->Control = false;
        a->SetState(PlayerAvatarState::Idle);
    }
    // While a root is steered the run is the screen on top.
    if (state == PlayerControlState::ROOT)
        StateDump::ScreenShown(this, "Run");
    else
        StateDump::ScreenHidden(this);
}

void PlayerManager::NewSeedling() {
    StartRoutine(seedRoutine, SeedlingRoutine());
}

void PlayerManager::NewSeed() {
    StartRoutine(seedRoutine, RunRoutine());
}

void PlayerManager::StopGrowth() {
    StartRoutine(treeRoutine, TreeRoutine());
}

void PlayerManager::SwapSeed(const TreeData* data) {
    if (!data) return;
    StartRoutine(swapRoutine, SwapRoutine(data));
}

void PlayerManager::Transition(std::function<void()> onDark, std::function<void()> onComplete,
                               float pauseDuration) {
    StartRoutine(transitionRoutine,
                 TransitionRoutine(std::move(onDark), std::move(onComplete), pauseDuration));
}

Routine PlayerManager::SeedlingRoutine() {
    if (controller) controller->Holding = false;
    PlayerAvatar* a = Avatar();
    SpriteRenderer* look = LookOf(a);
    if (look) look->flipX = false;
    drillMoneyCounter = 0.f;
    currentMaxDepth = 0.f;
    wormsCollected = 0;
    fossilesCollected = 0;
    coins = 0;
    comboMultiplier = 1.f;
    if (GM* gm = GM::I(); gm && gm->gameWorld) gm->gameWorld->SetActive(true);
    if (hooks.levelStartFog) hooks.levelStartFog(true);
    if (hooks.generateLevel) hooks.generateLevel();
    if (a && a->rend && currentTree) a->rend->SetAnimation(FramesOf(currentTree->idleAnim));
    if (look) look->SetEnabled(true);
    co_await NextFrame();
}

Routine PlayerManager::RunRoutine() {
    if (tutorialHand) tutorialHand->Hide();
    SetControl(PlayerControlState::NONE);
    if (hooks.levelStartHide) hooks.levelStartHide();
    PlayerAvatar* a = Avatar();
    if (a) a->Throw();
    PlaySfx(throwSFX);
    if (AudioManager* music = GM::Music()) music->TransitionToGround();

    // The camera follows the seed up and down its arc.
    float t = 0.f;
    while (t < 1.f) {
        const Vec3 seed =
            Position() + Vec3{0.f, 1.f, 0.f} * (Eval(seedThrowCurve, t) * seedThrowHeight);
        if (FollowPlayer* follow = Follower())
            follow->customCamTarget = Mathf::LerpVec3(follow->customCamTarget, seed, t);
        co_await NextFrame();
        // The steering input shows already, so a hold can begin while the seed flies.
        if (controller) controller->SetActive(true);
        if ((a = Avatar())) a->Control = false;
        t += Time::deltaTime();
    }

    PlaySfx(plantSFX);
    if (!currentTree || !currentTree->pivotRootTemplate) {
        LogError("The seed cannot be planted: the species held has no main root");
        co_return;
    }
    RootController* root = InstantiateRoot(*currentTree->pivotRootTemplate, gameObject());
    currentRoot = root;
    SetControl(PlayerControlState::ROOT);
    root->InitMain();

    if (!inTutorial) co_return;
    if (tutorialHand) {
        const SteerHint place = SteerHintPlace();
        if (TextRenderer* hint = tutorialHand->tutorialText) {
            hint->text = kTutorialSteer;
            hint->transform().localPosition.y = place.textY;
        }
        tutorialHand->Slide(place.from, place.to);
    }
    // The hint stays until the first hold, which may already be under way.
    while (!(controller && controller->Holding)) co_await NextFrame();
    if (tutorialHand) {
        tutorialHand->Hide();
        if (tutorialHand->tutorialText) tutorialHand->tutorialText->text.clear();
    }
    inTutorial = false;
}

Routine PlayerManager::TreeRoutine() {
    // A moment for the root's death to show.
    co_await Seconds(0.3f);
    PlaySfx(riseSFX);
    SetControl(PlayerControlState::NONE);
    FollowPlayer* follow = Follower();
    const Vec3 start = follow ? follow->TargetAtRig() : Vec3{};
    if (hooks.gameplayUIHide) hooks.gameplayUIHide();
    const Vec3 up{0.f, 1.f, 0.f};
    for (float t = 0.f; t < 1.f; t += Time::deltaTime()) {
        if ((follow = Follower()))
            follow->customCamTarget =
                Mathf::LerpVec3(start, Position() + up * kCameraRest, Eval(rootUpCurve, t));
        co_await NextFrame();
    }

    Tree* tree = nullptr;
    if (treeTemplate) {
        GameObject* obj = Instantiate(*treeTemplate, gameObject());
        obj->transform().SetPosition(Position() + up * kTreeLift);
        tree = obj->GetComponent<Tree>();
    }
    treeObject = tree;
    if ((follow = Follower())) follow->customCamTarget = Position() + up * kCameraRest;
    RootController* main = currentRoot.get();
    if (tree) tree->Init(currentTree, main, kSaplingLevel);
    // The sprouts stop for good: their bodies stay drawn, but nothing grows them any more.
    if (main)
        for (const Ref<RootController>& sub : main->subRoots)
            if (RootController* r = sub.get()) Destroy(r);
    if (hooks.levelEndInit) hooks.levelEndInit(tree);
}

Routine PlayerManager::SwapRoutine(const TreeData* data) {
    PlayerAvatar* a = Avatar();
    if (a) a->Control = false;
    if (a && a->rend) a->rend->SetAnimation(SwapFrames(currentTree, false));
    currentTree = data;
    if (hooks.showTreeInfo) hooks.showTreeInfo(*data);
    co_await Seconds(0.5f);
    if ((a = Avatar()) && a->rend) a->rend->SetAnimation(SwapFrames(data, true));
    co_await Seconds(0.5f);
    if ((a = Avatar())) {
        if (a->rend) a->rend->SetAnimation(FramesOf(data->idleAnim));
        a->Control = true;
    }
}

namespace {
TransitionMask* MaskOf(SpriteRenderer* darkScreen) {
    return darkScreen ? darkScreen->gameObject()->GetComponentInParent<TransitionMask>() : nullptr;
}
}  // namespace

void PlayerManager::ScaleShape(float t) {
    if (!transitionScreen) return;
    const float s = 3.f * Eval(transitionCurve, t);
    transitionScreen->transform().localScale = {s, s, s};
    // Routines run after the frame's updates: the dark follows the new scale in this frame.
    if (TransitionMask* mask = MaskOf(transitionRenderer)) mask->Refresh();
}

Routine PlayerManager::TransitionRoutine(std::function<void()> onDark,
                                         std::function<void()> onComplete, float pauseDuration) {
    TransitionMask* mask = MaskOf(transitionRenderer);
    auto setInside = [&](bool inside) {
        if (mask) mask->SetInside(inside);
    };
    if (InputManager* input = GM::Input()) input->Disable();
    setInside(true);
    float t = 0.f;
    ScaleShape(t);
    co_await NextFrame();
    while ((t += 3.f * Time::deltaTime()) < 1.f) {
        ScaleShape(t);
        co_await NextFrame();
    }
    // Fully closed while the screen changes behind it.
    ScaleShape(1.f);
    if (onDark) onDark();
    if (InputManager* input = GM::Input()) input->Enable();
    if (loadingAnim) loadingAnim->SetActive(pauseDuration > 0.f);
    co_await Seconds(pauseDuration);

    setInside(false);
    if (loadingAnim) loadingAnim->SetActive(false);
    t = 0.f;
    ScaleShape(t);
    co_await NextFrame();
    while ((t += 3.f * Time::deltaTime()) < 1.f) {
        ScaleShape(t);
        co_await NextFrame();
    }
    if (transitionScreen) transitionScreen->transform().localScale = {3.f, 3.f, 3.f};
    if (mask) mask->Refresh();
    if (onComplete) onComplete();
}

float PlayerManager::DepthFogTarget() const {
    const RootController* root = currentRoot.get();
    if (currentState != PlayerControlState::ROOT || !root) return 0.f;
    return (15.f - root->tipPosition.y) /
           ((static_cast<float>(GetUpgrade("visibility")) + 1.f) * 50.f);
}

float PlayerManager::HealthFogTarget() const {
    const RootController* root = currentRoot.get();
    if (currentState != PlayerControlState::ROOT || !root || root->maxHealth == 0.f) return 0.f;
    return (root->maxHealth - root->health) / root->maxHealth;
}

void PlayerManager::Update() {
    const float k = 3.f * Time::deltaTime();
    if (healthFog) healthFog->color.a = Mathf::Lerp(healthFog->color.a, HealthFogTarget() / 5.f, k);
    if (depthFog) depthFog->color.a = Mathf::Lerp(depthFog->color.a, DepthFogTarget(), k);
}

void PlayerManager::DestroyRunObjects() {
    if (Tree* tree = treeObject.get()) Destroy(tree->gameObject());
    treeObject = nullptr;
    if (GM* gm = GM::I(); gm && gm->gameWorld) gm->gameWorld->SetActive(false);
    if (SpriteRenderer* look = LookOf(Avatar())) look->SetEnabled(true);
    if (hooks.levelStartFog) hooks.levelStartFog(false);
}

void PlayerManager::Awake() {
    RegisterRunStateSections();
}

void PlayerManager::OnDestroy() {
    StateDump::ScreenHidden(this);
}

}  // namespace pk
