#pragma once

// A game scene reduced to the world map: the hub with a small catalogue (two zones, their easy
// and hard recipes told apart by their file prefixes, one species with four map sprites), the
// level manager, the zone manager with a row of spots, and the map screen with its arrow,
// difficulty text and scroller. The slice files are a fixed list of names.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Image.hpp"
#include "engine/assets/Sprite.hpp"
#include "engine/math/Random.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/render/TextRenderer.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Time.hpp"
#include "engine/scene/Transform.hpp"
#include "game/core/ContentLevel.hpp"
#include "game/core/ContentTree.hpp"
#include "game/core/ContentZone.hpp"
#include "game/core/DataLibrary.hpp"
#include "game/core/GM.hpp"
#include "game/level/LevelManager.hpp"
#include "game/worldmap/LevelSelectSpot.hpp"
#include "game/worldmap/WorldMapScroller.hpp"
#include "game/worldmap/ZoneManager.hpp"
#include "game/worldmap/ZoneUI.hpp"

namespace pk::test {

class WorldMap : public ::testing::Test {
  protected:
    // Each kind has two files; easy recipes use the prefix "ez", hard ones "hd"; "xx" files
    // belong to no zone here.
    static std::vector<std::string> SliceFiles() {
        std::vector<std::string> out;
        for (const char* zone : {"ez", "hd", "xx"})
            for (const char* kind : {"top", "mid", "deep", "trans", "aquifer"})
                for (int v = 1; v <= 2; ++v)
                    out.push_back(std::string(zone) + "_" + kind + "_0" + std::to_string(v));
        return out;
    }

    static LevelDefinition Recipe(const std::string& zoneId) {
        LevelDefinition r;
        r.name = zoneId + "_recipe";
        r.zoneId = zoneId;
        LevelStrataSpawner upper;
        upper.idTransition = "trans";
        upper.lengthMin = 2;
        upper.lengthMax = 4;
        upper.slices = {{"top", 3}, {"mid", 1}};
        LevelStrataSpawner lower;
        lower.idTransition = "trans";
        lower.lengthMin = 1;
        lower.lengthMax = 3;
        lower.slices = {{"deep", 1}};
        r.stratas = {upper, lower};
        return r;
    }

    void SetUp() override {
        Time::Reset();
        Random::InitState(5);
        easy = Recipe("ez");
        hard = Recipe("hd");
        first.name = "first";
        first.levelCount = 6;
        first.hardCount = 3;
        first.potentialHardCount = 4;
        first.baseDifficulty = 0;
        first.easyLevels = {&easy};
        first.hardLevels = {&hard};
        second = first;
        second.name = "second";
        second.levelCount = 4;
        second.baseDifficulty = 2;

        // One species whose map shows four stages.
        TreeData oak;
        oak.id = "oak";
        for (int i = 0; i < 4; ++i) {
            auto s = std::make_unique<Sprite>();
            s->name = "map_oak_" + std::to_string(i);
            s->sheet = sheet;
            s->width = s->height = 4;
            oak.mapTrees.frames.push_back(s.get());
            sprites.push_back(std::move(s));
        }
        library.trees.push_back(oak);
        library.palette.green = {0.f, 1.f, 0.f, 1.f};
        library.palette.yellow = {1.f, 1.f, 0.f, 1.f};
        library.palette.red = {1.f, 0.f, 0.f, 1.f};
        library.palette.white = {1.f, 1.f, 1.f, 1.f};

        GameObject* hub = scene.CreateObject("GM");
        gm = hub->AddComponent<GM>();
        gm->library = &library;
        static_cast<Palette&>(*gm) = library.palette;
        level = hub->AddComponent<LevelManager>();
        gm->Provide<LevelManager>(level);
        zone = hub->AddComponent<ZoneManager>();
        zone->zoneScriptables = {&first, &second};
        zone->sliceFiles = [] { return SliceFiles(); };
        gm->Provide<ZoneManager>(zone);

        // The map: spots along a row that rises and falls, under a scrolling container.
        GameObject* mapObj = scene.CreateObject("ZoneMap");
        container = scene.CreateObject("Spots", mapObj);
        for (int i = 0; i < kSpots; ++i) zone->levelSelectSpots.push_back(MakeSpot(i));
        GameObject* uiObj = scene.CreateObject("MapUI");
        map = uiObj->AddComponent<ZoneUI>();
        map->zoneMap = mapObj;
        map->ui = uiObj;
        map->selectionArrow = scene.CreateObject("Arrow", container);
        map->selectionOffset = {0.f, 0.3f, 0.f};
        map->levelDifficultyText =
            scene.CreateObject("Difficulty", uiObj)->AddComponent<TextRenderer>();
        scroller = scene.CreateObject("Scroller", uiObj)->AddComponent<WorldMapScroller>();
        scroller->container = container;
        scroller->paralax = {container};
        scroller->paralaxMultiples = {1.f};
        scroller->bound = 4.f;
        map->worldMapScroller = scroller;
        gm->Provide<ZoneUI>(map);
        scene.Step(0.f);
    }

    LevelSelectSpot* MakeSpot(int i) {
        GameObject* o = scene.CreateObject("Spot" + std::to_string(i), container);
        // Every third spot sits higher on the path.
        o->transform().localPosition = {0.6f * static_cast<float>(i), i % 3 == 1 ? 0.4f : 0.f, 0.f};
        auto* spot = o->AddComponent<LevelSelectSpot>();
        spot->treeRend = scene.CreateObject("Tree", o)->AddComponent<SpriteRenderer>();
        spot->shadowRend = scene.CreateObject("Shadow", o)->AddComponent<SpriteRenderer>();
        spot->slotRend = scene.CreateObject("Slot", o)->AddComponent<SpriteRenderer>();
        return spot;
    }

    // Plays a slot as a run would: its tree recorded, then the level advanced.
    void Play(std::int32_t slot, std::int32_t completion) {
        LevelData* d = zone->LevelSlot(slot);
        ASSERT_NE(d, nullptr);
        d->Completion = completion;
        d->treeId = "oak";
        level->currentLevel = slot + 1;
    }

    void Run(float seconds) {
        const int frames = static_cast<int>(std::lround(seconds * 90.f));
        for (int f = 0; f < frames; ++f) scene.Step(1.f / 90.f);
    }

    static std::string Name(const SpriteRenderer* r) {
        return r && r->sprite && r->enabled() ? r->sprite->name : "";
    }

    static constexpr int kSpots = 12;
    Scene scene;
    DataLibrary library;
    std::shared_ptr<Image> sheet = std::make_shared<Image>(4, 4);
    std::vector<std::unique_ptr<Sprite>> sprites;
    LevelDefinition easy, hard;
    ZoneDefinition first, second;
    GM* gm = nullptr;
    LevelManager* level = nullptr;
    ZoneManager* zone = nullptr;
    GameObject* container = nullptr;
    ZoneUI* map = nullptr;
    WorldMapScroller* scroller = nullptr;
};

}  // namespace pk::test
