// The run's routines on a small scene: the hub with input, the player record with its avatar,
// the transition's shape and dark screen, the loading animation, the tutorial hand, a species
// whose main root is a test template, and the level of plain soil the root fixture lays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../root/RootFixture.hpp"
#include "engine/assets/Image.hpp"
#include "engine/input/EventDispatcher.hpp"
#include "engine/render/LineRenderer.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/render/TextRenderer.hpp"
#include "engine/scene/Time.hpp"
#include "game/core/ContentTree.hpp"
#include "game/core/InputManager.hpp"
#include "game/run/PlayerAvatar.hpp"
#include "game/run/RunObjects.hpp"
#include "game/run/TransitionMask.hpp"
#include "game/run/Tree.hpp"
#include "game/ui/SpriteAnimator.hpp"
#include "game/ui/TutorialHand.hpp"

namespace pk::test {
namespace {

// Frames drawn from one little sheet, one sprite per frame, told apart by name.
struct FrameSheet {
    std::shared_ptr<Image> sheet = std::make_shared<Image>(4, 4);
    std::vector<std::unique_ptr<Sprite>> owned;
    SpriteList List(const std::string& prefix, int n) {
        SpriteList l;
        for (int i = 0; i < n; ++i) {
            auto s = std::make_unique<Sprite>();
            s->name = prefix + std::to_string(i);
            s->sheet = sheet;
            s->width = s->height = 4;
            l.frames.push_back(s.get());
            owned.push_back(std::move(s));
        }
        return l;
    }
};

std::string NameOf(const SpriteRenderer* r) {
    return r && r->sprite ? r->sprite->name : "";
}

class RunLifecycle : public RootFixture {
  protected:
    void SetUp() override {
        RootFixture::SetUp();
        input = scene.CreateObject("Input")->AddComponent<InputManager>();
        input->eventSystem = &dispatcher;
        gm->input = input;

        mainTemplate = MainTemplate();
        species.id = "oak";
        species.idleAnim = frames.List("idle", 3);
        species.walkAnim = frames.List("walk", 4);
        species.runAnim = frames.List("run", 4);
        species.plantAnim = frames.List("plant", 8);
        species.plantedAnim = frames.List("planted", 2);
        species.sapling = frames.List("sapling", 2);
        species.pivotRootTemplate = &mainTemplate;
        other = species;
        other.id = "pine";
        other.idleAnim = frames.List("pineIdle", 3);
        other.plantAnim = frames.List("pinePlant", 8);
        player->currentTree = &species;

        GameObject* avatarObj = scene.CreateObject("PlayerAvatar");
        avatarObj->transform().localPosition = {0.f, -0.2f, 0.f};
        look = avatarObj->AddComponent<SpriteRenderer>();
        auto* anim = avatarObj->AddComponent<SpriteAnimator>();
        anim->rend = look;
        avatar = avatarObj->AddComponent<PlayerAvatar>();
        avatar->rend = anim;
        player->avatar = avatar;

        // The transition: a shape whose sprite is a small square, and the dark screen.
        GameObject* t = scene.CreateObject("Transition");
        shapeSprite = frames.List("shape", 1);
        auto* dark = t->AddComponent<SpriteRenderer>();
        dark->sprite = shapeSprite.frames[0];
        GameObject* shapeObj = scene.CreateObject("Shape", t);
        auto* shape = shapeObj->AddComponent<SpriteRenderer>();
        shape->sprite = shapeSprite.frames[0];
        shape->transform().localScale = {3.f, 3.f, 3.f};
        mask = t->AddComponent<TransitionMask>();
        mask->Init(shape, dark);
        player->transitionScreen = shape;
        player->transitionRenderer = dark;
        player->loadingAnim = scene.CreateObject("Loading");
        player->loadingAnim->SetActive(false);

        GameObject* handObj = scene.CreateObject("Hand");
        hand = handObj->AddComponent<TutorialHand>();
        hand->slideAnimation = frames.List("slide", 3).frames;
        hand->tutorialText = scene.CreateObject("Hint")->AddComponent<TextRenderer>();
        handObj->SetActive(false);
        player->tutorialHand = hand;
    }

    // Frames until the main root exists (the throw lasts a second of game time).
    int FramesUntilPlanted(int limit = 200) {
        for (int i = 1; i <= limit; ++i) {
            Frames(1);
            if (player->currentRoot) return i;
        }
        return -1;
    }

    EventDispatcher dispatcher{scene};
    InputManager* input = nullptr;
    FrameSheet frames;
    TreeData species, other;
    SpriteList shapeSprite;
    SpriteRenderer* look = nullptr;
    PlayerAvatar* avatar = nullptr;
    TransitionMask* mask = nullptr;
    TutorialHand* hand = nullptr;
    RootTemplateData subTemplate;
};

TEST_F(RunLifecycle, TheSeedlingAndTheThrowShareOneHandleSoEitherCancelsTheOther) {
    // Planting while the seedling is being prepared stops the seedling.
    player->NewSeedling();
    RoutineHandle seedling = player->seedRoutine;
    ASSERT_TRUE(seedling.Running());
    player->NewSeed();
    EXPECT_FALSE(seedling.Running());
    EXPECT_TRUE(player->seedRoutine.Running());
    // A new seedling in the middle of the throw: no root is ever planted.
    Frames(30);
    player->NewSeedling();
    Frames(200);
    EXPECT_FALSE(player->currentRoot);
    EXPECT_FALSE(player->seedRoutine.Running());
}

TEST_F(RunLifecycle, TheSeedlingResetsTheRunAndShowsThePlayField) {
    GameObject* field = scene.CreateObject("GameWorld");
    field->SetActive(false);
    gm->gameWorld = field;
    std::vector<std::string> calls;
    player->hooks.generateLevel = [&] { calls.push_back("generate"); };
    player->hooks.levelStartFog = [&](bool on) { calls.push_back(on ? "fog on" : "fog off"); };
    player->coins = 40;
    player->comboMultiplier = 2.5f;
    player->currentMaxDepth = -3.f;
    player->wormsCollected = 2;
    player->fossilesCollected = 1;
    player->drillMoneyCounter = 4.f;
    player->money = 90;  // the player's money is no run counter
    controller->Holding = true;
    look->flipX = true;
    player->NewSeedling();
    EXPECT_EQ(player->coins, 0);
    EXPECT_FLOAT_EQ(player->comboMultiplier, 1.f);
    EXPECT_FLOAT_EQ(player->currentMaxDepth, 0.f);
    EXPECT_EQ(player->wormsCollected, 0);
    EXPECT_EQ(player->fossilesCollected, 0);
    EXPECT_FLOAT_EQ(player->drillMoneyCounter, 0.f);
    EXPECT_EQ(player->money, 90);
    EXPECT_FALSE(controller->Holding);
    EXPECT_FALSE(look->flipX);
    EXPECT_TRUE(field->activeSelf());
    EXPECT_EQ(calls, (std::vector<std::string>{"fog on", "generate"}));
    EXPECT_EQ(NameOf(look), "idle0");
    EXPECT_TRUE(player->seedRoutine.Running());  // it waits one frame, then ends
    Frames(1);
    EXPECT_FALSE(player->seedRoutine.Running());

    player->DestroyRunObjects();
    EXPECT_FALSE(field->activeSelf());
    EXPECT_EQ(calls.back(), "fog off");
}

TEST_F(RunLifecycle, TheThrowPlantsTheMainRootAndHandsOverControl) {
    std::vector<std::string> calls;
    player->hooks.levelStartHide = [&] { calls.push_back("level start hidden"); };
    player->NewSeed();
    EXPECT_EQ(calls, (std::vector<std::string>{"level start hidden"}));
    EXPECT_EQ(player->currentState, PlayerControlState::NONE);
    EXPECT_EQ(NameOf(look), "plant0");  // the throw's frames
    const int planted = FramesUntilPlanted();
    // A second of game time at 90 frames a second.
    EXPECT_GE(planted, 89);
    EXPECT_LE(planted, 92);
    RootController* root = player->currentRoot.get();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->gameObject()->parent(), player->gameObject());
    EXPECT_EQ(player->currentState, PlayerControlState::ROOT);
    EXPECT_FLOAT_EQ(root->health, root->maxHealth);  // initialised
    EXPECT_FALSE(player->seedRoutine.Running());     // no tutorial: the routine is over
    EXPECT_EQ(avatar->CurrentState(), PlayerAvatarState::Idle);
    EXPECT_FALSE(avatar->Control);
}

TEST_F(RunLifecycle, TheTutorialHintClearsOnTheFirstHoldEvenOneAlreadyUnderWay) {
    for (bool holdingEarly : {true, false}) {
        SCOPED_TRACE(holdingEarly ? "holding during the throw" : "holding later");
        if (RootController* r = player->currentRoot.get()) Destroy(r->gameObject());
        player->currentRoot = nullptr;
        controller->Holding = false;
        player->inTutorial = true;
        player->NewSeed();
        Frames(10);
        if (holdingEarly) controller->Holding = true;
        ASSERT_GT(FramesUntilPlanted(), 0);
        if (holdingEarly) {
            // Cleared in the very frame the root was created.
            EXPECT_FALSE(hand->gameObject()->activeSelf());
            EXPECT_EQ(hand->tutorialText->text, "");
            EXPECT_FALSE(player->inTutorial);
            EXPECT_FALSE(player->seedRoutine.Running());
            continue;
        }
        EXPECT_TRUE(hand->gameObject()->activeSelf());
        EXPECT_EQ(hand->tutorialText->text,
                  "Drag to control your root\nTry and catch water droplets and minerals !");
        Frames(20);
        EXPECT_TRUE(player->inTutorial);  // still waiting for a hold
        controller->Holding = true;
        Frames(1);
        EXPECT_FALSE(hand->gameObject()->activeSelf());
        EXPECT_EQ(hand->tutorialText->text, "");
        EXPECT_FALSE(player->inTutorial);
        EXPECT_FALSE(player->seedRoutine.Running());
    }
}

// What a transition looked like in each frame.
struct TransitionFrame {
    bool input, loading, inside;
    float scale;
};

class TransitionTest : public RunLifecycle {
  protected:
    // Runs a transition to its end, noting each frame, and the frame index (into `seen`) of
    // each callback: `onDark` runs inside a frame, so its index is that frame's.
    void Play(float pause) {
        seen.clear();
        darkAt = completeAt = -1;
        player->Transition(
            [&] {
                darkAt = static_cast<int>(seen.size());
                inputInOnDark = input->Enabled();
            },
            [&] { completeAt = static_cast<int>(seen.size()); }, pause);
        seen.push_back(Now());  // as the call left it
        for (int i = 0; i < 400 && player->transitionRoutine.Running(); ++i) {
            Frames(1);
            seen.push_back(Now());
        }
        ASSERT_FALSE(player->transitionRoutine.Running());
    }
    TransitionFrame Now() const {
        return {input->Enabled(), player->loadingAnim->activeSelf(), mask->inside(),
                player->transitionScreen->transform().localScale.x};
    }
    std::vector<TransitionFrame> seen;
    int darkAt = -1, completeAt = -1;
    bool inputInOnDark = true;
};

TEST_F(TransitionTest, InputIsOffUntilJustAfterTheDarkAndOnThroughPauseAndReveal) {
    for (float pause : {0.f, 0.5f}) {
        SCOPED_TRACE(pause);
        Play(pause);
        ASSERT_GT(darkAt, 0);
        ASSERT_GT(completeAt, darkAt);
        EXPECT_FALSE(inputInOnDark);
        for (int i = 0; i < darkAt; ++i) {
            EXPECT_FALSE(seen[i].input) << "frame " << i;
            EXPECT_TRUE(seen[i].inside) << "frame " << i;  // closing: the shape is the dark
        }
        // The screen closes in a third of a second: 30 frames.
        EXPECT_NEAR(darkAt, 30, 1);
        for (std::size_t i = static_cast<std::size_t>(darkAt); i < seen.size(); ++i)
            EXPECT_TRUE(seen[i].input) << "frame " << i;
        // The reveal also takes a third of a second, after the pause.
        const int pauseFrames = static_cast<int>(pause * 90.f);
        EXPECT_NEAR(completeAt - darkAt, pauseFrames + 31, 2);
        EXPECT_FLOAT_EQ(seen.back().scale, 3.f);
        EXPECT_FALSE(seen.back().inside);
        EXPECT_FALSE(seen.back().loading);
        EXPECT_FALSE(mask->Drawn());  // wide open: nothing dark left on the screen
    }
}

TEST_F(TransitionTest, AZeroPauseNeverShowsTheLoadingAnimationButStillWaitsAFrame) {
    Play(0.f);
    for (const TransitionFrame& f : seen) EXPECT_FALSE(f.loading);
    // The frame of the dark moment still shows the closed screen; the reveal starts after it.
    EXPECT_TRUE(seen[static_cast<std::size_t>(darkAt)].inside);
    EXPECT_FALSE(seen[static_cast<std::size_t>(darkAt) + 1].inside);
    Play(0.25f);
    EXPECT_TRUE(seen[static_cast<std::size_t>(darkAt)].loading);
    EXPECT_TRUE(seen[static_cast<std::size_t>(darkAt) + 10].loading);
}

TEST_F(TransitionTest, ANewTransitionReplacesTheRunningOne) {
    int firstDark = 0, secondDark = 0;
    player->Transition([&] { ++firstDark; }, nullptr, 0.f);
    Frames(10);
    player->Transition([&] { ++secondDark; }, nullptr, 0.f);
    Frames(200);
    EXPECT_EQ(firstDark, 0);
    EXPECT_EQ(secondDark, 1);
    EXPECT_TRUE(input->Enabled());
}

TEST_F(RunLifecycle, OverlaysFollowTheMainRootsDepthAndHealth) {
    struct Case {
        float tipY;
        int visibility;
        float depth;
    } cases[] = {
        {20.f, 0, -0.1f},  // above height 15: negative, no darkness at all
        {15.f, 0, 0.f},   {-35.f, 0, 1.f},
        {-35.f, 1, 0.5f},  // "visibility" halves the darkness at its first level
        {-35.f, 4, 0.2f},
    };
    RootController* root = PlantMain(MainTemplate());
    for (const Case& c : cases) {
        player->upgrades.Set("visibility", c.visibility);
        root->tipPosition.y = c.tipY;
        EXPECT_FLOAT_EQ(player->DepthFogTarget(), c.depth) << c.tipY << " " << c.visibility;
    }
    player->currentState = PlayerControlState::NONE;
    EXPECT_FLOAT_EQ(player->DepthFogTarget(), 0.f);
    EXPECT_FLOAT_EQ(player->HealthFogTarget(), 0.f);

    // At zero health the tint settles at alpha 0.2.
    auto* tint = scene.CreateObject("HealthFog")->AddComponent<SpriteRenderer>();
    tint->color = Color(1.f, 0.f, 0.f, 0.f);
    player->healthFog = tint;
    player->currentState = PlayerControlState::ROOT;
    root->health = 0.f;
    root->dead = true;  // as it stands when spent
    root->SetEnabled(false);
    Frames(3);
    EXPECT_GT(tint->color.a, 0.f);
    EXPECT_LT(tint->color.a, 0.1f);  // it eases in, a fraction each frame
    Frames(600);
    EXPECT_NEAR(tint->color.a, 0.2f, 1e-3f);
    EXPECT_FLOAT_EQ(tint->color.r, 1.f);  // only the alpha moves
    player->currentState = PlayerControlState::NONE;
    Frames(600);
    EXPECT_NEAR(tint->color.a, 0.f, 1e-3f);
}

TEST_F(RunLifecycle, TheTreeRoutineRaisesTheCameraGrowsTheSaplingAndHandsOverToTheLevelEnd) {
    std::vector<std::string> calls;
    Tree* handed = nullptr;
    player->hooks.gameplayUIHide = [&] { calls.push_back("display hidden"); };
    player->hooks.levelEndInit = [&](Tree* t) {
        calls.push_back("level end");
        handed = t;
    };
    player->treeTemplate = &TreeTemplate();
    RootController* root = PlantMain(MainTemplate());
    subTemplate = SubTemplate();
    GameObject* sub = Sprout(root, subTemplate, {1.f, -1.f})->gameObject();
    player->StopGrowth();
    Frames(26);  // 0.3 s
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(player->currentState, PlayerControlState::ROOT);
    Frames(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"display hidden"}));
    EXPECT_EQ(player->currentState, PlayerControlState::NONE);
    for (int i = 0; i < 200 && player->treeRoutine.Running(); ++i) Frames(1);
    ASSERT_FALSE(player->treeRoutine.Running());
    EXPECT_EQ(calls.back(), "level end");
    Tree* tree = player->treeObject.get();
    ASSERT_TRUE(tree);
    EXPECT_EQ(handed, tree);
    EXPECT_EQ(tree->level, 3);
    EXPECT_EQ(tree->data, &species);
    EXPECT_EQ(tree->root.get(), root);
    EXPECT_NEAR(tree->transform().position().y, -0.1f, 1e-5f);  // the avatar's + 0.1
    Frames(1);
    EXPECT_EQ(NameOf(tree->rend->rend.get()), "sapling0");
    // The sprout's growth is gone; its body stays drawn.
    EXPECT_FALSE(sub->GetComponent<RootController>());
    EXPECT_TRUE(sub->GetComponent<LineRenderer>());

    player->DestroyRunObjects();
    Frames(1);
    EXPECT_FALSE(player->treeObject);
}

TEST_F(RunLifecycle, TheAvatarKeepsItsLoopWhenToldItsOwnStateAndThrowsOnce) {
    avatar->SetState(PlayerAvatarState::Walking);
    Frames(20);
    const std::string walking = NameOf(look);
    EXPECT_NE(walking, "walk0");  // it has moved on through its loop
    avatar->SetState(PlayerAvatarState::Walking);
    EXPECT_EQ(NameOf(look), walking);  // not restarted
    avatar->SetState(PlayerAvatarState::Idle);
    EXPECT_EQ(NameOf(look), "idle0");
    avatar->Throw();
    std::vector<std::string> shown;
    for (int i = 0; i < 130; ++i) {
        if (shown.empty() || shown.back() != NameOf(look)) shown.push_back(NameOf(look));
        Frames(1);
    }
    // The eight plant frames once, then the planted loop.
    const std::vector<std::string> expected{"plant0",   "plant1",   "plant2",   "plant3",
                                            "plant4",   "plant5",   "plant6",   "plant7",
                                            "planted0", "planted1", "planted0", "planted1"};
    ASSERT_GE(shown.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + 12), expected);
}

TEST_F(RunLifecycle, TheSeedSwapPlaysTheOldSeedsGestureThenTheNewOnesBackwards) {
    std::vector<std::string> info;
    player->hooks.showTreeInfo = [&](const TreeData& d) { info.push_back(d.id); };
    avatar->Control = true;
    player->SwapSeed(&other);
    EXPECT_FALSE(avatar->Control);
    EXPECT_EQ(player->currentTree, &other);
    EXPECT_EQ(info, (std::vector<std::string>{"pine"}));
    EXPECT_EQ(NameOf(look), "plant1");
    Frames(46);  // half a second on
    EXPECT_EQ(NameOf(look), "pinePlant5");
    for (int i = 0; i < 60 && player->swapRoutine.Running(); ++i) Frames(1);
    EXPECT_FALSE(player->swapRoutine.Running());
    EXPECT_EQ(NameOf(look), "pineIdle0");
    EXPECT_TRUE(avatar->Control);
}

}  // namespace
}  // namespace pk::test
