#include "game/worldmap/ZoneUI.hpp"

#include <algorithm>

#include "engine/log/Log.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/render/TextRenderer.hpp"
#include "engine/scene/Transform.hpp"
#include "game/core/DataLibrary.hpp"
#include "game/core/GM.hpp"
#include "game/level/LevelManager.hpp"
#include "game/run/LevelStart.hpp"
#include "game/run/PlayerManager.hpp"
#include "game/save/SaveManager.hpp"
#include "game/worldmap/LevelSelectSpot.hpp"
#include "game/worldmap/MapSeams.hpp"
#include "game/worldmap/WorldMapScroller.hpp"
#include "game/worldmap/ZoneManager.hpp"

namespace pk {

namespace {

void Show(const Ref<GameObject>& o, bool on) {
    if (o) o->SetActive(on);
}

std::int32_t CurrentLevel() {
    const LevelManager* level = GM::Find<LevelManager>();
    return level ? level->currentLevel : 0;
}

}  // namespace

ZoneManager* ZoneUI::Zone() const {
    return GM::Find<ZoneManager>();
}

// With 12 slots this turns true at currentLevel 12. A missing or empty world does not count as
// played through.
bool ZoneUI::AllLevelsPlayed() const {
    const ZoneManager* zone = Zone();
    return zone && zone->SlotCount() > 0 && CurrentLevel() >= zone->SlotCount();
}

void ZoneUI::FirstInit() {
    if (ZoneManager* zone = Zone()) zone->GenerateZone();
    // Init sets up the spots and texts but also opens the map, so both parts are hidden again at
    // the end.
    Init(false);
    ZoneManager* zone = Zone();
    SelectLevel(zone && !zone->levelSelectSpots.empty() ? zone->levelSelectSpots.front().get()
                                                        : nullptr);
    Show(ui, false);
    Show(zoneMap, false);
}

void ZoneUI::Init(bool grow) {
    Show(ui, true);
    Show(zoneMap, true);
    ZoneManager* zone = Zone();
    if (!zone) return;
    zone->Display(grow);
    const std::int32_t current = CurrentLevel();
    // currentLevel 2 of 12 slots gives spot 2 and the title "LEVEL 3 OF 12". An index without a
    // spot or slot gives null, which empties the title and sends the arrow away.
    LevelSelectSpot* spot =
        current >= 0 && current < static_cast<std::int32_t>(zone->levelSelectSpots.size()) &&
                current < zone->SlotCount()
            ? zone->levelSelectSpots[static_cast<std::size_t>(current)].get()
            : nullptr;
    SelectLevel(spot);
    if (levelTitleText)
        levelTitleText->SetText(spot ? "LEVEL " + std::to_string(current + 1) + " OF " +
                                           std::to_string(zone->SlotCount())
                                     : std::string(""));
    // SelectLevel only moves the arrow when given null, so the texts and the scroll target are set
    // here.
    if (!spot && AllLevelsPlayed()) {
        // Past the last spot: no spot is current; the map rests on the last tree grown.
        if (levelDifficultyText) levelDifficultyText->SetText(kAllPlayedText);
        if (levelDescriptionText) levelDescriptionText->SetText("");
        if (worldMapScroller && !zone->levelSelectSpots.empty()) {
            LevelSelectSpot* last = nullptr;
            for (auto& s : zone->levelSelectSpots)
                if (s && s->slotData && s->slotData->Completion > 0) last = s.get();
            if (last) worldMapScroller->target.x = -last->transform().localPosition.x;
        }
    }
}

void ZoneUI::SelectLevel(LevelSelectSpot* levelSelectSpot) {
    if (!levelSelectSpot) {
        if (selectionArrow) selectionArrow->transform().SetPosition(kArrowAway);
        return;
    }
    if (selectionArrow)
        selectionArrow->transform().SetPosition(levelSelectSpot->transform().position() +
                                                selectionOffset);
    if (levelDifficultyText) levelDifficultyText->SetText(levelSelectSpot->DifficultyText());
    if (levelDescriptionText) levelDescriptionText->SetText("");
    for (auto& icon : objectiveIcons)
        if (icon) icon->sprite = nullptr;

    // The map scrolls to the last level played, or to the first spot before any.
    ZoneManager* zone = Zone();
    if (!zone || !worldMapScroller) return;
    LevelSelectSpot* aim = nullptr;
    // The last match in path order wins: with trees on spots 0 to 2 the map rests on spot 2, even
    // if the arrow is on spot 3.
    for (auto& s : zone->levelSelectSpots)
        if (s && s->slotData && s->slotData->Completion > 0) aim = s.get();
    if (!aim && !zone->levelSelectSpots.empty()) aim = zone->levelSelectSpots.front().get();
    // The map moves opposite to the spot: one at x 3 needs a target of -3. WorldMapScroller clamps
    // the target to its bound in Update.
    if (aim) worldMapScroller->target.x = -aim->transform().localPosition.x;
}

void ZoneUI::StartLevel() {
    if (offeringNewWorld()) return;
    Ref<ZoneUI> self(this);
    // The callback may run after this call has returned, so it holds a Ref and tests it in case
    // the screen is gone by then.
    auto onDark = [self] {
        if (self) self->GoToSeedSelect(false);
    };
    if (auto* player = GM::Find<PlayerManager>())
        player->Transition(onDark, nullptr, 0.f);
    else
        onDark();
}

void ZoneUI::GoToSeedSelect(bool fromStart) {
    if (auto* town = GM::Find<TownScreen>()) town->HideTown();
    if (auto* seeds = GM::Find<SeedSelection>())
        seeds->Display(fromStart);
    else
        StandInForSeedSelect();
}

void ZoneUI::StandInForSeedSelect() {
    // Seed selection would let the player pick among the seeds held; the first one is planted.
    PlayerManager* player = GM::Find<PlayerManager>();
    const DataLibrary* lib = GM::Library();
    if (player && lib) {
        const TreeData* first = player->trees.empty() ? nullptr : lib->Tree(player->trees.front());
        // A first seed that the library does not know falls back to the first catalogue tree; with
        // none there either, currentTree stays as it was.
        if (!first && !lib->trees.empty()) first = &lib->trees.front();
        if (first) player->currentTree = first;
    }
    GoToLevel();
}

void ZoneUI::GoToLevel() {
    Show(ui, false);
    Show(zoneMap, false);
    // Drawn before the run starts, so that PlayedLevel returns the new level and not the one drawn
    // for an earlier run.
    if (AllLevelsPlayed())
        if (ZoneManager* zone = Zone()) zone->DrawFreeLevel();
    if (auto* player = GM::Find<PlayerManager>()) player->NewSeedling();
    if (auto* start = GM::Find<LevelStart>()) start->Show();
}

void ZoneUI::GoToTown() {
    Show(ui, false);
    Show(zoneMap, false);
    if (auto* town = GM::Find<TownScreen>())
        town->Display();
    else
        StandInForTown();
}

void ZoneUI::StandInForTown() {
    // The town would open here; the map opens again instead, its play button on the next level.
    Init(false);
}

void ZoneUI::GoToWorld(bool grow) {
    if (auto* town = GM::Find<TownScreen>()) town->HideTown();
    Init(grow);
}

void ZoneUI::HideBackButton() {
    Show(backButton, false);
}

bool ZoneUI::offeringNewWorld() const {
    return notice && notice->activeSelf();
}

void ZoneUI::OfferNewWorld(const std::string& why) {
    LogWarning("The saved world map no longer fits the game: " + why);
    Show(zoneMap, true);
    Show(ui, false);
    if (noticeText)
        noticeText->SetText(
            "Your world map does not fit this version of the game (" + why +
            ").\n\nA new map will be made. You keep your money, stars, skills, records and the "
            "trees you grew.");
    Show(notice, true);
}

void ZoneUI::AcceptNewWorld() {
    Show(notice, false);
    ZoneManager* zone = Zone();
    if (zone) {
        // Must come before the clamp, which needs the new SlotCount: level 12 in a world of 8
        // slots becomes 8, not 7, and still counts as all played.
        zone->RegenerateKeepingTrees();
        // The current level stays, unless the new world is shorter.
        if (auto* level = GM::Find<LevelManager>())
            level->currentLevel = std::clamp(level->currentLevel, 0, zone->SlotCount());
    }
    // Saved after the clamp, so the map and the current level are stored in agreement.
    if (SaveManager* save = GM::Save()) save->Save();
    Init(false);
}

}  // namespace pk
