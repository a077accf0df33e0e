/*
 * Simulates and draws short-lived particles kept in one list that emitting, updating and drawing
 * share. Emitting appends particles with a random heading, speed and life. Each update ages and
 * moves them, then drops the expired; drawing blends size and colour by age over life and submits
 * a quad for each particle still above zero size.
 */
#include "engine/render/ParticleBurst.hpp"

#include <algorithm>
#include <cmath>

#include "engine/math/Random.hpp"
#include "engine/render/Camera.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Time.hpp"

namespace pk {

void ParticleBurst::Start() {
    // A Play() made before Start has already set played_, so the burst is not thrown twice.
    if (playOnAwake && !played_) Play();
}

void ParticleBurst::Play() {
    played_ = true;
    Emit(count);
}

void ParticleBurst::Emit(int n) {
    Vec3 origin = transform().position();
    for (int i = 0; i < n; ++i) {
        Particle p;
        p.position = origin;
        // With the defaults 90 and 360, a random value of 0 gives -90 degrees, 0.5 gives 90.
        float angle = directionDegrees + (Random::value() - 0.5f) * spreadDegrees;
        float rad = angle * 3.14159265f / 180.f;
        float speed = Random::Range(speedMin, speedMax);
        p.velocity = {std::cos(rad) * speed, std::sin(rad) * speed};
        // The floor keeps life above zero, since Draw divides by it.
        p.life = std::max(0.01f, lifetime * (1.f - lifetimeRandomness * Random::value()));
        particles_.push_back(p);
    }
}

void ParticleBurst::Update() {
    float dt = Time::deltaTime();
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity += gravity * dt;
        // Clamped at 0 so that a long frame (drag * dt above 1) stops the particle instead of
        // reversing it.
        if (drag > 0.f) p.velocity *= std::max(0.f, 1.f - drag * dt);
        p.position += Vec3{p.velocity.x * dt, p.velocity.y * dt, 0.f};
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.life; }),
                     particles_.end());
    // Emit() alone leaves played_ false, so particles thrown that way do not get the object
    // destroyed.
    if (destroyWhenDone && played_ && particles_.empty()) pk::Destroy(gameObject());
}

void ParticleBurst::Draw(DrawContext& ctx) {
    if (particles_.empty()) return;
    const Image* sheet = sprite && sprite->sheet ? sprite->sheet.get() : nullptr;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    if (sheet && sheet->width > 0 && sheet->height > 0) {
        u0 = TexelCoord(sprite->x, sheet->width);
        v0 = TexelCoord(sprite->y, sheet->height);
        u1 = TexelCoord(sprite->x + sprite->width, sheet->width);
        v1 = TexelCoord(sprite->y + sprite->height, sheet->height);
    } else {
        sheet = nullptr;
    }
    const float ppu = ctx.camera.pixelsPerUnit;
    for (auto& p : particles_) {
        float t = std::clamp(p.age / p.life, 0.f, 1.f);
        float size = (startSize + (endSize - startSize) * t) * ppu;
        if (size <= 0.f) continue;
        Color c{startColor.r + (endColor.r - startColor.r) * t,
                startColor.g + (endColor.g - startColor.g) * t,
                startColor.b + (endColor.b - startColor.b) * t,
                startColor.a + (endColor.a - startColor.a) * t};
        Vec2 centre = ctx.camera.WorldToTargetPoint(p.position);
        // Whole-pixel squares, like the rest of the art.
        float half = std::max(0.5f, std::round(size) * 0.5f);
        // A size of 3.2 rounds to 3, so half is 1.5; a centre at 10.2 then spans 9 to 12.
        float x0 = std::round(centre.x - half), y0 = std::round(centre.y - half);
        float x1 = x0 + 2 * half, y1 = y0 + 2 * half;
        // Corners follow the order kQuadTris expects, which lets Submit take its quad path.
        Vertex q[4] = {{{x0, y1}, c, {u0, v1}},
                       {{x0, y0}, c, {u0, v0}},
                       {{x1, y0}, c, {u1, v0}},
                       {{x1, y1}, c, {u1, v1}}};
        Submit(ctx, sheet ? sprite->sheet : nullptr, q, 4, kQuadTris, 6);
    }
}

}  // namespace pk
