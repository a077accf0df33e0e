/*
 * Grows roots through painted soil and solid plates, and checks what the ground does to their
 * speed, turning, drill money, sounds and dust. Each test plants a root, holds a steering
 * direction and advances whole frames, then reads the root's fields or the objects it caused. Soil
 * often has to be painted after a few frames, because its upper edge is set 0.001 below the
 * current tip so that the next step enters it. Tests that loop over cases share one player and
 * scene, so whatever a case leaves behind, such as upgrades, soil or roots, must be removed before
 * the next.
 */
#include <cmath>

#include "RootFixture.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioMixer.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/render/ParticleBurst.hpp"
#include "game/core/DataLibrary.hpp"
#include "game/core/SFX.hpp"

namespace pk::test {
namespace {

using RootSoil = RootFixture;

TEST_F(RootSoil, MainRootNeverRisesAboveTheGroundLine) {
    RootController* root = PlantMain(MainTemplate());
    // With a turn limit this large, the ground line is what keeps the root down, not a slow swing
    // toward the sky.
    root->maxTurnAngle = 10000.f;
    Hold({0.3f, 1.f});  // straight for the sky
    for (int i = 0; i < 120; ++i) {
        Frames(1);
        ASSERT_LE(root->Positions.back().y, 0.1f) << "frame " << i;
    }
}

TEST_F(RootSoil, HardSoilSlowsTheStepAfterTheOneThatReachedIt) {
    struct Case {
        std::int32_t value;
        int drill;
        float slowdown;  // rockDeceleration of the step after
    };
    // In these cases a drill level takes 0.3 off the slowdown in dirt (0.7 to 0.4) and 0.1 in
    // stone (1 to 0.8 at level 2).
    for (Case c : {Case{Obstacle::Dirt, 0, 0.7f}, Case{Obstacle::Dirt, 1, 0.4f},
                   Case{Obstacle::Stone, 0, 1.f}, Case{Obstacle::Stone, 2, 0.8f},
                   Case{Obstacle::Metal, 0, 0.9f}, Case{Obstacle::Normal, 0, 0.f}}) {
        // Upgrades add up on the shared player, so a drill level from the previous case would
        // lower this case's slowdown.
        player->upgrades.Clear();
        for (int i = 0; i < c.drill; ++i) player->AddUpgrade("drill");
        ClearSoil();
        RootController* root = PlantMain(MainTemplate());
        Hold({0.f, -1.f});
        Frames(3);
        root->speedBoost = 1.f;  // no drain, so every step has the same vigor
        // The soil starts just below the tip: the next step reaches it.
        Paint({-5.f, -50.f}, {5.f, root->tipPosition.y - 0.001f}, c.value);
        auto step = [&] {
            const float before = root->length;
            Frames(1);
            return root->length - before;
        };
        // This step still runs at full speed: it only finds the soil and stores the slowdown,
        // which the following step then pays.
        const float reaching = step();
        EXPECT_FLOAT_EQ(root->rockDeceleration, c.slowdown) << c.value << "/" << c.drill;
        const float after = step();
        // |v| is back to baseSpeed every held frame, so only the slowdown tells the steps apart;
        // the boost decays a little between the two steps.
        const float boostLoss = 2.f * kDt / (1.f + 3.f + root->vigor());
        // Stone without a drill gives 1 - 0.8 x 1 = 0.2, so the second step is a fifth of the
        // first; dirt at drill 1 gives 1 - 0.8 x 0.4 = 0.68.
        EXPECT_NEAR(after / reaching, 1.f - 0.8f * c.slowdown, boostLoss + 1e-3f)
            << c.value << "/" << c.drill;
        Destroy(root->gameObject());
        Frames(1);
    }
}

TEST_F(RootSoil, DiggingHardSoilCountsTheDistanceForTheMainRootOnly) {
    Paint({-5.f, -50.f}, {5.f, -0.05f}, Obstacle::Dirt);
    RootController* root = PlantMain(MainTemplate());
    Hold({0.f, -1.f});
    // The sub-root digs down through the same dirt. If its distance were counted too, the counter
    // would exceed the main root's own path.
    RootController* sub = Sprout(root, SubTemplate(), {0.f, -1.f});
    float inDirt = 0.f;
    Vec3 last = root->tipPosition;
    for (int i = 0; i < 120; ++i) {
        Frames(1);
        // A step counts in full when it ends below the dirt's upper edge, including the one that
        // crosses it.
        if (root->tipPosition.y < -0.05f) inDirt += (root->tipPosition.xy() - last.xy()).Length();
        last = root->tipPosition;
    }
    // Makes sure there was real digging, so the comparison below cannot pass on two values near
    // zero.
    ASSERT_GT(inDirt, 0.2f);
    EXPECT_NEAR(player->drillMoneyCounter, inDirt, 1e-3f);
    (void)sub;

    // With "drillMetal" metal neither slows the main root nor counts.
    player->AddUpgrade("drillMetal");
    // The metal replaces the dirt around the buried tip, so the root is inside it from the next
    // frame on.
    Paint({-5.f, -50.f}, {5.f, -0.05f}, Obstacle::Metal);
    const float counted = player->drillMoneyCounter;
    Frames(30);
    EXPECT_EQ(player->drillMoneyCounter, counted);
    EXPECT_EQ(root->rockDeceleration, 0.f);
}

TEST_F(RootSoil, SubRootInMetalTurnsAQuarterEachProcessedFrame) {
    RootController* root = PlantMain(MainTemplate());
    RootTemplateData t = SubTemplate();
    t.turnFactor = {0.f, 0.f};  // no turns of its own
    t.randomness = 0.f;
    Hold({0.f, -1.f});
    RootController* sub = Sprout(root, t, {1.f, 0.f});
    // The area is wide enough that the sub-root stays in metal whichever way it turns.
    Paint({-50.f, -50.f}, {50.f, 50.f}, Obstacle::Metal);
    Frames(2);  // one processed frame in metal
    // Sub-roots are processed every second frame, so two frames hold exactly one turn. The angle
    // is signed, so four turns of 90 go the same way round and close a full circle.
    for (int i = 0; i < 4; ++i) {
        const Vec2 before = sub->velocity;
        Frames(2);
        EXPECT_NEAR(Mathf::SignedAngle(before, sub->velocity), 90.f, 1e-2f);
    }
}

TEST_F(RootSoil, AirTakesTheGripAndSoilGivesItBack) {
    RootController* root = PlantMain(MainTemplate());
    Hold({0.f, -1.f});
    Frames(2);
    // Air begins just under the tip, so a single frame is enough to enter it and lose the turning
    // grip.
    Paint({-5.f, -50.f}, {5.f, root->tipPosition.y - 0.001f}, Obstacle::Air);
    Frames(1);
    EXPECT_EQ(root->turnAngleModifier, 0.f);
    EXPECT_EQ(root->previousObstacleValue, Obstacle::Air);
    ClearSoil();
    Frames(1);
    EXPECT_EQ(root->turnAngleModifier, 1.f);
    EXPECT_EQ(root->previousObstacleValue, Obstacle::Normal);
}

}  // namespace
}  // namespace pk::test

namespace pk::test {
namespace {

// A plate under the root's way: a box shape with an obstacle on it (the sweep test reads the
// shapes; the map under it stays as painted).
Obstacle* Plate(Scene& scene, Vec2 centre, Vec2 half, std::int32_t value, bool isBounds) {
    GameObject* o = scene.CreateObject("Plate");
    o->transform().SetPosition({centre.x, centre.y, 0.f});
    // The corners are offsets from the object's position, so half sizes {4, 0.1} at y -0.5 give a
    // top face at -0.4 and an underside at -0.6.
    o->AddComponent<PolygonCollider>(std::vector<Vec2>{
        {-half.x, -half.y}, {half.x, -half.y}, {half.x, half.y}, {-half.x, half.y}});
    auto* ob = o->AddComponent<Obstacle>();
    ob->value = value;
    ob->isBounds = isBounds;
    return ob;
}

TEST_F(RootSoil, MainRootSlidesAlongMetalAndBordersUnlessItDrillsMetal) {
    struct Case {
        const char* what;
        std::int32_t value;
        bool isBounds;
        bool drillMetal;
        bool passes;
    };
    // The border flag outranks both the soil value and the drill: a dirt border blocks, and a
    // metal border still blocks with "drillMetal". Without the flag only undrilled metal blocks,
    // while stone lets the root through.
    for (Case c : {Case{"metal", Obstacle::Metal, false, false, false},
                   Case{"a border", Obstacle::Dirt, true, false, false},
                   Case{"a border, with the drill", Obstacle::Metal, true, true, false},
                   Case{"metal, with the drill", Obstacle::Metal, false, true, true},
                   Case{"stone", Obstacle::Stone, false, false, true}}) {
        player->upgrades.Clear();
        if (c.drillMetal) player->AddUpgrade("drillMetal");
        Obstacle* plate = Plate(scene, {0.f, -0.5f}, {4.f, 0.1f}, c.value, c.isBounds);
        RootController* root = PlantMain(MainTemplate());
        root->maxTurnAngle = 20.f;  // a slow turn, so the tip meets the plate heading down
        Hold({0.3f, -1.f});
        float lowest = 0.f;
        bool slid = false;
        for (int i = 0; i < 120; ++i) {
            Frames(1);
            lowest = std::min(lowest, root->tipPosition.y);
            // Sliding means the tip rests 0.02 above the top face, at y -0.38, with no vertical
            // speed. One such frame is enough to set the flag.
            const float gap = root->tipPosition.y - (-0.4f);
            if (!c.passes && std::fabs(gap - 0.02f) < 1e-3f && std::fabs(root->velocity.y) < 1e-3f)
                slid = true;
        }
        if (c.passes) {
            // Below -0.7 the tip is past the underside at -0.6, so it went through and did not
            // just sink in.
            EXPECT_LT(lowest, -0.7f) << c.what;
        } else {
            EXPECT_GE(lowest, -0.4f) << c.what;  // never inside
            EXPECT_TRUE(slid) << c.what << ": the tip runs along the surface";
            EXPECT_GT(root->tipPosition.x, 0.3f) << c.what << ": it slid the way it was heading";
        }
        Destroy(root->gameObject());
        // All cases put their plate in the same place, so one left standing would block the next
        // root.
        Destroy(plate->gameObject());
        Frames(1);
    }
}

TEST_F(RootSoil, MetalDrilledThroughAddsNothingToTheMoneyCounter) {
    player->AddUpgrade("drillMetal");
    Plate(scene, {0.f, -0.5f}, {1.f, 0.1f}, Obstacle::Metal, false);
    // The plate is what the sweep test meets and the paint is what the soil map reports; both
    // cover the same box, so the root meets metal either way.
    Paint({-1.f, -0.6f}, {1.f, -0.4f}, Obstacle::Metal);
    RootController* root = PlantMain(MainTemplate());
    Hold({0.f, -1.f});
    Frames(150);
    // A root that never got through would also leave the counter at zero, so the crossing is
    // checked first.
    ASSERT_LT(root->tipPosition.y, -0.7f);
    EXPECT_EQ(player->drillMoneyCounter, 0.f);
}

TEST_F(RootSoil, CaveSoundsPlayOnceOnEntryAndOnceOnExit) {
    GameObject* sfxObj = scene.CreateObject("SFX");
    auto* source = sfxObj->AddComponent<AudioSource>();
    auto* sfx = sfxObj->AddComponent<SFX>();
    sfx->source = source;
    gm->sfx = sfx;
    // Each clip holds 960,000 samples, long enough to be still playing when the voices are
    // counted, so the count of active voices tells how many sounds were started.
    AudioClip enter("enter", 1, std::vector<float>(48000 * 20, 0.1f));
    AudioClip exit("exit", 1, std::vector<float>(48000 * 20, 0.1f));
    RootTemplateData t = MainTemplate();
    RootController* root = PlantMain(t);
    root->caveEnterSound = &enter;
    root->caveExitSound = &exit;
    Hold({0.f, -1.f});
    Frames(2);
    const int before = AudioMixer::Main().activeVoices();
    Paint({-2.f, -0.8f}, {2.f, root->tipPosition.y - 0.001f}, Obstacle::Air);
    Frames(10);
    // The tip has spent several frames in the air by now, so a sound started on every frame would
    // add more than one voice.
    EXPECT_EQ(AudioMixer::Main().activeVoices(), before + 1);
    EXPECT_EQ(source->reverbZoneMix, 1.f);
    ClearSoil();
    Frames(10);
    // The entry sound is still running, so the exit sound makes it two above the starting count.
    EXPECT_EQ(AudioMixer::Main().activeVoices(), before + 2);
    EXPECT_EQ(source->reverbZoneMix, 0.f);
    // The clips are locals of this test, so the source is stopped before they go out of scope.
    source->Stop();
}

}  // namespace
}  // namespace pk::test

namespace pk::test {
namespace {

TEST_F(RootSoil, HardSoilThrowsDustBackTintedForStoneAndMetal) {
    DataLibrary lib;
    lib.Color.obstacleStone = Color(0.5f, 0.5f, 0.6f);
    gm->library = &lib;
    const Color dirtDust(0.9f, 0.6f, 0.3f);
    Template dust{"dust", [&](GameObject& o) {
                      auto* p = o.AddComponent<ParticleBurst>();
                      p->startColor = dirtDust;
                      p->playOnAwake = false;
                  }};
    struct Case {
        std::int32_t value;
        bool dust;
        bool stoneTint;
    };
    // Dirt keeps the colour set by the dust template, stone and metal share the library's stone
    // colour, and water and normal soil throw nothing.
    for (Case c : {Case{Obstacle::Dirt, true, false}, Case{Obstacle::Stone, true, true},
                   Case{Obstacle::Metal, true, true}, Case{Obstacle::Water, false, false},
                   Case{Obstacle::Normal, false, false}}) {
        ClearSoil();
        RootController* root = PlantMain(MainTemplate());
        root->digFx = &dust;
        Hold({0.f, -1.f});
        Frames(2);
        Paint({-2.f, -6.f}, {2.f, root->tipPosition.y - 0.001f}, c.value);
        const std::size_t before = scene.FindObjectsOfType<ParticleBurst>().size();
        Frames(3);
        std::vector<ParticleBurst*> bursts = scene.FindObjectsOfType<ParticleBurst>();
        if (!c.dust) {
            EXPECT_EQ(bursts.size(), before) << c.value;
        } else {
            ASSERT_GT(bursts.size(), before) << c.value;
            const ParticleBurst* b = bursts.back();
            EXPECT_EQ(b->startColor, c.stoneTint ? lib.Color.obstacleStone : dirtDust) << c.value;
            // Thrown back up the way the root came (it grows straight down).
            EXPECT_NEAR(b->directionDegrees, 90.f, 1.f) << c.value;
        }
        // Bursts are removed along with the root, so the next case neither counts them nor picks
        // one as its newest.
        for (ParticleBurst* b : bursts) Destroy(b->gameObject());
        Destroy(root->gameObject());
        Frames(1);
    }
    // The library is a local object, so the game manager must not keep pointing at it after the
    // test.
    gm->library = nullptr;
}

}  // namespace
}  // namespace pk::test

namespace pk::test {
namespace {

TEST_F(RootSoil, DigSoundEveryTwentiethOfAUnitPitchedByTheSoil) {
    GameObject* sfxObj = scene.CreateObject("SFX");
    auto* source = sfxObj->AddComponent<AudioSource>();
    auto* sfx = sfxObj->AddComponent<SFX>();
    sfx->source = source;
    gm->sfx = sfx;
    AudioClip dig("dig", 1, std::vector<float>(480, 0.1f));
    struct Case {
        std::int32_t value;
        float material;
    };
    for (Case c :
         {Case{Obstacle::Normal, 0.f}, Case{Obstacle::Dirt, -0.5f}, Case{Obstacle::Stone, -0.5f}}) {
        ClearSoil();
        // The soil reaches above the ground line, so the root starts inside it and the material
        // applies from the first step.
        Paint({-2.f, -6.f}, {2.f, 0.5f}, c.value);
        RootController* root = PlantMain(MainTemplate());
        root->digSound = &dig;
        Hold({0.f, -1.f});
        int plays = 0;
        for (int i = 0; i < 60; ++i) {
            const float counter = root->soundCounter;
            Frames(1);
            // The counter stays just ahead of the length, a twentieth of a unit at a time.
            ASSERT_GE(root->soundCounter + 1e-4f, root->length) << c.value << " frame " << i;
            ASSERT_LT(root->soundCounter - root->length, 0.05f + 1e-4f) << c.value;
            // An unchanged counter means no sound this frame. The counter moves up by 0.05 with
            // each sound: at a length of 0.12, for example, it stands at 0.15 and the next sound
            // waits until the root has grown that far.
            if (root->soundCounter == counter) continue;
            ++plays;
            EXPECT_NEAR(root->soundCounter - counter, 0.05f, 1e-5f);
            // The pitch lies between 0.5 and 1 above this base. With no boost and a vigor of 1,
            // normal soil has base 0.5 and a pitch from 1 to 1.5, while dirt has base 0 and a
            // pitch from 0.5 to 1.
            const float base = root->speedBoost + c.material + 0.5f * root->vigor();
            EXPECT_GE(source->pitch, base + 0.5f - 1e-3f) << c.value;
            EXPECT_LE(source->pitch, base + 1.f + 1e-3f) << c.value;
        }
        EXPECT_GE(plays, 3) << c.value;  // slowed in hard soil, still digging
        Destroy(root->gameObject());
        Frames(1);
    }
    source->Stop();
}

}  // namespace
}  // namespace pk::test
