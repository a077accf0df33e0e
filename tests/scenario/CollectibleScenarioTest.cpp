// The root scenario's collectible field played headless: a root steered through the soil drinks
// the water pockets and gathers what lies in its way, with the sounds, labels and counters.
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/Assets.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/math/Random.hpp"
#include "engine/render/TextRenderer.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Time.hpp"
#include "game/core/GM.hpp"
#include "game/core/SFX.hpp"
#include "game/level/Collectible.hpp"
#include "game/level/CollectibleManager.hpp"
#include "game/run/PlayerManager.hpp"
#include "game/scene/RootScenarioScene.hpp"
#include "platform/sdl/HeadlessSession.hpp"

namespace pk {
namespace {

TEST(CollectibleScenario, TheRootDrinksAndGathersWhatLiesInItsWay) {
    Time::Reset();
    Random::InitState(7);
    ASSERT_TRUE(Assets::Load(PELKIRA_CONTENT_DIR, PELKIRA_GENERATED_DIR));
    Scene scene;
    platform::HeadlessSession play(scene);
    play.drawEveryFrame = false;
    std::string error;
    RootScenarioOptions options;
    RootScenario s = BuildDressedRootScenario(scene, PELKIRA_CONTENT_DIR, options, error, nullptr);
    ASSERT_NE(s.root, nullptr) << error;
    CollectibleManager* field = GM::Collectibles();
    ASSERT_NE(field, nullptr);
    // The scenario's hub has no effect source of its own: give it one to hear the rules by.
    if (!GM::Sfx()) {
        GameObject* obj = scene.CreateObject("SFX");
        auto* sfx = obj->AddComponent<SFX>();
        sfx->source = obj->AddComponent<AudioSource>();
        GM::I()->sfx = sfx;
    }

    for (int i = 0; i < 100 && field->spawning; ++i) play.Frames(1);  // 20 objects a frame
    ASSERT_FALSE(field->spawning);
    // The sounds are synthesised at the app's start; a silent clip stands in for them here.
    auto clip = std::make_shared<AudioClip>();
    field->drinkSounds = {clip.get()};
    field->mineralSounds = {clip.get()};
    EXPECT_GT(field->collectibleMap.Count(), 50u);
    EXPECT_GT(field->allCurrentCollectibles.size(), 20u);

    // Down and to the left, through the scenario's first water pocket and its mineral vein.
    PlayerManager* player = s.player;
    play.Down(0.5f, 0.8f);
    bool labelled = false, pitched = false;
    for (int i = 0; i < 180; ++i) {
        if (i == 40) play.Move(0.1f, 0.7f);
        play.Frames(1);
        for (Collectible* c : field->collectibleObjects)
            if (c->labelRenderer && !c->labelRenderer->text.empty()) labelled = true;
        if (GM::Sfx()->source->pitch != 1.f) pitched = true;
    }
    play.Up(0.1f, 0.7f);
    EXPECT_GT(player->waterCollected, 0);
    EXPECT_GT(player->mineralCollected, 0);
    EXPECT_GT(player->coins, 0);
    EXPECT_TRUE(labelled) << "no collect label was shown";
    EXPECT_TRUE(pitched) << "no collect sound was played";
}

}  // namespace
}  // namespace pk
