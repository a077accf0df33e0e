// The root scenario's collectible field played headless: a root steered through the soil drinks
// the water pockets and gathers what lies in its way, with the sounds, labels and counters.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/assets/Assets.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/math/Random.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/TextRenderer.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Time.hpp"
#include "engine/storage/TextResources.hpp"
#include "game/core/GM.hpp"
#include "game/core/SFX.hpp"
#include "game/level/Collectible.hpp"
#include "game/level/CollectibleManager.hpp"
#include "game/root/RootController.hpp"
#include "game/run/PlayerManager.hpp"
#include "game/scene/RootScenarioScene.hpp"
#include "platform/sdl/HeadlessSession.hpp"

namespace pk {
namespace {

TEST(CollectibleScenario, TheRootDrinksAndGathersWhatLiesInItsWay) {
    Time::Reset();
    Random::InitState(7);
    ASSERT_TRUE(Assets::Load(PELKIRA_CONTENT_DIR, PELKIRA_GENERATED_DIR));
    TextResources::AddRoot(PELKIRA_GENERATED_DIR "/text");  // the baked slices
    Scene scene;
    platform::HeadlessSession play(scene);
    play.drawEveryFrame = false;
    std::string error;
    RootScenarioOptions options;
    RootScenario s = BuildDressedRootScenario(scene, PELKIRA_CONTENT_DIR, options, error, nullptr);
    ASSERT_NE(s.root, nullptr) << error;
    CollectibleManager* field = GM::Find<CollectibleManager>();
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

    // Played as a player would: hold, and point at the nearest record in view of a kind not
    // gathered yet (water first, then minerals), else straight down.
    PlayerManager* player = s.player;
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    const IntSize ref = cam->referenceResolution();
    auto aim = [&]() -> Vec2 {
        const CollectibleType want =
            player->waterCollected == 0 ? CollectibleType::Water : CollectibleType::Mineral;
        const Vec3 tip = s.root->tipPosition;
        float best = 1e9f;
        Vec3 target = tip + Vec3{0.f, -1.f, 0.f};
        for (std::size_t i = 0; i < field->allCurrentCollectibles.size(); ++i) {
            const CollectibleData* d = field->allCurrentCollectibles[i];
            const Vec3 p = field->allCurrentCollectiblesPositions[i];
            const float threshold = want == CollectibleType::Water ? 0.55f : 0.8f;
            if (d->type != want || d->value < threshold || p.y > tip.y) continue;
            const float dist = (p - tip).Length();
            if (dist < best) best = dist, target = p;
        }
        const Vec2 at = cam->WorldToTargetPoint(target);
        return {std::clamp(at.x / static_cast<float>(ref.x), 0.05f, 0.95f),
                std::clamp(at.y / static_cast<float>(ref.y), 0.05f, 0.95f)};
    };
    Vec2 pointer = aim();
    play.Down(pointer.x, pointer.y);
    bool labelled = false, pitched = false;
    for (int i = 0; i < 900 && !s.root->dead; ++i) {
        if (i % 5 == 0) {
            pointer = aim();
            play.Move(pointer.x, pointer.y);
        }
        play.Frames(1);
        for (Collectible* c : field->collectibleObjects)
            if (c->labelRenderer && !c->labelRenderer->text.empty()) labelled = true;
        if (GM::Sfx()->source->pitch != 1.f) pitched = true;
        if (player->waterCollected > 0 && player->mineralCollected > 0 && labelled) break;
    }
    play.Up(pointer.x, pointer.y);
    EXPECT_GT(player->waterCollected, 0);
    EXPECT_GT(player->mineralCollected, 0);
    EXPECT_GT(player->coins, 0);
    EXPECT_TRUE(labelled) << "no collect label was shown";
    EXPECT_TRUE(pitched) << "no collect sound was played";
}

}  // namespace
}  // namespace pk
