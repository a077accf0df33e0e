#pragma once

#include <gtest/gtest.h>

#include "engine/math/Random.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Time.hpp"

namespace pk::testing {

// Any component will do to own the routines under test.
struct Runner : Component {};

// A scene with a fixed frame time and a seeded random source.
class UiTest : public ::testing::Test {
  protected:
    explicit UiTest(float dt = 1.f / 90.f) : dt_(dt) {}
    void SetUp() override {
        Time::Reset();
        Time::SetFixedFrameTime(true, dt_);
        Random::InitState(1234);
    }
    void TearDown() override {
        Time::SetFixedFrameTime(false);
        Time::Reset();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Step(0.f);
    }
    // Runs frames until the handle's routine ends (at most `limit`); the number of frames run.
    int RunToEnd(RoutineHandle& h, int limit = 10000) {
        int n = 0;
        while (h.Running() && n < limit) {
            scene.Step(0.f);
            ++n;
        }
        return n;
    }

    float dt_;
    Scene scene;
    GameObject* host = scene.CreateObject("host");
    Runner* runner = host->AddComponent<Runner>();
};

}  // namespace pk::testing
