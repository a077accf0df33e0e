/*
 * Runs whole frames to check that the remainder FollowPlayer leaves on its quad reaches the
 * camera's display offset, and that the offset stays zero with smoothing off.
 */
#include <gtest/gtest.h>

#include "engine/render/Camera.hpp"
#include "engine/render/Screen.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Time.hpp"
#include "game/core/CameraManager.hpp"
#include "game/core/FollowPlayer.hpp"
#include "game/core/GM.hpp"

namespace pk {
namespace {

// Through the frame: while the rig follows a creeping tip, the screen camera's picture is shifted
// by the quad's remainder, so the view glides although the rig only moves by whole pixels.
TEST(CameraSmoothing, ScreenCameraShowsTheQuadsRemainder) {
    Time::Reset();
    Time::SetFixedFrameTime(true, 1.f / 90.f);
    Screen::SetSize(540, 960);
    Scene scene;
    GM* gm = scene.CreateObject("GM")->AddComponent<GM>();
    GameObject* rig = scene.CreateObject("CameraRig");
    auto* cams = rig->AddComponent<CameraManager>();
    auto* follow = rig->AddComponent<FollowPlayer>();
    auto* cam = scene.CreateObject("Camera", rig)->AddComponent<Camera>();
    cams->cam = cam;
    cams->pixelPerfects = {cam};
    follow->quad = scene.CreateObject("Quad", rig);
    follow->FollowUndergroundSpeed = 3.f;
    gm->cameraManager = cams;
    // The counter runs on through both passes, so the tip keeps creeping and does not jump back
    // when smoothing is switched off.
    int frame = 0;
    follow->readRun = [&frame](FollowPlayer::Input& in) {
        in.rootState = true;
        // The tip moves by less than a hundredth of a unit per frame on either axis, which leaves
        // remainders for the quad to hold.
        in.tip = {0.0013f * frame, -0.0037f * frame, 0.f};
        in.direction = {0.f, -1.f};
    };

    for (bool smoothing : {true, false}) {
        follow->smoothing = smoothing;
        int shifted = 0;
        for (int i = 0; i < 120; ++i, ++frame) {
            scene.Step(1.f / 90.f);
            const Vec3 quad = follow->quad->transform().localPosition;
            // Compared exactly, because the offset should be the quad's own value from the same
            // frame.
            const Vec2 want = smoothing ? quad.xy() : Vec2{};
            EXPECT_EQ(cam->displayOffset.x, want.x) << i;
            EXPECT_EQ(cam->displayOffset.y, want.y) << i;
            if (cam->displayOffset.x != 0.f || cam->displayOffset.y != 0.f) ++shifted;
        }
        // Without this count the smoothing pass would also succeed if the quad never left zero.
        if (smoothing) {
            EXPECT_GT(shifted, 0);
        } else {
            EXPECT_EQ(shifted, 0);
        }
    }
    Time::SetFixedFrameTime(false);
}

}  // namespace
}  // namespace pk
