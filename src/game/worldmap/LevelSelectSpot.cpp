/*
 * Shows one level slot as a grown tree with grass, or prepares a hidden marker when nothing has
 * grown. Display picks the path: no slot goes to Hide, a completed slot gets its final picture at
 * once, and the one just played is handed to Grow. Grow's coroutine replays the tree's stages with
 * pauses and ends by sending the game to town. Completion counts stages from 1, while the map
 * sprites are indexed from 0.
 */
#include "game/worldmap/LevelSelectSpot.hpp"

#include <algorithm>

#include "engine/render/SpriteRenderer.hpp"
#include "game/core/ContentTree.hpp"
#include "game/core/DataLibrary.hpp"
#include "game/core/GM.hpp"
#include "game/run/PlayerManager.hpp"
#include "game/save/SaveData.hpp"
#include "game/ui/QuorUtil.hpp"
#include "game/worldmap/ZoneUI.hpp"

namespace pk {

namespace {

const TreeData* Species(const LevelData& slot) {
    const DataLibrary* lib = GM::Library();
    return lib ? lib->Tree(slot.treeId) : nullptr;
}

// Half ink: a dimmed marker for a spot that cannot be chosen.
constexpr Color kDimmed{0.f, 0.f, 0.f, 0.33f};

}  // namespace

const Sprite* LevelSelectSpot::MapTree(const TreeData& tree, std::int32_t i) {
    const auto& frames = tree.mapTrees.frames;
    if (frames.empty()) return nullptr;
    const auto last = static_cast<std::int32_t>(frames.size()) - 1;
    // With three frames, i = 5 gives frame 2 and i = -1 gives frame 0; the empty list was ruled
    // out above, as it has no last index.
    return frames[static_cast<std::size_t>(std::clamp(i, 0, last))];
}

std::string LevelSelectSpot::DifficultyText(std::int32_t difficulty) {
    const GM* gm = GM::I();
    const Palette colors = gm ? static_cast<const Palette&>(*gm) : Palette{};
    switch (difficulty) {
        case 0:
            return QuorUtil::ColorText("Easy", colors.green);
        case 1:
            return QuorUtil::ColorText("Medium", colors.yellow);
        case 2:
            return QuorUtil::ColorText("Hard", colors.red);
        default:
            return QuorUtil::ColorText("Error", colors.white);
    }
}

std::string LevelSelectSpot::DifficultyText() const {
    // No slot becomes -1, which no case matches, so the word is "Error".
    return DifficultyText(slotData ? slotData->difficulty : -1);
}

void LevelSelectSpot::ShowTree(const Sprite* sprite) {
    if (treeRend) {
        treeRend->sprite = sprite;
        treeRend->SetEnabled(sprite != nullptr);
    }
    // The shadow takes the tree's own sprite, so its outline follows every stage.
    if (shadowRend) {
        shadowRend->sprite = sprite;
        shadowRend->SetEnabled(sprite != nullptr);
    }
}

void LevelSelectSpot::Display(LevelData* levelSlotData, bool lastPlayedLevel) {
    slotData = levelSlotData;
    if (!slotData) {
        Hide();
        return;
    }
    selectable = slotData->unlocked;
    if (slotData->Completion > 0) {
        if (lastPlayedLevel) {
            // The coroutine clears the spot and sets each picture itself, so the static display
            // below is skipped.
            Grow(slotData);
            return;
        }
        if (slotRend) slotRend->SetEnabled(false);
        const TreeData* tree = Species(*slotData);
        // Completion 1 is the first stage, sprite 0.
        ShowTree(tree ? MapTree(*tree, slotData->Completion - 1) : nullptr);
        // The same frame the growth animation settles on, so both paths leave the same grass.
        if (grassRend) grassRend->SetFrame(grassSprites.empty() ? nullptr : grassSprites.back());
        return;
    }
    // No tree yet: the marker is prepared (dimmed when the spot cannot be chosen) and stays
    // hidden; the path itself shows where the spot is.
    ShowTree(nullptr);
    if (grassRend) grassRend->SetFrame(nullptr);
    if (slotRend) {
        slotRend->SetEnabled(false);
        slotRend->color = selectable ? Color::White() : kDimmed;
        // Negative values are raised to 0 before the cast, which would otherwise wrap them to a
        // huge index. A difficulty past the list leaves the marker without a sprite.
        const auto d = static_cast<std::size_t>(std::max(slotData->difficulty, 0));
        slotRend->sprite = d < slotSprites.size() ? slotSprites[d] : nullptr;
    }
}

void LevelSelectSpot::Hide() {
    // Stopped first, or a growth still waiting would bring the tree back after the spot was
    // cleared.
    growRoutine.Stop();
    selectable = false;
    // The spot keeps no slot: the world it came from may be replaced.
    slotData = nullptr;
    if (slotRend) slotRend->SetEnabled(false);
    ShowTree(nullptr);
    if (grassRend) grassRend->SetFrame(nullptr);
}

void LevelSelectSpot::Grow(LevelData* levelSlotData) {
    StartRoutine(growRoutine, GrowRoutine(levelSlotData));
}

Routine LevelSelectSpot::GrowRoutine(LevelData* levelSlotData) {
    if (slotRend) slotRend->SetEnabled(false);
    ShowTree(nullptr);
    if (grassRend) grassRend->SetFrame(nullptr);
    co_await Seconds(kGrowStartPause);
    // Plays the grass once, then loops its last frame alone, which holds it still. The empty check
    // also guards back().
    if (grassRend && !grassSprites.empty())
        grassRend->SetAnimation(grassSprites, SpriteFrames{grassSprites.back()});
    co_await Seconds(kGrassPause);
    const TreeData* tree = levelSlotData ? Species(*levelSlotData) : nullptr;
    const std::int32_t stages = levelSlotData ? levelSlotData->Completion : 0;
    // A Completion of 3 shows sprites 0, 1 and 2 in turn, each bop finishing before the next stage
    // appears.
    for (std::int32_t i = 0; i < stages; ++i) {
        ShowTree(tree ? MapTree(*tree, i) : nullptr);
        if (treeRend)
            co_await QuorUtil::ScaleBopRoutine(treeRend->gameObject(), 1.f, 1.1f, kBopDuration,
                                               false);
    }
    co_await Seconds(kGrownPause);
    // Captured as a Ref and tested inside the callback, in case the map is gone when it is called.
    Ref<ZoneUI> map(GM::Find<ZoneUI>());
    auto leave = [map] {
        if (map) map->GoToTown();
    };
    if (auto* player = GM::Find<PlayerManager>())
        player->Transition(leave, nullptr, 0.f);
    else
        leave();
}

}  // namespace pk
