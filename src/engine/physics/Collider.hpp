#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/math/Vec.hpp"
#include "engine/scene/Component.hpp"

namespace pk {

// An axis-aligned box in scene coordinates.
struct Rect {
    Vec2 min;
    Vec2 max;

    Vec2 center() const { return (min + max) * 0.5f; }
    Vec2 size() const { return max - min; }
    bool Contains(Vec2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
    bool Overlaps(const Rect& o) const {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y;
    }
    bool empty() const { return max.x < min.x || max.y < min.y; }
};

// The result of a ray against one shape: distance along the ray, point and surface normal (unit,
// facing the ray's origin side).
struct ShapeHit {
    float distance = 0.f;
    Vec2 point;
    Vec2 normal;
};

// A collision shape on a scene object, in the object's local frame and placed in the scene by the
// object's world transform (position, rotation and scale through its parents). Shapes are found
// by Physics queries only while live (object active in the hierarchy and the collider enabled).
class Collider : public Component {
  public:
    // 0..31; a query's layer mask selects shapes whose bit (1 << layer) is set.
    int layer = 0;

    ~Collider() override;

    virtual bool OverlapPoint(Vec2 world) const = 0;
    // Scene-space bounding box; an empty shape gives an empty box at the object's position.
    virtual Rect bounds() const = 0;
    // The first crossing of the ray origin + s * dir (dir of unit length) with s in
    // [0, maxDistance]. A ray that starts inside the shape hits at once: distance 0, the origin as
    // point and the normal opposite to dir.
    virtual std::optional<ShapeHit> Raycast(Vec2 origin, Vec2 dir, float maxDistance) const = 0;

    bool InMask(std::uint32_t layerMask) const {
        return layer >= 0 && layer < 32 && (layerMask & (1u << layer)) != 0;
    }

  protected:
    // Registration with the scene's query list. Final so a shape can never be left out of (or
    // stale in) the list by a subclass that forgets the base call.
    void OnEnable() final;
    void OnDisable() final;

  private:
    Scene* registeredIn_ = nullptr;
    std::size_t slot_ = 0;  // index in the scene's query list, kept by the registry
};

// A closed polygon through `points` (local coordinates, either winding; concave allowed; the last
// point joins the first). Inside is decided by the even-odd rule.
class PolygonCollider : public Collider {
  public:
    std::vector<Vec2> points;

    PolygonCollider() = default;
    explicit PolygonCollider(std::vector<Vec2> pts) : points(std::move(pts)) {}

    bool OverlapPoint(Vec2 world) const override;
    Rect bounds() const override;
    std::optional<ShapeHit> Raycast(Vec2 origin, Vec2 dir, float maxDistance) const override;

    // The polygon in scene coordinates.
    std::vector<Vec2> WorldPoints() const;
    // Inside test in local coordinates. To test many points against one shape (stamping an
    // obstacle into a grid), invert transform().WorldMatrix() once and call this per point.
    bool ContainsLocal(Vec2 local) const;
};

// A circle of `radius` around `offset` (local). Under non-uniform scale it stays a circle, scaled
// by the larger of the two scale factors.
class CircleCollider : public Collider {
  public:
    float radius = 0.5f;
    Vec2 offset;

    CircleCollider() = default;
    explicit CircleCollider(float r, Vec2 off = {}) : radius(r), offset(off) {}

    bool OverlapPoint(Vec2 world) const override;
    Rect bounds() const override;
    std::optional<ShapeHit> Raycast(Vec2 origin, Vec2 dir, float maxDistance) const override;

    Vec2 worldCenter() const;
    float worldRadius() const;
};

}  // namespace pk
