#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/render/Camera.hpp"
#include "engine/render/Screen.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Time.hpp"
#include "game/core/AbsolutePosition.hpp"
#include "game/core/AbsoluteSize.hpp"
#include "game/core/CameraManager.hpp"
#include "game/core/FollowPlayer.hpp"
#include "game/core/GM.hpp"
#include "game/core/QuorMath.hpp"

namespace pk {
namespace {

bool OnPixelGrid(float v) {
    return std::fabs(v * 100.f - std::nearbyint(v * 100.f)) < 1e-3f;
}

struct RigFixture : ::testing::Test {
    Scene scene;
    GameObject* rig = nullptr;
    CameraManager* cams = nullptr;
    FollowPlayer* follow = nullptr;
    Camera* cam = nullptr;

    void SetUp() override {
        Time::Reset();
        Time::SetFixedFrameTime(true, 1.f / 90.f);
        Screen::SetSize(540, 960);
        GameObject* hub = scene.CreateObject("GM");
        GM* gm = hub->AddComponent<GM>();
        rig = scene.CreateObject("CameraRig");
        cams = rig->AddComponent<CameraManager>();
        follow = rig->AddComponent<FollowPlayer>();
        GameObject* camObj = scene.CreateObject("Camera", rig);
        cam = camObj->AddComponent<Camera>();
        cams->cam = cam;
        cams->pixelPerfects = {cam};
        follow->quad = scene.CreateObject("Quad", rig);
        follow->fogMask = scene.CreateObject("FogMask");
        gm->cameraManager = cams;
    }
};

TEST_F(RigFixture, RotationSwitchesReferenceResolutionInTheNextFrame) {
    scene.Step(1.f / 90.f);
    EXPECT_FALSE(cams->currentlyHorizontalRatio);
    EXPECT_EQ(cam->referenceResolution(), (IntSize{270, 480}));

    Screen::SetSize(960, 540);
    // Until the frame runs, the camera keeps the portrait resolution in landscape too.
    EXPECT_EQ(cam->referenceResolution(), (IntSize{270, 480}));
    scene.Step(1.f / 90.f);
    EXPECT_TRUE(cams->currentlyHorizontalRatio);
    EXPECT_EQ(cam->referenceResolution(), (IntSize{480, 270}));

    Screen::SetSize(540, 960);
    scene.Step(1.f / 90.f);
    EXPECT_EQ(cam->referenceResolution(), (IntSize{270, 480}));
}

TEST_F(RigFixture, HalfViewIsMinusHalfTheViewWidth) {
    scene.Step(1.f / 90.f);
    float left = cams->ScreenToWorldPoint({0.f, 0.f, 0.f}).x;
    float right = cams->ScreenToWorldPoint({540.f, 0.f, 0.f}).x;
    EXPECT_NEAR((left - right) / 2.f, -1.35f, 1e-4f);
    EXPECT_EQ(cams->ScreenToWorldPoint({10.f, 20.f, 5.f}).z, 0.f);
}

struct ClampCase {
    float target;
    float expected;
};

TEST_F(RigFixture, ClampWithEmptyRangeGivesLowerBoundBelowItElseUpper) {
    // View 2.7 wide, bounds only 2 wide: the range [0.35, -0.35] is empty.
    follow->camBounds = {-1.f, 1.f, -100.f, 100.f};
    FollowPlayer::Input in;
    in.halfWidth = -1.35f;
    const ClampCase cases[] = {
        {-5.f, 0.35f}, {0.2f, 0.35f}, {0.34f, 0.35f}, {0.4f, -0.35f}, {5.f, -0.35f}};
    for (auto c : cases) {
        follow->customCamTarget = {c.target, 0.f, 0.f};
        follow->Step(in, 1.f / 90.f);
        EXPECT_NEAR(rig->transform().position().x, c.expected, 1e-5f) << c.target;
    }
}

TEST_F(RigFixture, TargetBeyondBoundsStopsAtTheBound) {
    follow->camBounds = {-3.f, 3.f, -10.f, 2.f};
    FollowPlayer::Input in;
    in.halfWidth = -1.35f;
    follow->customCamTarget = {10.f, 50.f, 0.f};
    follow->Step(in, 1.f / 90.f);
    EXPECT_NEAR(rig->transform().position().x, 1.65f, 1e-5f);
    EXPECT_NEAR(rig->transform().position().y, 2.f, 1e-5f);
    follow->customCamTarget = {-10.f, -50.f, 0.f};
    follow->Step(in, 1.f / 90.f);
    EXPECT_NEAR(rig->transform().position().x, -1.65f, 1e-5f);
    EXPECT_NEAR(rig->transform().position().y, -10.f, 1e-5f);
    // The fog mask mirrors the rig's height.
    EXPECT_NEAR(follow->fogMask->transform().position().y, -(-10.f + 15.07f), 1e-4f);
}

// Landscape views are wider than the level and shorter than the portrait view the screens'
// targets are framed for: outside a run the view is centred on the level and shows the target
// from lower down; in a run it leads the tip as in portrait. Portrait is untouched.
TEST_F(RigFixture, LandscapeCentresOnTheLevelAndShowsRestTargetsFromLower) {
    follow->camBounds = {-1.35f, 1.35f, -100.f, 6.f};
    follow->camBoundsWide = Vec4Bounds{-2.4f, 2.4f, -100.f, 6.f};
    follow->wideTargetShift = {0.f, -0.65f, 0.f};
    follow->FollowUndergroundSpeed = 90.f;  // one frame reaches the target
    follow->lead = 0.5f;
    struct Case {
        const char* what;
        bool wide, run;
        Vec3 target;  // the custom target, or the tip in a run
        Vec2 rig;
    };
    const Case cases[] = {
        {"portrait rest", false, false, {0.f, 1.3f, 0.f}, {0.f, 1.3f}},
        {"portrait rest, off to a side", false, false, {0.7f, 1.3f, 0.f}, {0.f, 1.3f}},
        {"landscape rest", true, false, {0.f, 1.3f, 0.f}, {0.f, 0.65f}},
        {"landscape rest, off to a side", true, false, {0.7f, 1.3f, 0.f}, {0.f, 0.65f}},
        {"landscape rest, above the highest", true, false, {0.f, 9.f, 0.f}, {0.f, 6.f}},
        {"portrait run", false, true, {0.2f, -3.f, 0.f}, {0.f, -3.4f}},
        {"landscape run", true, true, {0.2f, -3.f, 0.f}, {0.f, -3.4f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FollowPlayer::Input in;
        in.wide = c.wide;
        in.halfWidth = c.wide ? -2.4f : -1.35f;
        in.rootState = c.run;
        in.direction = {0.f, -0.8f};
        if (c.run) {
            in.tip = c.target;
            rig->transform().SetPosition({0.f, c.rig.y, 0.f});
        } else {
            follow->customCamTarget = c.target;
        }
        follow->Step(in, 1.f / 90.f);
        EXPECT_NEAR(rig->transform().position().x, c.rig.x, 1e-4f);
        EXPECT_NEAR(rig->transform().position().y, c.rig.y, 1e-4f);
    }
}

TEST_F(RigFixture, RigMovesWholePixelsAndQuadMakesUpTheRemainder) {
    follow->smoothing = true;
    follow->FollowUndergroundSpeed = 3.f;
    follow->lead = 0.5f;
    FollowPlayer::Input in;
    in.rootState = true;
    in.halfWidth = -1.35f;
    in.direction = {0.6f, -0.8f};
    in.rootOffsetY = 0.3f;
    int still = 0;
    for (int i = 0; i < 300; ++i) {
        // A tip creeping down by less than a pixel a frame.
        in.tip = {0.0013f * i, -0.0037f * i, 0.f};
        Vec3 from = rig->transform().position();
        Vec3 target{in.tip.x + in.direction.x * follow->lead,
                    in.tip.y - in.rootOffsetY + in.direction.y * follow->lead, from.z};
        Vec3 wanted = from + (target - from) * (3.f / 90.f);
        Vec3 moved = follow->Step(in, 1.f / 90.f);
        for (float m : {moved.x, moved.y}) {
            EXPECT_TRUE(OnPixelGrid(m)) << i << " " << m;
            if (m != 0.f) {
                EXPECT_GE(std::fabs(m), 0.0099f);
            }
        }
        if (moved.x == 0.f && moved.y == 0.f) ++still;
        Vec3 rigNow = rig->transform().position();
        Vec3 quad = follow->quad->transform().localPosition;
        // The image shifted by the quad shows the world as seen from the unsnapped position.
        EXPECT_NEAR(rigNow.x - quad.x, wanted.x, 1e-4f);
        EXPECT_NEAR(rigNow.y - quad.y, wanted.y, 1e-4f);
        EXPECT_EQ(quad.z, 9.f);
    }
    EXPECT_GT(still, 0);  // sub-pixel wishes leave the rig where it is
}

TEST_F(RigFixture, NoneStateSitsOnTheCustomTargetSnapped) {
    follow->customCamTarget = {0.123f, -4.567f, 0.f};
    scene.Step(1.f / 90.f);  // LateUpdate with no run: NONE
    Vec3 p = rig->transform().position();
    EXPECT_NEAR(p.x, 0.12f, 1e-5f);
    EXPECT_NEAR(p.y, -4.57f, 1e-5f);
}

// Screens whose shape is not the picture's show it between black bars. The view's edges, pinned
// interface and screen-wide sprites go by the picture: the rig stops where the picture's edge
// meets the bound, a pin at a corner of the picture sits on that corner, and a screen-wide
// sprite is the picture's width.
TEST_F(RigFixture, LetterboxedScreensMeasureThePictureNotTheBars) {
    struct Case {
        int w, h;
        float viewWidth;  // units: 270 or 480 pixels of picture
    };
    const Case cases[] = {{720, 1600, 2.7f}, {1080, 2400, 2.7f}, {2400, 1080, 4.8f}};
    GameObject* pinObj = scene.CreateObject("Pin");
    auto* pin = pinObj->AddComponent<AbsolutePosition>();
    GameObject* wide = scene.CreateObject("Wide");
    auto* sprite = wide->AddComponent<SpriteRenderer>();
    auto* size = wide->AddComponent<AbsoluteSize>();
    size->spriteRenderer = sprite;
    size->spacing = 0.1f;
    follow->camBounds = {-3.f, 3.f, -10.f, 10.f};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Screen::SetSize(c.w, c.h);
        for (float target : {10.f, -10.f}) {
            follow->customCamTarget = {target, 0.f, 0.f};
            scene.Step(1.f / 90.f);
            ASSERT_EQ(cam->viewSize().x, c.viewWidth);
            const float edge = target > 0.f ? cam->ViewportToWorldPoint({1.f, 0.f}).x
                                            : cam->ViewportToWorldPoint({0.f, 0.f}).x;
            EXPECT_NEAR(edge, target > 0.f ? 3.f : -3.f, 1e-4f) << "target " << target;
        }
        for (Vec2 corner : {Vec2{0.f, 1.f}, Vec2{1.f, 0.f}, Vec2{0.25f, 0.75f}}) {
            pin->position = corner;
            scene.Step(1.f / 90.f);
            const Vec2 at = cam->WorldToViewportPoint(pinObj->transform().position());
            EXPECT_NEAR(at.x, corner.x, 0.01f / c.viewWidth) << corner.x << "," << corner.y;
            EXPECT_NEAR(at.y, corner.y, 0.01f / cam->viewSize().y) << corner.x << "," << corner.y;
        }
        EXPECT_NEAR(sprite->size.x, c.viewWidth - 0.1f, 1e-4f);
    }
    Screen::SetSize(540, 960);
}

}  // namespace
}  // namespace pk
