/*
 * Runs the move, fade, scale and shake routines on the frame loop and looks at the object between
 * frames. Starting a routine already applies its first state, before a frame has passed; after
 * that each Frames call carries it on, and its handle tells when it has ended. States on the way
 * are compared with a tolerance, but end states mostly exactly, because a tween has to land on its
 * target and not merely near it. Durations are often given as multiples of dt_, which makes the
 * progress at a given frame easy to work out.
 */
#include <cmath>

#include "UiFixture.hpp"
#include "engine/math/Curve.hpp"
#include "engine/math/Easing.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/render/TextRenderer.hpp"
#include "game/ui/QuorTween.hpp"
#include "game/ui/QuorUtil.hpp"

namespace pk {
namespace {

using testing::UiTest;

// The mover has no component of its own at first; the routines run on the fixture's runner and
// only act on it.
class TweenTest : public UiTest {
  protected:
    GameObject* mover = scene.CreateObject("mover");
};

// The progress loop: state 0 in the frame of the start, the final state in the frame p reaches 1,
// and in between the state for p = frames x dt / duration.
TEST_F(TweenTest, LinearMoveFollowsTheProgressLoop) {
    // Ten frames long, so frame 3 has p = 0.3 and the mover stands at (3, 6).
    const float duration = 10.f * dt_;
    RoutineHandle h =
        runner->StartRoutine(QuorUtil::Move(mover, Vec3(0, 0, 0), Vec3(10, 20, 0), duration));
    EXPECT_EQ(mover->transform().localPosition, Vec3(0, 0, 0));
    for (int frame = 1; frame < 10; ++frame) {
        Frames(1);
        float p = frame * dt_ / duration;
        EXPECT_NEAR(mover->transform().localPosition.x, 10.f * p, 1e-4f) << frame;
        EXPECT_NEAR(mover->transform().localPosition.y, 20.f * p, 1e-4f) << frame;
    }
    // p reaches 1 in the tenth frame (or, with float sums, in the eleventh).
    RunToEnd(h);
    EXPECT_EQ(mover->transform().localPosition, Vec3(10, 20, 0));
    EXPECT_LE(Time::frameCount(), 11);
}

TEST_F(TweenTest, EasedMoveAppliesTheEasingToTheProgress) {
    const float duration = 1.f;
    RoutineHandle h = runner->StartRoutine(QuorTween::Move(
        mover, Vec3(0, 0, 0), Vec3(1, 0, 0), duration, EasingFunction(Easing::CubicIn)));
    Frames(45);
    float p = 45 * dt_;
    // Halfway through, the cubic has covered only 0.125 of the distance, where a linear move would
    // have covered 0.5.
    EXPECT_NEAR(mover->transform().localPosition.x, p * p * p, 1e-4f);
    RunToEnd(h);
    EXPECT_EQ(mover->transform().localPosition, Vec3(1, 0, 0));
}

TEST_F(TweenTest, MoveTowardsAnObjectReadsItsPositionEveryFrame) {
    GameObject* goal = scene.CreateObject("goal");
    goal->transform().localPosition = Vec3(2, 0, 0);
    RoutineHandle h = runner->StartRoutine(
        QuorTween::Move(mover, Vec3(0, 0, 0), goal, 20 * dt_, EasingFunction(Easing::Linear)));
    Frames(10);
    goal->transform().localPosition = Vec3(4, 4, 0);
    Frames(1);
    // Frame 11 of 20 on the way to the new goal gives 4 x 0.55 = 2.2. With the goal's old position
    // it would be 1.1.
    EXPECT_NEAR(mover->transform().localPosition.x, 4.f * 11.f / 20.f, 1e-4f);
    RunToEnd(h);
    EXPECT_EQ(mover->transform().localPosition, Vec3(4, 4, 0));
}

TEST_F(TweenTest, HopRisesByTheCurveAndLandsAtItsStart) {
    // Up and down: 0 at both ends, 1 in the middle.
    AnimationCurve hop({{0.f, 0.f, 0.f, 0.f}, {0.5f, 1.f, 0.f, 0.f}, {1.f, 0.f, 0.f, 0.f}});
    RoutineHandle h =
        runner->StartRoutine(QuorTween::MoveY(mover, Vec3(1, 1, 0), 0.5f, hop, 90 * dt_));
    float highest = 0.f;
    while (h.Running()) {
        highest = std::max(highest, mover->transform().localPosition.y);
        Frames(1);
    }
    // The base height of 1 plus the full hop of 0.5. The curve is flat at its top, so a frame
    // slightly beside the middle still comes within the tolerance.
    EXPECT_NEAR(highest, 1.5f, 1e-3f);
    EXPECT_EQ(mover->transform().localPosition, Vec3(1, 1, 0));
}

TEST_F(TweenTest, AMoveWhoseObjectIsDestroyedEndsQuietly) {
    RoutineHandle h =
        runner->StartRoutine(QuorUtil::Move(mover, Vec3(0, 0, 0), Vec3(1, 0, 0), 1.f));
    Frames(3);
    // The routine belongs to the runner and outlives the mover, so it has to notice the loss
    // itself. The two frames below give it time to do so.
    scene.Destroy(mover);
    Frames(2);
    EXPECT_FALSE(h.Running());
}

TEST_F(TweenTest, AZeroDurationJumpsToTheEndInTheNextFrame) {
    RoutineHandle h =
        runner->StartRoutine(QuorUtil::Move(mover, Vec3(0, 0, 0), Vec3(3, 0, 0), 0.f));
    // Even without a duration the start state is shown for one frame; the end follows in the next.
    EXPECT_EQ(mover->transform().localPosition, Vec3(0, 0, 0));
    Frames(1);
    EXPECT_EQ(mover->transform().localPosition, Vec3(3, 0, 0));
    EXPECT_FALSE(h.Running());
}

TEST_F(TweenTest, AlphaFadesLinearlyKeepingTheColour) {
    auto* sprite = mover->AddComponent<SpriteRenderer>();
    sprite->color = Color(0.1f, 0.2f, 0.3f, 1.f);
    RoutineHandle h = runner->StartRoutine(QuorUtil::AlphaLerpRoutine(sprite, 1.f, 0.f, 30 * dt_));
    EXPECT_FLOAT_EQ(sprite->color.a, 1.f);
    Frames(15);
    EXPECT_NEAR(sprite->color.a, 0.5f, 1e-4f);
    RunToEnd(h);
    EXPECT_EQ(sprite->color, Color(0.1f, 0.2f, 0.3f, 0.f));

    auto* text = mover->AddComponent<TextRenderer>();
    text->color = Color(0.5f, 0.6f, 0.7f, 1.f);
    // Sets the alpha at once, with no routine and no frame needed.
    QuorUtil::AlphaLerp(text, 0.25f);
    EXPECT_EQ(text->color, Color(0.5f, 0.6f, 0.7f, 0.25f));
    QuorUtil::AlphaLerp(static_cast<SpriteRenderer*>(nullptr), 0.5f);  // none: nothing to do
}

// ---- Bops, hides and shakes

TEST_F(TweenTest, ScaleBopEndsAtExactlyItsStartScaleUnrotatedAfterItsDuration) {
    for (bool rotate : {true, false}) {
        // A leftover tilt that has to be gone at the end, also in the pass that doesn't rotate.
        mover->transform().localRotation = 3.f;
        double started = Time::time();
        RoutineHandle h =
            runner->StartRoutine(QuorUtil::ScaleBopRoutine(mover, 1.f, 1.5f, 0.2f, rotate));
        float biggest = 0.f, widestTurn = 0.f;
        while (h.Running()) {
            biggest = std::max(biggest, mover->transform().localScale.x);
            if (rotate) {
                widestTurn = std::max(widestTurn, std::abs(mover->transform().localRotation));
            }
            Frames(1);
        }
        double took = Time::time() - started;
        // A routine can end only on a frame, so its length may be off by a frame or two.
        EXPECT_NEAR(took, 0.2, 2.5 * dt_) << rotate;
        EXPECT_EQ(mover->transform().localScale, Vec3(1, 1, 1)) << rotate;
        EXPECT_EQ(mover->transform().localRotation, 0.f) << rotate;
        // The scale is seen once per frame, so the peak of 1.5 may fall between two looks, but it
        // must never be exceeded.
        EXPECT_GT(biggest, 1.45f);
        EXPECT_LE(biggest, 1.5f);
        if (rotate) {
            EXPECT_FLOAT_EQ(widestTurn, 10.f);  // the wobble starts at ±10 degrees
        }
    }
}

TEST_F(TweenTest, ScaleHideShrinksThenRestoresTheScale) {
    mover->transform().localScale = Vec3(2, 2, 2);
    RoutineHandle h = runner->StartRoutine(QuorUtil::ScaleHide(mover, 0.4f, true));
    float smallest = 2.f;
    // The scale is read only while the routine runs, so the small values are seen before the
    // restored one, which is checked after the loop.
    while (h.Running()) {
        smallest = std::min(smallest, mover->transform().localScale.x);
        Frames(1);
    }
    EXPECT_LT(smallest, 0.05f);
    EXPECT_EQ(mover->transform().localScale, Vec3(2, 2, 2));
    EXPECT_EQ(mover->transform().localRotation, 0.f);
}

TEST_F(TweenTest, ShakeStaysWithinItsAmplitudeAndEndsWhereItStarted) {
    // Away from the origin on every axis, so a shake that ended at zero instead of at its start
    // would fail.
    const Vec3 start(1.f, -2.f, 0.5f);
    mover->transform().localPosition = start;
    RoutineHandle h = runner->StartRoutine(QuorUtil::ShakeRoutine(mover, 0.1f, 0.5f));
    float farthest = 0.f;
    while (h.Running()) {
        Vec3 d = mover->transform().localPosition - start;
        // The shake stays in the plane and leaves the depth alone.
        EXPECT_EQ(d.z, 0.f);
        farthest = std::max(farthest, d.Length());
        Frames(1);
    }
    EXPECT_LE(farthest, 0.1f + 1e-6f);
    EXPECT_GT(farthest, 0.02f);  // it did shake
    EXPECT_EQ(mover->transform().localPosition, start);
}

}  // namespace
}  // namespace pk
