/*
 * Checks how a fixed-size reference picture is fitted into a window and how Camera converts
 * between screen, viewport and world positions through that fit. Letterbox::Fit gives the scale
 * and bars, and the camera's position sets the world point at the picture's middle. The
 * conversions follow the static Screen size, so the tests that convert points set it first. The
 * last test covers which camera counts as main and the order in which cameras are listed.
 */
#include "engine/render/Camera.hpp"

#include <gtest/gtest.h>

#include "engine/render/Screen.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"

namespace pk {
namespace {

TEST(Letterbox, LargestWholeScaleThatFitsCentred) {
    struct Case {
        int w, h;
        IntSize ref;
        float scale;
        int x, y, pw, ph;
    };
    // The tighter axis decides the scale, rounded down to a whole number once it is at least 1.
    // For 1000x600 and 480x270 the ratios are 2.08 and 2.22, so the scale is 2, the picture
    // 960x540, and half of the leftover 40 and 60 pixels gives offsets 20 and 30.
    const Case cases[] = {
        {540, 960, {270, 480}, 2.f, 0, 0, 540, 960},
        {1080, 1920, {270, 480}, 4.f, 0, 0, 1080, 1920},
        {1080, 2400, {270, 480}, 4.f, 0, 240, 1080, 1920},  // a tall phone: bars top and bottom
        {541, 961, {270, 480}, 2.f, 0, 0, 540, 960},        // odd pixels go to the far side
        {800, 960, {270, 480}, 2.f, 130, 0, 540, 960},
        {1920, 1080, {480, 270}, 4.f, 0, 0, 1920, 1080},
        {1000, 600, {480, 270}, 2.f, 20, 30, 960, 540},
        {135, 480, {270, 480}, 0.5f, 0, 120, 135, 240},  // smaller than the picture: shrinks
    };
    for (const Case& c : cases) {
        Letterbox b = Letterbox::Fit(c.w, c.h, c.ref);
        EXPECT_EQ(b.scale, c.scale) << c.w << "x" << c.h;
        EXPECT_EQ(b.offsetX, c.x) << c.w << "x" << c.h;
        EXPECT_EQ(b.offsetY, c.y) << c.w << "x" << c.h;
        EXPECT_EQ(b.width, c.pw) << c.w << "x" << c.h;
        EXPECT_EQ(b.height, c.ph) << c.w << "x" << c.h;
    }
}

// Puts one camera away from the origin, so a conversion that ignores its position fails.
class CameraView : public ::testing::Test {
  protected:
    void SetUp() override {
        GameObject* o = scene.CreateObject("Camera");
        o->transform().localPosition = {1.5f, -3.f, -10.f};
        cam = o->AddComponent<Camera>();
    }
    // Screen's size is static and outlives the fixture, so it is put back for whatever test runs
    // next.
    void TearDown() override { Screen::SetSize(540, 960); }
    Scene scene;
    Camera* cam = nullptr;
};

TEST_F(CameraView, ScreenAndWorldRoundTripAtManyWindowSizes) {
    const IntSize sizes[] = {{540, 960},   {1080, 1920}, {601, 999}, {1000, 600},
                             {1920, 1080}, {300, 300},   {200, 100}};
    for (IntSize s : sizes) {
        Screen::SetSize(s.x, s.y);
        for (float fx : {0.f, 0.13f, 0.5f, 0.77f, 1.f})
            for (float fy : {0.f, 0.31f, 0.5f, 1.f}) {
                // The fractions span the whole window, so points on the bars must round-trip too.
                Vec2 screen{fx * s.x, fy * s.y};
                Vec3 world = cam->ScreenToWorldPoint(screen);
                // The result lies on the z = 0 plane, not at the camera's own z of -10.
                EXPECT_EQ(world.z, 0.f);
                Vec2 back = cam->WorldToScreenPoint(world);
                EXPECT_NEAR(back.x, screen.x, 1e-3f) << s.x << "x" << s.y;
                EXPECT_NEAR(back.y, screen.y, 1e-3f) << s.x << "x" << s.y;
            }
        // The middle of the picture is the camera's position.
        Letterbox box = Letterbox::Fit(s.x, s.y, cam->referenceResolution());
        IntSize ref = cam->referenceResolution();
        // Box offsets count from the top while screen y counts up from the bottom, hence the flip.
        // It matters when the leftover is odd: at 601x999 the top bar is 19 pixels, so the middle
        // is at y = 999 - (19 + 480) = 500, not 499.5.
        Vec2 middle{box.offsetX + ref.x * box.scale / 2.f,
                    s.y - (box.offsetY + ref.y * box.scale / 2.f)};
        Vec3 w = cam->ScreenToWorldPoint(middle);
        EXPECT_NEAR(w.x, 1.5f, 1e-4f);
        EXPECT_NEAR(w.y, -3.f, 1e-4f);
    }
}

TEST_F(CameraView, PictureCornersAreTheViewEdgesInBothOrientations) {
    Screen::SetSize(600, 1000);  // portrait, bars 30 left/right and 20 top/bottom
    EXPECT_EQ(cam->referenceResolution(), (IntSize{270, 480}));
    Vec3 bottomLeft = cam->ScreenToWorldPoint({30.f, 20.f});
    // Half of the 270 pixel width is 135 pixels, or 1.35 world units at 100 pixels per unit; half
    // of 480 gives 2.4.
    EXPECT_NEAR(bottomLeft.x, 1.5f - 1.35f, 1e-4f);
    EXPECT_NEAR(bottomLeft.y, -3.f - 2.4f, 1e-4f);
    Vec3 topRight = cam->ScreenToWorldPoint({570.f, 980.f});
    EXPECT_NEAR(topRight.x, 1.5f + 1.35f, 1e-4f);
    EXPECT_NEAR(topRight.y, -3.f + 2.4f, 1e-4f);
    // One screen pixel at scale 2 is half a world pixel.
    Vec3 step = cam->ScreenToWorldPoint({32.f, 20.f});
    // The step is two screen pixels, so one world pixel, which is 0.01 units.
    EXPECT_NEAR(step.x - bottomLeft.x, 0.01f, 1e-5f);

    Screen::SetSize(1000, 600);  // turned: the landscape picture, 480 x 270 at scale 2
    EXPECT_EQ(cam->referenceResolution(), (IntSize{480, 270}));
    EXPECT_NEAR(cam->viewSize().x, 4.8f, 1e-5f);
    // x = 20 is the inner edge of the left bar, and y = 300 is half the window's height, level
    // with the camera.
    Vec3 left = cam->ScreenToWorldPoint({20.f, 300.f});
    EXPECT_NEAR(left.x, 1.5f - 2.4f, 1e-4f);
    EXPECT_NEAR(left.y, -3.f, 1e-4f);
}

TEST_F(CameraView, ViewportFractionsIgnoreTheBars) {
    Screen::SetSize(1080, 2400);  // a tall phone: the picture at 4x with bars top and bottom
    // Fractions run over the picture alone, so y = 1 is its top edge, not the window's. The
    // picture is 480 * 4 = 1920 pixels high, leaving bars of (2400 - 1920) / 2 = 240.
    Vec3 top = cam->ViewportToWorldPoint({0.5f, 1.f});
    EXPECT_NEAR(top.x, 1.5f, 1e-5f);
    EXPECT_NEAR(top.y, -3.f + 2.4f, 1e-5f);
    // The same world point is 240 pixels below the screen's top edge.
    EXPECT_NEAR(cam->WorldToScreenPoint(top).y, 2400.f - 240.f, 1e-2f);
    Vec2 back = cam->WorldToViewportPoint(cam->ViewportToWorldPoint({0.2f, 0.7f}));
    EXPECT_NEAR(back.x, 0.2f, 1e-5f);
    EXPECT_NEAR(back.y, 0.7f, 1e-5f);
}

TEST_F(CameraView, MainCameraIsTheFirstLiveOneMarkedMain) {
    GameObject* o2 = scene.CreateObject("UICamera");
    Camera* second = o2->AddComponent<Camera>();
    // Both cameras are marked main by default, so the earlier one wins until its mark is removed.
    EXPECT_EQ(Camera::main(), cam);
    cam->isMain = false;
    EXPECT_EQ(Camera::main(), second);
    o2->SetActive(false);
    EXPECT_EQ(Camera::main(), cam);  // no live camera is marked: the first live one
    // The depth changes while this camera is inactive and must count once it is live again,
    // placing it ahead of the camera created before it.
    second->depth = -1;
    o2->SetActive(true);
    auto all = Camera::allCameras();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], second);  // lower depth draws first
}

}  // namespace
}  // namespace pk
