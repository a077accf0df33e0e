/*
 * Checks when routines start, resume, nest, stop and wait, by recording what each one did and in
 * which frame. The fixture fixes the frame time, and its Frames method steps the scene so that
 * waiting routines resume. Recorder's coroutines write to a log, which the tests compare step by
 * step after a known number of frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Scene.hpp"
#include "engine/scene/Time.hpp"

namespace pk {
namespace {

// At this step 0.1 s is 9 frames and 1 s is 90.
constexpr float kDt = 1.f / 90.f;

struct Recorder : Component {
    std::vector<std::string> log;
    // Starting a routine through this handle stops the one it held before.
    RoutineHandle purpose;

    // The tag is taken by value so that it lives in the coroutine's own frame. A reference to a
    // temporary would dangle after the first wait.
    Routine Steps(std::string tag, int n) {
        for (int i = 0; i < n; ++i) {
            log.push_back(tag + std::to_string(i));
            co_await NextFrame();
        }
        log.push_back(tag + "-end");
    }
    Routine Child() {
        log.push_back("child-a");
        co_await NextFrame();
        log.push_back("child-b");
    }
    Routine Parent() {
        log.push_back("parent-a");
        co_await Child();
        log.push_back("parent-b");
    }
    // The count is written only after the wait ends, so the caller's starting value of -1 shows an
    // unfinished wait. The int must outlive the routine.
    Routine Wait(float s, int* framesWaited) {
        std::int64_t start = Time::frameCount();
        co_await Seconds(s);
        *framesWaited = static_cast<int>(Time::frameCount() - start);
    }
};

class RoutineTest : public ::testing::Test {
  protected:
    void SetUp() override { Time::SetFixedFrameTime(true, kDt); }
    // Time is shared between tests, so the fixed step is switched off again.
    void TearDown() override { Time::SetFixedFrameTime(false); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Step(0.f);
    }
    Scene scene;
    // Members are built in the order declared, so scene has to stay above rec.
    Recorder* rec = scene.CreateObject("owner")->AddComponent<Recorder>();
};

TEST_F(RoutineTest, StartRunsAtOnceThenOncePerFrame) {
    rec->StartRoutine(rec->Steps("a", 3));
    EXPECT_EQ(rec->log, (std::vector<std::string>{"a0"}));
    Frames(1);
    EXPECT_EQ(rec->log, (std::vector<std::string>{"a0", "a1"}));
    Frames(5);
    // Three waits need three frames in all: a1, a2, then a-end. The extra frames must add nothing.
    EXPECT_EQ(rec->log, (std::vector<std::string>{"a0", "a1", "a2", "a-end"}));
    EXPECT_EQ(scene.routineCount(), 0u);
}

TEST_F(RoutineTest, NewerStartOnAPurposeStopsTheOlder) {
    rec->StartRoutine(rec->purpose, rec->Steps("old", 5));
    Frames(1);
    rec->StartRoutine(rec->purpose, rec->Steps("new", 2));
    Frames(10);
    // The older routine stops after old1, without its end entry, and new0 is logged at once.
    EXPECT_EQ(rec->log, (std::vector<std::string>{"old0", "old1", "new0", "new1", "new-end"}));
}

TEST_F(RoutineTest, TwoOperationsSharingAHandleCancelEachOther) {
    RoutineHandle shared;
    rec->StartRoutine(shared, rec->Steps("run", 3));
    rec->StartRoutine(shared, rec->Steps("seedling", 3));
    rec->StartRoutine(shared, rec->Steps("run", 1));
    Frames(10);
    // Each start runs its first step before the next one replaces it, so the stopped routines
    // leave one entry each.
    EXPECT_EQ(rec->log, (std::vector<std::string>{"run0", "seedling0", "run0", "run-end"}));
    EXPECT_FALSE(shared.Running());
}

TEST_F(RoutineTest, ChildRunsAtOnceAndParentResumesWhenItEnds) {
    rec->StartRoutine(rec->Parent());
    EXPECT_EQ(rec->log, (std::vector<std::string>{"parent-a", "child-a"}));
    Frames(1);
    // The parent resumes in the same frame as the child ends, not one frame later.
    EXPECT_EQ(rec->log, (std::vector<std::string>{"parent-a", "child-a", "child-b", "parent-b"}));
}

TEST_F(RoutineTest, StoppingAParentStopsItsChild) {
    RoutineHandle h = rec->StartRoutine(rec->Parent());
    h.Stop();
    Frames(3);
    EXPECT_EQ(rec->log, (std::vector<std::string>{"parent-a", "child-a"}));
}

TEST_F(RoutineTest, RoutinesStopWithTheirOwner) {
    rec->StartRoutine(rec->Steps("a", 10));
    Frames(1);
    rec->gameObject()->SetActive(false);
    Frames(3);
    // The two entries are a0 from the start and a1 from the single active frame.
    EXPECT_EQ(rec->log.size(), 2u);

    auto* other = scene.CreateObject("other")->AddComponent<Recorder>();
    std::vector<std::string>* seen = &other->log;
    other->StartRoutine(other->Steps("b", 10));
    Destroy(other->gameObject());
    // The log is read before any frame passes, while its component still exists.
    EXPECT_EQ(seen->size(), 1u);
    Frames(3);  // the object went at the end of the first frame; its routine never resumed
    EXPECT_EQ(scene.routineCount(), 0u);
}

TEST_F(RoutineTest, SecondsCountsGameTimeFrames) {
    struct Case {
        float seconds;
        int frames;
    };
    // A wait of 0 s still takes one frame, like a wait of a single step.
    for (Case c : {Case{0.1f, 9}, Case{1.f, 90}, Case{kDt, 1}, Case{0.f, 1}, Case{0.5f, 45}}) {
        int waited = -1;
        rec->StartRoutine(rec->Wait(c.seconds, &waited));
        // More frames than the longest wait of 90, so each routine finishes before the next case.
        Frames(200);
        EXPECT_EQ(waited, c.frames) << c.seconds << " s";
    }
}

TEST_F(RoutineTest, SecondsFollowsTimeScale) {
    Time::SetTimeScale(0.5f);
    int waited = -1;
    rec->StartRoutine(rec->Wait(0.1f, &waited));
    Frames(100);
    // Each frame now adds only 1/180 s of game time, so 0.1 s takes 18 frames instead of 9.
    EXPECT_EQ(waited, 18);
}

TEST_F(RoutineTest, StartOnInactiveObjectDoesNothing) {
    rec->gameObject()->SetActive(false);
    RoutineHandle h = rec->StartRoutine(rec->Steps("a", 2));
    EXPECT_FALSE(h.Running());
    // Not even the first step runs, though a start normally runs it at once.
    EXPECT_TRUE(rec->log.empty());
}

// The progress loop most motions use: first state in the starting frame, final state in the
// frame where p reaches 1.
TEST_F(RoutineTest, ProgressLoopShape) {
    struct Mover : Component {
        std::vector<float> states;
        Routine Move(float duration) {
            // The time is added after resuming, so it is that of the frame just begun.
            for (float p = 0.f; p < 1.f; p += Time::deltaTime() / duration) {
                states.push_back(p);
                co_await NextFrame();
            }
            // The last state is exactly 1 even if p overshoots: with steps of 0.4, p goes 0, 0.4,
            // 0.8, 1.2 and the loop ends.
            states.push_back(1.f);
        }
    };
    Time::SetFixedFrameTime(true, 0.25f);  // steps that add up to 1 exactly
    auto* m = scene.CreateObject("m")->AddComponent<Mover>();
    m->StartRoutine(m->Move(1.f));
    ASSERT_EQ(m->states.size(), 1u);
    EXPECT_EQ(m->states[0], 0.f);
    Frames(3);
    EXPECT_EQ(m->states, (std::vector<float>{0.f, 0.25f, 0.5f, 0.75f}));
    Frames(1);
    EXPECT_EQ(m->states, (std::vector<float>{0.f, 0.25f, 0.5f, 0.75f, 1.f}));
    Frames(3);
    // A finished loop adds no further states.
    EXPECT_EQ(m->states.size(), 5u);
}

}  // namespace
}  // namespace pk
