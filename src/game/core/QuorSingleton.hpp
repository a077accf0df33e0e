#pragma once

#include "engine/scene/Component.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/Scene.hpp"

namespace pk {

// A component the scene holds once, found on first use. A second instance is never detected: the
// accessor keeps whichever live one it found first.
template <class T>
class QuorSingleton : public Component {
  public:
    static T* I() {
        if (!_instance) {
            Scene* scene = Scene::Current();
            _instance = scene ? scene->FindObjectOfType<T>() : nullptr;
        }
        return _instance.get();
    }

  protected:
    // Reads as none once its object is destroyed, so a later scene finds its own instance.
    static inline Ref<T> _instance;
};

// A component that keeps the first instance created and removes the objects of later ones. The
// game has a single scene, so surviving a scene change needs nothing more than keeping `I`.
template <class T>
class QuorSingletonPersistent : public Component {
  public:
    static T* I() { return instance_.get(); }
    static void SetI(T* value) { instance_ = value; }

  protected:
    void Awake() override {
        if (instance_) {
            Destroy(gameObject());
            return;
        }
        instance_ = static_cast<T*>(this);
    }

  private:
    static inline Ref<T> instance_;
};

}  // namespace pk
