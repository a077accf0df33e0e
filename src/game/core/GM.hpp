#pragma once

#include <cstddef>
#include <memory>
#include <typeindex>
#include <vector>

#include "engine/scene/Component.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Ref.hpp"
#include "game/core/ContentPalette.hpp"
#include "game/core/QuorSingleton.hpp"

namespace pk {

class DataLibrary;
class SaveManager;
class CameraManager;
class AudioManager;
class SFX;
class InputManager;
class PlayerRecord;

// The hub of the one game scene: it holds every manager and the shared palette, and sets the
// frame-rate policy when the scene starts. Everything reaches the managers through the hub; each
// accessor gives none when the scene holds no hub or the hub no such manager.
//
// The hub names only what lies below the game's other folders (the save and the frame services
// here). A manager of a higher folder is provided by the scene's builder under its own type, and
// under each small interface it answers for a lower folder (see docs/architecture.md):
//     gm->Provide<LevelManager>(level);  gm->Provide<RootSoil>(level);
//     if (auto* soil = GM::Find<RootSoil>()) soil->InObstacle(tip);
class GM : public QuorSingleton<GM>, public Palette {
  public:
    // Set by the scene builder, never reassigned while the scene runs.
    const DataLibrary* library = nullptr;
    std::shared_ptr<const DataLibrary> libraryOwner;  // keeps the loaded catalogue alive
    Ref<SaveManager> save;
    Ref<CameraManager> cameraManager;
    Ref<PlayerRecord> player;
    Ref<AudioManager> audioManager;
    Ref<SFX> sfx;
    Ref<InputManager> input;
    Ref<GameObject> gameWorld;  // root of the underground play field

    // Seconds per frame of every sprite animation.
    static inline float AnimSpeed = 0.1f;

    static const DataLibrary* Library() { return I() ? I()->library : nullptr; }
    static SaveManager* Save() { return I() ? I()->save.get() : nullptr; }
    static CameraManager* Cam() { return I() ? I()->cameraManager.get() : nullptr; }
    // The player record (skills and counters); PlayerManager, which drives the run, is it.
    static PlayerRecord* Player() { return I() ? I()->player.get() : nullptr; }
    static AudioManager* Music() { return I() ? I()->audioManager.get() : nullptr; }
    static SFX* Sfx() { return I() ? I()->sfx.get() : nullptr; }
    static InputManager* Input() { return I() ? I()->input.get() : nullptr; }

    // Makes `component` what GM::Find<T>() answers (T its own class or an interface it derives
    // from). It is forgotten when the component's object is destroyed.
    template <class T, class C>
    void Provide(C* component) {
        T* as = component;
        const std::size_t slot = SlotOf<T>();
        if (slot >= provided_.size()) provided_.resize(slot + 1);
        provided_[slot] = {Ref<Component>(component), as};
    }

    // What the scene's builder provided as T, or none.
    template <class T>
    static T* Find() {
        GM* gm = I();
        if (!gm) return nullptr;
        const std::size_t slot = SlotOf<T>();
        if (slot >= gm->provided_.size()) return nullptr;
        const Provided& p = gm->provided_[slot];
        if (!p.owner) return nullptr;
        return static_cast<T*>(p.as);
    }

  protected:
    // Start-up policy: stored preferences cleared, vertical sync off, 90 frames per second.
    void Awake() override;

  private:
    struct Provided {
        Ref<Component> owner;
        void* as = nullptr;
    };
    // Every type asked for or provided has a place of its own, the same in every hub, given the
    // first time the type is named: a root asks several of them each frame, so a look-up is an
    // index rather than a hash of the type's name.
    static std::size_t SlotFor(std::type_index type);
    template <class T>
    static std::size_t SlotOf() {
        static const std::size_t slot = SlotFor(std::type_index(typeid(T)));
        return slot;
    }
    std::vector<Provided> provided_;
};

}  // namespace pk
