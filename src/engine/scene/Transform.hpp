#pragma once

#include "engine/math/Vec.hpp"

namespace pk {

class GameObject;

// A 2D affine frame with a depth: x' = a*x + c*y + tx, y' = b*x + d*y + ty, z' = sz*z + tz.
struct Affine2D {
    float a = 1.f, b = 0.f, c = 0.f, d = 1.f, tx = 0.f, ty = 0.f;
    float sz = 1.f, tz = 0.f;

    // Inline: a frame works out thousands, nearly all of objects that are not turned (for which
    // there is no cosine or sine to take).
    static Affine2D TRS(Vec3 t, float degrees, Vec3 s) {
        float cs = 1.f, sn = 0.f;
        if (degrees != 0.f) CosSin(degrees, cs, sn);
        Affine2D m;
        m.a = cs * s.x;
        m.b = sn * s.x;
        m.c = -sn * s.y;
        m.d = cs * s.y;
        m.tx = t.x;
        m.ty = t.y;
        m.sz = s.z;
        m.tz = t.z;
        return m;
    }
    // The cosine and sine of a turn in degrees, as TRS takes them.
    static void CosSin(float degrees, float& cs, float& sn);
    Affine2D operator*(const Affine2D& o) const {
        Affine2D m;
        m.a = a * o.a + c * o.b;
        m.b = b * o.a + d * o.b;
        m.c = a * o.c + c * o.d;
        m.d = b * o.c + d * o.d;
        m.tx = a * o.tx + c * o.ty + tx;
        m.ty = b * o.tx + d * o.ty + ty;
        m.sz = sz * o.sz;
        m.tz = sz * o.tz + tz;
        return m;
    }
    Vec3 Apply(Vec3 p) const {
        return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty, sz * p.z + tz};
    }
    Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    Affine2D Inverse() const;
};

// Position, rotation about z (degrees) and scale of an object relative to its parent.
class Transform {
  public:
    explicit Transform(GameObject* owner) : owner_(owner) {}
    // A transform is its object's: copying one would carry the other's parent link.
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    Vec3 localPosition;
    float localRotation = 0.f;
    Vec3 localScale = Vec3::One();

    GameObject* gameObject() const { return owner_; }
    // The parent object's transform (none at the top level).
    Transform* parent() const { return parent_; }

    Affine2D LocalMatrix() const { return Affine2D::TRS(localPosition, localRotation, localScale); }
    Affine2D WorldMatrix() const;

    Vec3 position() const;
    void SetPosition(Vec3 world);
    float rotation() const;  // world rotation in degrees
    void SetRotation(float worldDegrees);
    Vec3 lossyScale() const;

    Vec3 TransformPoint(Vec3 local) const { return WorldMatrix().Apply(local); }
    Vec3 InverseTransformPoint(Vec3 world) const { return WorldMatrix().Inverse().Apply(world); }
    // The object's local axes in scene space (unit length).
    Vec2 right() const;
    Vec2 up() const;

  private:
    friend class GameObject;
    friend class Scene;

    GameObject* owner_;
    // Kept by the object whenever its parent changes: the world matrix walks it.
    Transform* parent_ = nullptr;
};

}  // namespace pk
