#pragma once

#include <vector>

#include "engine/assets/Sprite.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Vec.hpp"
#include "engine/render/Renderer.hpp"

namespace pk {

// A burst of small particles thrown out from the object's position: each flies off in a random
// direction within `spreadDegrees` of `directionDegrees`, falls with `gravity`, shrinks from
// `startSize` to `endSize` and fades from `startColor` to `endColor` over its life. Particles
// stay where they were thrown in the scene (they do not follow the object). With no sprite they
// are square pixels blocks.
class ParticleBurst : public Renderer {
  public:
    int count = 12;
    float lifetime = 0.5f;
    float lifetimeRandomness = 0.3f;  // each life is lifetime x (1 - r x random)
    float speedMin = 0.5f;            // world units per second
    float speedMax = 1.5f;
    float directionDegrees = 90.f;  // 0 is right, 90 up
    float spreadDegrees = 360.f;
    Vec2 gravity{0.f, -3.f};
    float drag = 0.f;         // fraction of the speed lost per second
    float startSize = 0.03f;  // world units
    float endSize = 0.f;
    Color startColor = Color::White();
    Color endColor = Color::White().WithAlpha(0.f);
    const Sprite* sprite = nullptr;
    bool playOnAwake = true;
    bool destroyWhenDone = false;  // destroys the object once every particle is gone

    // Throws `count` particles now (on top of any still flying).
    void Play();
    void Emit(int n);
    void Clear() { particles_.clear(); }
    bool isPlaying() const { return !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }

    void Draw(DrawContext& ctx) override;

  protected:
    void Start() override;
    void Update() override;

  private:
    struct Particle {
        Vec3 position;
        Vec2 velocity;
        float age = 0.f;
        float life = 1.f;
    };
    std::vector<Particle> particles_;
    bool played_ = false;
};

}  // namespace pk
