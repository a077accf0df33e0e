#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/audio/AudioSource.hpp"
#include "engine/math/Curve.hpp"
#include "engine/math/Random.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/render/TextRenderer.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Time.hpp"
#include "game/core/ContentRoot.hpp"
#include "game/core/GM.hpp"
#include "game/core/SFX.hpp"
#include "game/level/Collectible.hpp"
#include "game/level/CollectibleManager.hpp"
#include "game/level/Obstacle.hpp"
#include "game/root/RootController.hpp"
#include "game/root/RootTemplates.hpp"
#include "game/run/PlayerManager.hpp"
#include "game/run/RunBuilder.hpp"

namespace pk::test {

constexpr float kDt = 1.f / 90.f;

// A small level for the field: 10 columns of 0.12 over x in [0, 1.2), 25 rows over y in [-3, 0),
// with a collision map the test draws as a function of the point. The hub holds the player record
// and one effect source, so the rules' sounds can be heard.
class CollectibleFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        Time::Reset();
        Time::SetFixedFrameTime(true, kDt);
        Random::InitState(11);
        GameObject* hub = scene.CreateObject("GM");
        gm = hub->AddComponent<GM>();
        gm->water = Color(0.f, 0.f, 1.f);
        gm->poison = Color(0.f, 1.f, 0.f);
        gm->black = Color(0.f, 0.f, 0.f);
        gm->red = Color(1.f, 0.f, 0.f);
        gm->comboColors = {Color(1.f, 1.f, 1.f), Color(1.f, 1.f, 0.f), Color(1.f, 0.5f, 0.f),
                           Color(1.f, 0.f, 0.f), Color(1.f, 0.f, 1.f), Color(0.f, 1.f, 1.f)};

        player = BuildPlayerManager(*gm, *scene.CreateObject("Player"));
        GameObject* sfxObj = scene.CreateObject("SFX");
        source = sfxObj->AddComponent<AudioSource>();
        auto* sfx = sfxObj->AddComponent<SFX>();
        sfx->source = source;
        gm->sfx = sfx;

        camObj = scene.CreateObject("Camera");
        camObj->transform().localPosition = {0.6f, -1.5f, -10.f};
        camObj->AddComponent<Camera>();

        field = scene.CreateObject("Collectibles")->AddComponent<CollectibleManager>();
        gm->Provide<CollectibleManager>(field);
        gm->Provide<RootCollection>(field);
        field->gameArea = {0.f, 1.2f, -3.f, 0.f};
        field->gridSize = 0.12f;
        field->poolSize = {10.f, 8.f};
        field->objectNumber = 0;
        field->collectRange = {0.f, 1.f, 0.f, 1.f};  // the tip alone
        field->waterBias = Curve(0.f);
        field->myceliumBias = Curve(-5.f);  // no fungus unless a test wants some
        field->mineralBiases = {Curve(-5.f)};
        field->mapValueAt = [this](Vec3 p) { return map ? map(p) : Obstacle::Normal; };
        field->mineralLevelAt = [this](Vec3 p) { return mineralLevel ? mineralLevel(p) : 0; };
        drink = std::make_shared<AudioClip>();
        mineral = std::make_shared<AudioClip>();
        field->drinkSounds = {drink.get()};
        field->mineralSounds = {mineral.get()};
        scene.Step(0.f);  // every manager has started
    }
    void TearDown() override { Time::SetFixedFrameTime(false); }

    // A flat curve, kept alive by the fixture.
    const AnimationCurve* Curve(float v) {
        curves.push_back(std::make_unique<AnimationCurve>(AnimationCurve::Constant(v)));
        return curves.back().get();
    }

    // Every occupied cell, as (column, row, record).
    template <class F>
    void EachRecord(F&& f) const {
        for (std::int32_t c = 0; c < field->collectibleMap.columns(); ++c)
            for (std::int32_t r = 0; r < field->collectibleMap.rows(); ++r)
                if (CollectibleData* d = field->collectibleMap.At({c, r})) f(c, r, *d);
    }
    // The scanned point whose cell is (c, r): the cell's lower-left corner.
    Vec3 CornerOf(std::int32_t c, std::int32_t r) const {
        Vec2 p = field->GridToWorld(GridPos{c, r});
        return {p.x, p.y, 0.f};
    }

    static RootTemplateData RootTemplate(bool pivot) {
        RootTemplateData t;
        t.name = pivot ? "mainRoot" : "subRoot";
        t.isAI = !pivot;
        t.isPivot = pivot;
        t.StepLength = 1.f;
        t.baseSpeed = 1.f;
        t.maxHealth = 5.f;
        t.widthMultiplier = 0.05f;
        t.points = {{0.f, 0.f, 0.f}, {0.f, -0.01f, 0.f}};
        return t;
    }
    // The player's main root, its tip at `tip`.
    RootController* Main(Vec3 tip) {
        mainTemplate = RootTemplate(true);
        RootController* r = InstantiateRoot(mainTemplate, scene.CreateObject("Main"));
        player->currentRoot = r;
        r->tipPosition = tip;
        return r;
    }
    // A sprout of `parent`, its tip at `tip`.
    RootController* Sub(RootController* parent, Vec3 tip) {
        subTemplate = RootTemplate(false);
        RootController* r = InstantiateRoot(subTemplate, parent->gameObject());
        r->parent = parent;
        parent->subRoots.push_back(r);
        parent->aliveRoots.push_back(r);
        r->tipPosition = tip;
        return r;
    }
    // Puts a record in the cell under `p` and returns it.
    CollectibleData* Place(Vec3 p, CollectibleType t, float value, std::int32_t level = 1) {
        return field->SetDataAtGridPos(field->WorldToGrid(p), CollectibleData(value, t, level));
    }
    // An empty map of the fixture's size (every point hard dirt).
    void EmptyMap() {
        map = [](Vec3) { return Obstacle::Dirt; };
        field->SeedMap({0.f, 0.f});
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Step(0.f);
    }
    void Skill(const char* key, int level) {
        for (int i = 0; i < level; ++i) player->AddUpgrade(key);
    }

    Scene scene;
    GM* gm = nullptr;
    PlayerManager* player = nullptr;
    AudioSource* source = nullptr;
    GameObject* camObj = nullptr;
    CollectibleManager* field = nullptr;
    std::function<std::int32_t(Vec3)> map;
    std::function<std::int32_t(Vec3)> mineralLevel;
    std::vector<std::unique_ptr<AnimationCurve>> curves;
    std::shared_ptr<AudioClip> drink, mineral;
    RootTemplateData mainTemplate, subTemplate;
    // A shown collectible with a sprite and a label, and no art.
    Template poolTemplate{
        "Collectible", [](GameObject& o) {
            auto* c = o.AddComponent<Collectible>();
            c->sprite = o.scene().CreateObject("Sprite", &o)->AddComponent<SpriteRenderer>();
            c->text = o.scene().CreateObject("Label", &o);
            c->labelRenderer = c->text->AddComponent<TextRenderer>();
        }};
};

}  // namespace pk::test
