/*
 * Builds a small live scene in which run screens can be tested without a real world map. SetUp
 * registers the player, the level manager and the slot list with GM, steps one frame, then hangs a
 * root under the hub and makes it the player's current root. A test then calls Species and
 * SetScore for thresholds and points, and moves time on with RunUntil or Frames. The helpers share
 * the one scene and the same player.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/render/SpriteRenderer.hpp"
#include "engine/render/TextRenderer.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Time.hpp"
#include "game/core/ContentTree.hpp"
#include "game/core/GM.hpp"
#include "game/level/LevelManager.hpp"
#include "game/root/RootController.hpp"
#include "game/run/PlayerManager.hpp"
#include "game/run/RunSeams.hpp"

namespace pk::test {

// The world map's level slots, kept in a plain list.
struct FakeSlots : Component, LevelSlots {
    std::vector<LevelData> slots;
    // The sign is tested before the cast, since -1 as size_t would be a huge index. The result
    // points into the vector, so resizing slots can leave it dangling.
    LevelData* LevelSlot(std::int32_t i) override {
        return i >= 0 && static_cast<std::size_t>(i) < slots.size()
                   ? &slots[static_cast<std::size_t>(i)]
                   : nullptr;
    }
    std::int32_t PrestineTreeCount() const override {
        return static_cast<std::int32_t>(std::count_if(
            slots.begin(), slots.end(), [](const LevelData& d) { return d.Completion == 6; }));
    }
    // Completions of 0, 3 and 6 give 2 here and 1 from PrestineTreeCount, as a 6 counts in both.
    std::int32_t TreeCount() const override {
        return static_cast<std::int32_t>(std::count_if(
            slots.begin(), slots.end(), [](const LevelData& d) { return d.Completion > 0; }));
    }
};

// A hub with the player record, the level manager and a world map of three slots, and a main
// root whose score is set by its length (50 points per unit) and the run's points.
class RunScreensFixture : public ::testing::Test {
  protected:
    static constexpr float kDt = 1.f / 90.f;

    void SetUp() override {
        Time::SetFixedFrameTime(true);
        GameObject* hub = scene.CreateObject("GM");
        gm = hub->AddComponent<GM>();
        player = hub->AddComponent<PlayerManager>();
        level = hub->AddComponent<LevelManager>();
        slots = hub->AddComponent<FakeSlots>();
        gm->player = player;
        gm->Provide<PlayerManager>(player);
        gm->Provide<LevelManager>(level);
        slots->slots.resize(3);
        gm->Provide<LevelSlots>(slots);
        // Runs before the root exists, so the root has had no frame when SetUp returns.
        scene.Step(kDt);
        root = scene.CreateObject("MainRoot", hub)->AddComponent<RootController>();
        root->maxHealth = 100.f;
        player->currentRoot = root;
    }
    void Species(std::vector<std::int32_t> thresholds) {
        tree.id = "oak";
        tree.levels.clear();
        for (std::int32_t s : thresholds) tree.levels.push_back(TreeLvl{s, {}});
        // Points at the fixture's own tree, so a later call changes the levels under the same
        // pointer.
        player->currentTree = &tree;
    }
    void SetScore(std::int32_t points) { player->coins = points; }
    // Steps frames until `done` holds or `seconds` of game time have gone.
    template <class F>
    bool RunUntil(F done, float seconds) {
        // The count is cut to a whole number: 0.01 seconds is 0.9 frames, so nothing is stepped
        // and done is only tested.
        for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) {
            if (done()) return true;
            scene.Step(kDt);
        }
        return done();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Step(kDt);
    }
    TextRenderer* AddText(GameObject* parent, const char* name) {
        return scene.CreateObject(name, parent)->AddComponent<TextRenderer>();
    }

    Scene scene;
    GM* gm = nullptr;
    PlayerManager* player = nullptr;
    LevelManager* level = nullptr;
    RootController* root = nullptr;
    FakeSlots* slots = nullptr;
    TreeData tree;
};

}  // namespace pk::test
