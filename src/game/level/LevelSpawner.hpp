#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Component.hpp"
#include "engine/scene/Routine.hpp"

namespace pk {

class LevelSlice;
struct LevelData;
struct LevelSliceData;
struct RootTemplateData;
struct Template;

// Builds the level a run is played in: one slice per frame from the level record's slice data
// files, stacked downward from the surface, each with its creatures; then the collectible field
// of the whole level. At the end of the run it tears the level down again.
//
// Slice data files are the game's text resources, named like their layouts
// ("meadow_topsoil_01"); a level record lists those names.
class LevelSpawner : public Component {
  public:
    // Creature bodies (roots that are creatures): worms and grubs are harmless, bad worms hunt.
    const RootTemplateData* wormTemplate = nullptr;
    const RootTemplateData* grubTemplate = nullptr;
    const RootTemplateData* badWormTemplate = nullptr;
    const Template* moleTemplate = nullptr;
    RoutineHandle routine;

    // The level record being played. The world map sets this; without it (or with no record)
    // Generate reports an error.
    std::function<const LevelData*()> levelRecord;
    // Told once when a level cannot be built, with the message (file and fault); the level is
    // then left empty and the collectible field is not started.
    std::function<void(const std::string&)> onError;
    // Seeds the collectible field of the whole level once the last slice is built; without it
    // the hub's collectible manager's Generate.
    std::function<void()> startCollectibles;
    // Told once the last slice is built, after the collectible field has been started.
    std::function<void()> onGenerated;

    // Stops a running generation and builds the current level record's slices anew.
    void Generate();
    // The same for a given list of slice names (a development scene, a test).
    void Generate(std::vector<std::string> slices);
    // Tears the level down: creature lists cleared, moles and slices destroyed.
    void DestroyRunObjects();

    bool generating() const { return routine.Running(); }
    // Whether the last generation built every slice.
    bool built() const { return built_; }
    // What went wrong with the last generation ("" when nothing did).
    const std::string& error() const { return error_; }
    // The slices the moles were drawn into, in draw order (duplicates kept).
    const std::vector<std::int32_t>& moleSlices() const { return moleSlices_; }

    // The resource name of a slice data file, and the names of every slice data file.
    static std::string SliceResource(const std::string& name);
    static std::vector<std::string> SliceNames();
    // Reads and parses one slice data file; on failure says what is wrong, naming the file.
    static bool LoadSliceData(const std::string& name, LevelSliceData& out, std::string& error);
    // Bad critters per slice: soilType / (2 - critterPopulation), 0 for a zero divisor, never
    // below 0.
    static std::int32_t BadWormCount(std::int32_t soilType, std::int32_t critterPopulation);

  private:
    Routine GenerateRoutine(std::vector<std::string> slices);
    void Fail(const std::string& message);
    void GatherCreatures(LevelSlice& slice);

    bool built_ = false;
    std::string error_;
    std::vector<std::int32_t> moleSlices_;
};

}  // namespace pk

namespace pk {

class DataLibrary;
class LevelManager;
class Scene;

// The spawner of a game scene: an object at the scene origin holding the LevelSpawner, made the
// level manager's, with the catalogue's creature bodies ("worm", "grub", "bad_worm"). A level
// that cannot be built shows its message on screen (ShowLevelError) unless onError is replaced.
LevelSpawner* BuildLevelSpawner(Scene& scene, LevelManager& level, const DataLibrary& library);
// The message of a level that cannot be built, in red over the view of the main camera.
void ShowLevelError(Scene& scene, const std::string& message);

}  // namespace pk
