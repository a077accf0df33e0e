#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/input/Input.hpp"
#include "engine/math/Random.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Time.hpp"
#include "engine/storage/TextResources.hpp"
#include "game/root/RootController.hpp"
#include "game/run/PlayerManager.hpp"
#include "game/scene/RootScenario.hpp"

namespace pk {
namespace {

// The scenario reads the slice files the build baked.
struct BakedSlices : ::testing::Environment {
    void SetUp() override { TextResources::AddRoot(PELKIRA_GENERATED_DIR "/text"); }
};
const auto* const kBakedSlices = ::testing::AddGlobalTestEnvironment(new BakedSlices);

// The development scene, played by its script through the real input path: the pointer held
// below the screen's centre steers the root down, then left, then right; letting go stops it.
TEST(RootScenarioScript, SweepsLeftThenRightThenStops) {
    Time::Reset();
    Time::SetFixedFrameTime(true, 1.f / 90.f);
    Random::InitState(3);
    Input::Reset();
    Scene scene;
    std::string error;
    RootScenarioOptions options;
    options.scripted = true;
    RootScenario s = BuildRootScenario(scene, PELKIRA_CONTENT_DIR, options, error);
    ASSERT_TRUE(s.root) << error;

    // The lowest x of the tip, and the highest reached after it.
    float minX = 0.f, maxXAfterMin = 0.f;
    std::size_t pointsAtRelease = 0;
    const int frames = static_cast<int>((kRootScenarioHoldSeconds + 1.5f) * 90.f);
    for (int i = 0; i < frames; ++i) {
        Input::BeginFrame();
        scene.Step(0.f);
        const float t = i / 90.f;
        const float x = s.root->tipPosition.x;
        if (x < minX) minX = maxXAfterMin = x;
        maxXAfterMin = std::max(maxXAfterMin, x);
        if (t < kRootScenarioHoldSeconds + 0.5f) pointsAtRelease = s.root->Positions.size();
    }
    EXPECT_LT(s.root->tipPosition.y, -1.f);
    EXPECT_LT(minX, -0.1f);                                // left first
    EXPECT_GT(maxXAfterMin, minX + 0.2f);                  // then right
    EXPECT_EQ(s.root->Positions.size(), pointsAtRelease);  // stopped after the release
    EXPECT_FALSE(s.root->dead);
    EXPECT_LT(s.root->health, s.root->maxHealth);
    Time::SetFixedFrameTime(false);
    Input::Reset();
}

// The body the script grows after `frames` frames from seed `seed`.
std::vector<Vec3> ScriptedBody(std::uint32_t seed, int frames) {
    Time::Reset();
    Time::SetFixedFrameTime(true, 1.f / 90.f);
    Random::InitState(seed);
    Input::Reset();
    std::vector<Vec3> body;
    {
        Scene scene;
        std::string error;
        RootScenarioOptions options;
        options.scripted = true;
        RootScenario s = BuildRootScenario(scene, PELKIRA_CONTENT_DIR, options, error);
        if (!s.root) return body;
        for (int i = 0; i < frames; ++i) {
            Input::BeginFrame();
            scene.Step(0.f);
        }
        body = s.root->Positions;
    }
    Time::SetFixedFrameTime(false);
    Input::Reset();
    return body;
}

TEST(RootScenarioScript, ASeededRunReplaysExactly) {
    const std::vector<Vec3> a = ScriptedBody(11, 300);
    ASSERT_GT(a.size(), 100u);
    EXPECT_EQ(a, ScriptedBody(11, 300));
}

TEST(RootScenarioScript, UnknownSpeciesIsNamed) {
    Scene scene;
    std::string error;
    RootScenarioOptions options;
    options.species = "baobab";
    RootScenario s = BuildRootScenario(scene, PELKIRA_CONTENT_DIR, options, error);
    EXPECT_FALSE(s.root);
    EXPECT_NE(error.find("baobab"), std::string::npos);
}

}  // namespace
}  // namespace pk
