/*
 * Builds a level in a coroutine, one slice per frame, and tears it down again. Generate resets the
 * state and starts GenerateRoutine, which for each name loads the data, makes a slice from the
 * template, dresses it, enters it in the level manager's list and adds its creatures. A fault ends
 * the routine through Fail, which stores the message, removes the run's objects and tells onError.
 * Only after the last slice is built_ set, then the collectible field is started and onGenerated
 * called.
 */
#include "game/level/LevelSpawner.hpp"

#include <algorithm>

#include "engine/assets/Assets.hpp"
#include "engine/log/Log.hpp"
#include "engine/math/Random.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/TextRenderer.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/storage/TextResources.hpp"
#include "game/core/DataLibrary.hpp"
#include "game/core/GM.hpp"
#include "game/core/PlayerRecord.hpp"
#include "game/level/CollectibleManager.hpp"
#include "game/level/InsectsManager.hpp"
#include "game/level/LevelManager.hpp"
#include "game/level/LevelSlice.hpp"
#include "game/level/LevelSliceData.hpp"
#include "game/root/RootController.hpp"
#include "game/save/SaveData.hpp"

namespace pk {

namespace {
// How far each slice stands below the one before: slices 0, 1 and 2 are shifted by 0, -3 and -6.
constexpr float kSliceHeight = 3.f;
}  // namespace

std::string LevelSpawner::SliceResource(const std::string& name) {
    return name;
}

std::vector<std::string> LevelSpawner::SliceNames() {
    return TextResources::Names();
}

// Puts the file name in front of the parser's field path, as in "meadow_topsoil_01.json:
// zones[0].radius: expected a number".
bool LevelSpawner::LoadSliceData(const std::string& name, LevelSliceData& out, std::string& error) {
    const std::string resource = SliceResource(name);
    std::optional<std::string> text = TextResources::Read(resource);
    if (!text) {
        error = "slice \"" + name + "\": no slice data file " + resource + ".json";
        return false;
    }
    std::string what;
    if (!ParseLevelSliceData(*text, out, what)) {
        error = resource + ".json: " + what;
        return false;
    }
    return true;
}

// For soil type 3, a population of 0 gives 3 / 2 = 1 and a population of 1 gives 3. At 2 the
// divisor is 0, which is caught before dividing; at 3 it is -1, and the resulting -3 is raised to
// 0.
std::int32_t LevelSpawner::BadWormCount(std::int32_t soilType, std::int32_t critterPopulation) {
    const std::int32_t divisor = 2 - critterPopulation;
    if (divisor == 0) return 0;
    return std::max(soilType / divisor, 0);  // integer division truncates toward zero
}

void LevelSpawner::Generate() {
    const LevelData* record = levelRecord ? levelRecord() : nullptr;
    if (!record) {
        // This path never starts a new routine, so a running one has to be stopped here, or it
        // would go on adding slices after the failure.
        routine.Stop();
        built_ = false;
        Fail("no level record to build the level from");
        return;
    }
    Generate(record->slices);
}

void LevelSpawner::Generate(std::vector<std::string> slices) {
    built_ = false;
    error_.clear();
    // The routine takes the list by value and keeps it in its own frame, as it goes on reading
    // names long after this call has returned.
    StartRoutine(routine, GenerateRoutine(std::move(slices)));
}

// Teardown comes before onError, so the handler finds the creature lists already empty. A slice
// not yet in the level manager's list isn't reached from here; the routine destroys that one
// itself.
void LevelSpawner::Fail(const std::string& message) {
    error_ = "The level cannot be built: " + message;
    LogError(error_);
    DestroyRunObjects();
    if (onError) onError(error_);
}

// Sorts the slice's creature bodies into the hostile and harmless lists and skips roots that
// aren't animals. It appends without looking for duplicates, so call it once per slice.
void LevelSpawner::GatherCreatures(LevelSlice& slice) {
    InsectsManager* insects = GM::Find<InsectsManager>();
    if (!insects) return;
    for (RootController* body : slice.gameObject()->GetComponentsInChildren<RootController>(true)) {
        if (!body->isAnimal) continue;
        (body->isHostile ? insects->larvas : insects->worms).push_back(body);
    }
}

Routine LevelSpawner::GenerateRoutine(std::vector<std::string> slices) {
    const std::int32_t count = static_cast<std::int32_t>(slices.size());
    // The managers, library and player are looked up once and used across all the frames of the
    // build, so they must outlive the routine.
    LevelManager* level = GM::Find<LevelManager>();
    const DataLibrary* library = GM::Library();
    PlayerRecord* player = GM::Player();
    // Without a player record every upgrade counts as 0: no moles and no grubs.
    auto upgrade = [&](SkillId id) { return player ? player->GetUpgrade(id) : 0; };

    float currentY = 0.f;
    if (level) level->levelSlices.clear();
    const Template* sliceTemplate = library ? library->levelSliceTemplate.get() : nullptr;
    if (!level || !library || !sliceTemplate) {
        Fail(!level     ? "the scene has no level manager"
             : !library ? "the scene has no content catalogue"
                        : "the library has no slice template");
        co_return;
    }
    if (count == 0) {
        Fail("the level record lists no slices");
        co_return;
    }

    moleSlices_.clear();
    // Three draws per upgrade level, so level 2 makes six. The slices are drawn before any is
    // built, and the loop below looks its index up in the list.
    for (std::int32_t j = 0; j < 3 * upgrade("mole"); ++j)
        moleSlices_.push_back(Random::Range(1, count - 2));

    for (std::int32_t i = 0; i < count; ++i) {
        const std::string& name = slices[static_cast<std::size_t>(i)];
        LevelSliceData data;
        std::string error;
        if (!LoadSliceData(name, data, error)) {
            Fail(error);
            co_return;
        }
        GameObject* obj = Instantiate(*sliceTemplate, gameObject());
        obj->SetName("Slice " + std::to_string(i) + " " + name);
        // Adds to the template's own height and doesn't replace it, so an offset set in the
        // template is kept.
        obj->transform().localPosition.y += currentY;
        currentY -= kSliceHeight;
        LevelSlice* slice = obj->GetComponent<LevelSlice>();
        if (!slice) {
            // The slice isn't in levelSlices yet, so the teardown in Fail would miss it. The same
            // holds for the failure below.
            Destroy(obj);
            Fail("the slice template has no LevelSlice");
            co_return;
        }
        if (!slice->GenerateFromData(data, *library, error)) {
            Destroy(obj);
            Fail(SliceResource(name) + ".json: " + error);
            co_return;
        }
        level->levelSlices.push_back(slice);

        // The first two slices and the last get no worms, grubs or bad worms. With 8 slices that
        // leaves 2 to 6; with 3 or fewer, none.
        const bool middle = i >= 2 && i < count - 1;
        if (middle && wormTemplate) slice->SpawnInsects(*wormTemplate, 5);
        if (middle && grubTemplate && upgrade("grubs") > 0)
            slice->SpawnInsects(*grubTemplate, upgrade("grubs"));
        if (middle && badWormTemplate)
            slice->SpawnInsects(*badWormTemplate,
                                BadWormCount(data.soilType, upgrade("critterPopulation")));
        // Asks only whether the index was drawn, so draws of 4, 4 and 2 put one mole in slice 4
        // and one in slice 2.
        if (moleTemplate &&
            std::find(moleSlices_.begin(), moleSlices_.end(), i) != moleSlices_.end()) {
            if (GameObject* mole = slice->SpawnMole(*moleTemplate))
                if (InsectsManager* insects = GM::Find<InsectsManager>())
                    insects->moles.push_back(mole);
        }
        // Has to follow the spawning above, or the new bodies would be missing from the lists.
        GatherCreatures(*slice);
        co_await NextFrame();
    }
    // Set before the callbacks, so that they already see built() as true.
    built_ = true;
    if (startCollectibles)
        startCollectibles();
    else if (CollectibleManager* collectibles = GM::Find<CollectibleManager>())
        collectibles->Generate();
    if (onGenerated) onGenerated();
}

// Worms and larvas were gathered from the slices' children, so only their lists are cleared, while
// moles are destroyed one by one. The slice list keeps its entries here; GenerateRoutine clears it
// at the next start.
void LevelSpawner::DestroyRunObjects() {
    if (InsectsManager* insects = GM::Find<InsectsManager>()) {
        insects->worms.clear();
        insects->larvas.clear();
        for (Ref<GameObject>& mole : insects->moles)
            if (GameObject* o = mole.get()) Destroy(o);
        insects->moles.clear();
    }
    if (LevelManager* level = GM::Find<LevelManager>())
        for (Ref<LevelSlice>& s : level->levelSlices)
            if (LevelSlice* slice = s.get()) Destroy(slice->gameObject());
}

}  // namespace pk

namespace pk {

void ShowLevelError(Scene& scene, const std::string& message) {
    // In front of the main camera, riding with it, over everything of the level.
    Camera* cam = Camera::main();
    GameObject* o = scene.CreateObject("LevelError", cam ? cam->gameObject() : nullptr);
    // Cancels the camera's own z offset: for an unturned camera at z = -10 the text sits 10 in
    // front of it, in the plane z = 0 of the camera's parent.
    o->transform().localPosition = {0.f, 0.6f, cam ? -cam->transform().localPosition.z : 0.f};
    auto* text = o->AddComponent<TextRenderer>();
    text->text = message;
    text->font = Assets::Font("default_outlined");
    text->color = Color(1.f, 0.35f, 0.35f);
    text->maxWidth = 2.5f;
    text->sortingOrder = 3000;
}

// The error callback holds the scene by reference, so the scene must outlive the spawner.
// levelRecord and moleTemplate stay unset: Generate() without a list needs the first, and without
// the second no moles are placed.
LevelSpawner* BuildLevelSpawner(Scene& scene, LevelManager& level, const DataLibrary& library) {
    GameObject* obj = scene.CreateObject("LevelSpawner");
    auto* spawner = obj->AddComponent<LevelSpawner>();
    spawner->onError = [&scene](const std::string& message) { ShowLevelError(scene, message); };
    spawner->wormTemplate = library.RootTemplate("worm");
    spawner->grubTemplate = library.RootTemplate("grub");
    spawner->badWormTemplate = library.RootTemplate("bad_worm");
    level.spawner = spawner;
    return spawner;
}

}  // namespace pk
