#pragma once

#include <memory>

#include "engine/scene/GameObject.hpp"
#include "engine/scene/Ref.hpp"
#include "game/core/ContentPalette.hpp"
#include "game/core/QuorSingleton.hpp"

namespace pk {

class DataLibrary;
class SaveManager;         // game/save
class CameraManager;       // game/core
class PlayerManager;       // game/run
class AudioManager;        // game/core
class CollectibleManager;  // game/level
class ZoneManager;         // game/worldmap
class LevelManager;        // game/level
class SFX;                 // game/core
class GameUI;              // game/scene
class InsectsManager;      // game/level
class InputManager;        // game/core

// The hub of the one game scene: it holds every manager and the shared palette, and sets the
// frame-rate policy when the scene starts. Everything reaches the managers through the static
// accessors; each gives none when the scene holds no hub.
class GM : public QuorSingleton<GM>, public Palette {
  public:
    // Set by the scene builder, never reassigned while the scene runs.
    const DataLibrary* library = nullptr;
    std::shared_ptr<const DataLibrary> libraryOwner;  // keeps the loaded catalogue alive
    Ref<SaveManager> save;
    Ref<CameraManager> cameraManager;
    Ref<PlayerManager> player;
    Ref<AudioManager> audioManager;
    Ref<CollectibleManager> collectibleManager;
    Ref<ZoneManager> zone;
    Ref<LevelManager> level;
    Ref<SFX> sfx;
    Ref<GameUI> ui;
    Ref<InsectsManager> insects;
    Ref<InputManager> input;
    Ref<GameObject> gameWorld;  // root of the underground play field

    // Seconds per frame of every sprite animation.
    static inline float AnimSpeed = 0.1f;

    static const DataLibrary* Library() { return I() ? I()->library : nullptr; }
    static SaveManager* Save() { return I() ? I()->save.get() : nullptr; }
    static CameraManager* Cam() { return I() ? I()->cameraManager.get() : nullptr; }
    static PlayerManager* Player() { return I() ? I()->player.get() : nullptr; }
    static AudioManager* Music() { return I() ? I()->audioManager.get() : nullptr; }
    static CollectibleManager* Collectibles() {
        return I() ? I()->collectibleManager.get() : nullptr;
    }
    static ZoneManager* Zone() { return I() ? I()->zone.get() : nullptr; }
    static LevelManager* Level() { return I() ? I()->level.get() : nullptr; }
    static SFX* Sfx() { return I() ? I()->sfx.get() : nullptr; }
    static GameUI* UI() { return I() ? I()->ui.get() : nullptr; }
    static InsectsManager* Insects() { return I() ? I()->insects.get() : nullptr; }
    static InputManager* Input() { return I() ? I()->input.get() : nullptr; }

    // The run's score and the length factor; defined with the player record (game/run).
    static float Score();
    static float LengthBonus();

  protected:
    // Start-up policy: stored preferences cleared, vertical sync off, 90 frames per second.
    void Awake() override;
};

}  // namespace pk
