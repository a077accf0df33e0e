#include "engine/physics/Collider.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/physics/ColliderRegistry.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Transform.hpp"

namespace pk {

// ---- registry -------------------------------------------------------------------------------

namespace detail {

namespace {

struct SceneShapes {
    std::vector<Collider*> list;
    std::vector<std::size_t*> slots;  // where each entry's owner keeps its index
    std::size_t holes = 0;
};

std::unordered_map<const Scene*, SceneShapes>& Table() {
    static std::unordered_map<const Scene*, SceneShapes> table;
    return table;
}

}  // namespace

void ColliderRegistry::Add(const Scene* scene, Collider* c, std::size_t& slot) {
    SceneShapes& s = Table()[scene];
    slot = s.list.size();
    s.list.push_back(c);
    s.slots.push_back(&slot);
}

void ColliderRegistry::Remove(const Scene* scene, std::size_t slot) {
    auto it = Table().find(scene);
    if (it == Table().end()) return;
    SceneShapes& s = it->second;
    if (slot >= s.list.size() || !s.list[slot]) return;
    s.list[slot] = nullptr;
    s.slots[slot] = nullptr;
    if (++s.holes == s.list.size()) Table().erase(it);  // nothing left: forget the scene
}

const std::vector<Collider*>& ColliderRegistry::List(const Scene* scene) {
    static const std::vector<Collider*> kNone;
    auto it = Table().find(scene);
    if (it == Table().end()) return kNone;
    SceneShapes& s = it->second;
    if (s.holes) {
        std::size_t w = 0;
        for (std::size_t r = 0; r < s.list.size(); ++r) {
            if (!s.list[r]) continue;
            s.list[w] = s.list[r];
            s.slots[w] = s.slots[r];
            *s.slots[w] = w;
            ++w;
        }
        s.list.resize(w);
        s.slots.resize(w);
        s.holes = 0;
    }
    return s.list;
}

}  // namespace detail

// ---- Collider -------------------------------------------------------------------------------

namespace {

constexpr float kParallel = 1e-12f;

float Cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

Rect EmptyRectAt(Vec2 p) {
    return {p, p};
}

}  // namespace

Collider::~Collider() {
    // Destroyed without OnDisable (a torn-down scene): still leave no dangling entry behind.
    if (registeredIn_) detail::ColliderRegistry::Remove(registeredIn_, slot_);
}

void Collider::OnEnable() {
    if (registeredIn_) return;
    registeredIn_ = &scene();
    detail::ColliderRegistry::Add(registeredIn_, this, slot_);
}

void Collider::OnDisable() {
    if (!registeredIn_) return;
    detail::ColliderRegistry::Remove(registeredIn_, slot_);
    registeredIn_ = nullptr;
}

// ---- PolygonCollider ------------------------------------------------------------------------

bool PolygonCollider::ContainsLocal(Vec2 p) const {
    const std::size_t n = points.size();
    if (n < 3) return false;
    bool inside = false;
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        Vec2 a = points[i], b = points[j];
        if ((a.y > p.y) != (b.y > p.y)) {
            float x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (p.x < x) inside = !inside;
        }
    }
    return inside;
}

bool PolygonCollider::OverlapPoint(Vec2 world) const {
    if (points.size() < 3) return false;
    Affine2D m = gameObject()->transform().WorldMatrix();
    if (std::fabs(m.a * m.d - m.b * m.c) < kParallel) return false;  // collapsed to a line
    Vec3 local = m.Inverse().Apply(Vec3(world));
    return ContainsLocal(local.xy());
}

std::vector<Vec2> PolygonCollider::WorldPoints() const {
    Affine2D m = gameObject()->transform().WorldMatrix();
    std::vector<Vec2> out;
    out.reserve(points.size());
    for (Vec2 p : points) out.push_back(m.Apply(Vec3(p)).xy());
    return out;
}

Rect PolygonCollider::bounds() const {
    Affine2D m = gameObject()->transform().WorldMatrix();
    if (points.empty()) return EmptyRectAt({m.tx, m.ty});
    Rect r{{INFINITY, INFINITY}, {-INFINITY, -INFINITY}};
    for (Vec2 p : points) {
        Vec2 w = m.Apply(Vec3(p)).xy();
        r.min = {std::min(r.min.x, w.x), std::min(r.min.y, w.y)};
        r.max = {std::max(r.max.x, w.x), std::max(r.max.y, w.y)};
    }
    return r;
}

std::optional<ShapeHit> PolygonCollider::Raycast(Vec2 origin, Vec2 dir, float maxDistance) const {
    const std::size_t n = points.size();
    if (n < 3) return std::nullopt;
    Affine2D m = gameObject()->transform().WorldMatrix();
    if (std::fabs(m.a * m.d - m.b * m.c) < kParallel) return std::nullopt;
    // Work in the shape's own frame: an affine map keeps the ray parameter, so s stays the scene
    // distance along the unit scene direction.
    Affine2D inv = m.Inverse();
    Vec2 o = inv.Apply(Vec3(origin)).xy();
    Vec2 d = inv.ApplyVector(dir);

    // One pass over the edges finds both the nearest crossing ahead and whether the origin is
    // inside: an edge is crossed by the ray's line where its ends lie on opposite sides of it
    // (one side taken half-open, so a line through a vertex counts it once), and an odd number
    // of crossings ahead means the ray starts inside.
    float best = INFINITY;
    Vec2 bestEdge;
    bool inside = false;
    Vec2 a = points[n - 1];
    float sa = Cross(d, a - o);
    for (std::size_t i = 0; i < n; ++i) {
        Vec2 b = points[i];
        float sb = Cross(d, b - o);
        if ((sa > 0.f) != (sb > 0.f)) {
            Vec2 e = b - a;
            // Cross(d, e) is sb - sa, which is non-zero as one is positive and the other not.
            float s = Cross(a - o, e) / (sb - sa);
            if (s >= 0.f) {
                inside = !inside;
                if (s < best) {
                    best = s;
                    bestEdge = e;
                }
            }
        }
        a = b;
        sa = sb;
    }
    if (inside) return ShapeHit{0.f, origin, -dir};
    if (!(best <= maxDistance)) return std::nullopt;

    // The normal of the edge as placed in the scene, turned to face the ray.
    Vec2 we = m.ApplyVector(bestEdge);
    Vec2 normal = Vec2{we.y, -we.x}.Normalized();
    if (Vec2::Dot(normal, dir) > 0.f) normal = -normal;
    return ShapeHit{best, origin + dir * best, normal};
}

// ---- CircleCollider -------------------------------------------------------------------------

Vec2 CircleCollider::worldCenter() const {
    return gameObject()->transform().TransformPoint(Vec3(offset)).xy();
}

float CircleCollider::worldRadius() const {
    Vec3 s = gameObject()->transform().lossyScale();
    return std::fabs(radius) * std::max(std::fabs(s.x), std::fabs(s.y));
}

bool CircleCollider::OverlapPoint(Vec2 world) const {
    float r = worldRadius();
    return (world - worldCenter()).SqrLength() <= r * r;
}

Rect CircleCollider::bounds() const {
    Vec2 c = worldCenter();
    float r = worldRadius();
    return {{c.x - r, c.y - r}, {c.x + r, c.y + r}};
}

std::optional<ShapeHit> CircleCollider::Raycast(Vec2 origin, Vec2 dir, float maxDistance) const {
    Vec2 c = worldCenter();
    float r = worldRadius();
    Vec2 oc = origin - c;
    float cc = oc.SqrLength() - r * r;
    if (cc <= 0.f) return ShapeHit{0.f, origin, -dir};
    float b = Vec2::Dot(oc, dir);
    if (b > 0.f) return std::nullopt;  // pointing away from the circle
    float disc = b * b - cc;
    if (disc < 0.f) return std::nullopt;
    float s = -b - std::sqrt(disc);
    if (s < 0.f || s > maxDistance) return std::nullopt;
    Vec2 p = origin + dir * s;
    Vec2 normal = (p - c).Normalized();
    if (normal.SqrLength() == 0.f) normal = -dir;
    return ShapeHit{s, p, normal};
}

}  // namespace pk
